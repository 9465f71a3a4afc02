#include "io/ml_entity_table.h"

#include <cstring>

namespace {

// Ampersand first, so the ampersands of the other replacements are never
// escaped again.
const NuMLEntityTable::Entry kEntities[] = {
    {38, "amp"}, {60, "lt"}, {62, "gt"}, {39, "apos"}, {34, "quot"}, {10, "#10"},
};

void AppendNarrow(std::u16string& out, const char* text) {
    for (; *text != 0; ++text)
        out.push_back(static_cast<char16_t>(static_cast<signed char>(*text)));
}

}  // namespace

NuMLEntityTable::NuMLEntityTable() noexcept
    : count_(static_cast<int32_t>(sizeof(kEntities) / sizeof(kEntities[0]))), entries_(kEntities) {}

NuMLEntityTable::~NuMLEntityTable() = default;

void NuMLEntityTable::BuildReplacementTable() {
    replacements_.reset();
    std::unique_ptr<Replacements> table(new Replacements());
    std::memset(table->flags, 0, sizeof(table->flags));
    for (int32_t i = 0; i < count_; ++i) {
        std::u16string text(1, u'&');
        AppendNarrow(text, entries_[i].name);
        text.push_back(u';');
        table->flags[entries_[i].character] = 1;
        table->texts[entries_[i].character] = NuString(text.data(), static_cast<int32_t>(text.size()));
    }
    replacements_ = std::move(table);
}

void NuMLEntityTable::AppendEscaped(const NuString& text, std::u16string& out) const {
    const int32_t length = text.GetLength();
    if (replacements_ != nullptr) {
        for (int32_t i = 0; i < length; ++i) {
            const char16_t c = text.GetChar(i);
            if (c < 256 && replacements_->flags[c] != 0) {
                const NuString& replacement = replacements_->texts[c];
                for (int32_t k = 0; k < replacement.GetLength(); ++k)
                    out.push_back(replacement.GetChar(k));
            } else {
                out.push_back(c);
            }
        }
        return;
    }
    // One pass that checks the entries in table order gives the same text as
    // replacing entry after entry.
    for (int32_t i = 0; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        int32_t entry = 0;
        while (entry < count_ && entries_[entry].character != c)
            ++entry;
        if (entry < count_) {
            out.push_back(u'&');
            AppendNarrow(out, entries_[entry].name);
            out.push_back(u';');
        } else {
            out.push_back(c);
        }
    }
}

NuString NuMLEntityTable::Escape(const NuString& text) const {
    std::u16string out;
    out.reserve(static_cast<std::size_t>(text.GetLength()));
    AppendEscaped(text, out);
    return NuString(out.data(), static_cast<int32_t>(out.size()));
}

NuString NuMLEntityTable::ReplaceByTable(const NuString& text) const {
    if (replacements_ == nullptr)
        return text;
    return Escape(text);
}
