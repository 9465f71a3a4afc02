#include "core/string_format.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <utility>

#include "core/exception.h"
#include "core/locale.h"

namespace {

struct Placeholder {
    int32_t position = -1;  // -1: the number does not occur in the pattern
    NuPlaceholderOptions options;
    int8_t order = 0;       // rank among placeholders that share the position
};

inline bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

// An optional "-" and decimal digits, at most limit characters in all.
int32_t ReadSmallNumber(const NuString& pattern, int32_t& i, int32_t limit) {
    const int32_t length = pattern.GetLength();
    int32_t used = 0;
    bool negative = false;
    if (used < limit && i < length && pattern.GetChar(i) == u'-') {
        negative = true;
        ++i;
        ++used;
    }
    int32_t value = 0;
    while (used < limit && i < length && IsDigit(pattern.GetChar(i))) {
        value = value * 10 + (pattern.GetChar(i) - u'0');
        ++i;
        ++used;
    }
    return negative ? -value : value;
}

// Gathers literal characters and hands them to the text in chunks.
class Stager {
public:
    explicit Stager(NuString& text) : text_(text) {}
    void Put(char16_t c) {
        if (count_ == kSize)
            Flush();
        units_[count_++] = c;
    }
    void Flush() {
        if (count_ == 0)
            return;
        const int32_t length = text_.GetLength();
        text_.Reserve(length + count_ + 1);
        std::memcpy(text_.GetBuffer() + length, units_, sizeof(char16_t) * static_cast<size_t>(count_));
        text_.SetLength(length + count_);
        count_ = 0;
    }
    int32_t Pending() const noexcept { return count_; }

private:
    static constexpr int32_t kSize = 255;
    NuString& text_;
    char16_t units_[kSize];
    int32_t count_ = 0;
};

}  // namespace

struct NuStringFormat::Block {
    std::atomic<uint32_t> references{1};
    std::array<Placeholder, kMaxPlaceholders> placeholders;
    NuString text;
    int32_t count = 0;  // highest argument number plus 1
    int32_t next = 0;   // placeholder the next Add fills
};

void NuThrowFormatError() {
    throw NuException(NuString("Formatting string ends in an argument specification."), kNuErrorGeneral);
}

int32_t NuReadPlaceholder(const NuString& pattern, int32_t open, int32_t& number,
                          NuPlaceholderOptions& options) {
    const int32_t length = pattern.GetLength();
    int32_t i = open + 1;
    number = ReadSmallNumber(pattern, i, 3);
    for (;;) {
        if (i >= length)
            NuThrowFormatError();
        const char16_t c = pattern.GetChar(i++);
        switch (c) {
        case u'}':
            return i;
        case u' ':
            options.fill = u' ';
            options.width = static_cast<int8_t>(ReadSmallNumber(pattern, i, 2));
            break;
        case u'0':
            options.fill = u'0';
            options.width = static_cast<int8_t>(ReadSmallNumber(pattern, i, 2));
            break;
        case u'.':
            options.decimals = static_cast<int8_t>(ReadSmallNumber(pattern, i, 2));
            break;
        case u'+':
            options.flags |= NuPlaceholderOptions::kSign;
            break;
        case u'x':
            options.flags |= NuPlaceholderOptions::kHexadecimal;
            break;
        default:
            break;
        }
    }
}

NuStringFormat::NuStringFormat(const NuString& pattern) : block_(new Block) {
    try {
        Parse(pattern);
    } catch (...) {
        delete block_;
        throw;
    }
}

NuStringFormat::NuStringFormat(const NuStringFormat& other) noexcept : block_(other.block_) {
    block_->references.fetch_add(1, std::memory_order_relaxed);
}

NuStringFormat& NuStringFormat::operator=(const NuStringFormat& other) noexcept {
    if (block_ != other.block_) {
        other.block_->references.fetch_add(1, std::memory_order_relaxed);
        ReleaseBlock();
        block_ = other.block_;
    }
    return *this;
}

NuStringFormat::~NuStringFormat() { ReleaseBlock(); }

