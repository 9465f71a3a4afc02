#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/string.h"

// The entities markup text may use: "amp", "lt", "gt", "apos", "quot" and
// "#10" (line feed), in that order. Reading decodes them; writing escapes
// their characters, through a 256-entry replacement table once built.
class NuMLEntityTable {
public:
    struct Entry {
        uint8_t character;
        const char* name;
    };

    NuMLEntityTable() noexcept;
    ~NuMLEntityTable();
    NuMLEntityTable(const NuMLEntityTable&) = delete;
    NuMLEntityTable& operator=(const NuMLEntityTable&) = delete;

    int32_t GetCount() const noexcept { return count_; }
    const Entry& GetEntry(int32_t index) const noexcept { return entries_[index]; }

    // Builds the replacement table (an older one is freed first).
    void BuildReplacementTable();
    bool HasReplacementTable() const noexcept { return replacements_ != nullptr; }
    // Each entity character replaced by "&" + name + ";".
    NuString Escape(const NuString& text) const;
    // The replacement-table pass of Escape; the text unchanged without a table.
    NuString ReplaceByTable(const NuString& text) const;
    // Appends the escaped text (through the table when there is one).
    void AppendEscaped(const NuString& text, std::u16string& out) const;

private:
    struct Replacements {
        uint8_t flags[256];
        NuString texts[256];
    };

    int32_t count_;
    const Entry* entries_;
    std::unique_ptr<Replacements> replacements_;
};