void NuStringFormat::ReleaseBlock() noexcept {
    if (block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete block_;
}

void NuStringFormat::Parse(const NuString& pattern) {
    // Built aside so that a failing pattern leaves the current state as it was.
    std::array<Placeholder, kMaxPlaceholders> placeholders;
    NuString text;
    int32_t count = 0;
    {
        Stager stager(text);
        const int32_t length = pattern.GetLength();
        int32_t i = 0;
        while (i < length) {
            const char16_t c = pattern.GetChar(i);
            if (c == u'}') {
                // A lone "}" at the very end has nothing to make literal.
                if (i + 1 < length)
                    stager.Put(pattern.GetChar(i + 1));
                i += 2;
                continue;
            }
            if (c != u'{') {
                stager.Put(c);
                ++i;
                continue;
            }
            if (i + 1 < length && pattern.GetChar(i + 1) == u'{') {
                stager.Put(u'{');
                i += 2;
                continue;
            }

            // Options go onto the record itself, so a repeated number keeps
            // what its earlier occurrences set.
            int32_t j = i + 1;
            const int32_t n = ReadSmallNumber(pattern, j, 3);
            int32_t number = 0;
            if (n < 0 || n >= kMaxPlaceholders) {
                NuPlaceholderOptions ignored;
                i = NuReadPlaceholder(pattern, i, number, ignored);
                continue;
            }
            count = std::max(count, n + 1);
            Placeholder& record = placeholders[static_cast<size_t>(n)];
            record.position = text.GetLength() + stager.Pending();
            int8_t order = 0;
            for (int32_t k = 0; k < count; ++k)
                if (k != n && placeholders[static_cast<size_t>(k)].position == record.position)
                    ++order;
            record.order = order;
            i = NuReadPlaceholder(pattern, i, number, record.options);
        }
        stager.Flush();
    }

    block_->placeholders = placeholders;
    block_->text = std::move(text);
    block_->count = count;
    block_->next = 0;
}

void NuStringFormat::Insert(const NuString& argument) {
    Block& b = *block_;
    const int32_t k = b.next;
    if (k >= b.count)
        return;  // more arguments than placeholders
    b.next = k + 1;
    const Placeholder& record = b.placeholders[static_cast<size_t>(k)];
    if (record.position < 0)
        return;  // this number does not occur in the pattern
    const int32_t added = argument.GetLength();
    if (added == 0)
        return;
    const int32_t p = std::min(record.position, b.text.GetLength());
    b.text.Insert(p, argument);
    for (int32_t j = k + 1; j < b.count; ++j) {
        Placeholder& later = b.placeholders[static_cast<size_t>(j)];
        if (later.position > p || (later.position == p && later.order > record.order))
            later.position += added;
    }
}

NuStringFormat& NuStringFormat::AddString(const NuString& text) {
    Insert(text);
    return *this;
}

NuStringFormat& NuStringFormat::AddText(const char* text) {
    Insert(NuString(text));
    return *this;
}

NuStringFormat& NuStringFormat::AddInteger(int64_t value) {
    const Block& b = *block_;
    if (b.next >= b.count)
        return *this;
    const NuPlaceholderOptions& o = b.placeholders[static_cast<size_t>(b.next)].options;
    const uint8_t radix = (o.flags & NuPlaceholderOptions::kHexadecimal) ? 16 : 10;
    const uint8_t width = static_cast<uint8_t>(std::max<int8_t>(o.width, 0));
    NuString digits = NuGlobalLocale.IntegerToText(value, radix, width, o.fill);
    if ((o.flags & NuPlaceholderOptions::kSign) && value >= 1)
        digits = NuString::ConcatText("+", digits);
    Insert(digits);
    return *this;
}

NuStringFormat& NuStringFormat::AddUnsigned(uint64_t value) {
    const Block& b = *block_;
    if (b.next >= b.count)
        return *this;
    const NuPlaceholderOptions& o = b.placeholders[static_cast<size_t>(b.next)].options;
    const uint8_t radix = (o.flags & NuPlaceholderOptions::kHexadecimal) ? 16 : 10;
    const uint8_t width = static_cast<uint8_t>(std::max<int8_t>(o.width, 0));
    NuString digits = NuGlobalLocale.UnsignedToText(value, radix, width, o.fill);
    if ((o.flags & NuPlaceholderOptions::kSign) && value != 0)
        digits = NuString::ConcatText("+", digits);
    Insert(digits);
    return *this;
}

NuStringFormat& NuStringFormat::AddDouble(double value) {
    const Block& b = *block_;
    if (b.next >= b.count)
        return *this;
    const NuPlaceholderOptions& o = b.placeholders[static_cast<size_t>(b.next)].options;
    const uint8_t decimals = static_cast<uint8_t>(std::max<int8_t>(o.decimals, 0));
    NuString digits = NuGlobalLocale.DoubleToText(value, decimals);
    if ((o.flags & NuPlaceholderOptions::kSign) && value - 1e-20 > 0)
        digits = NuString::ConcatText("+", digits);
    Insert(digits);
    return *this;
}

NuString NuStringFormat::ToString() const { return block_->text; }

void NuStringFormat::ToString(NuString& result) const { result = block_->text; }

int32_t NuStringFormat::GetPlaceholderCount() const noexcept { return block_->count; }
