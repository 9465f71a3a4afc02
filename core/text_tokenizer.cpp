#include "core/text_tokenizer.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

#include "core/decimal_text.h"
#include "core/locale.h"
#include "core/string_format.h"

namespace {

struct Token {
    NuString text;
    uint8_t flags = 0;
};

using TokenArray = std::array<Token, NuTextTokenizer::kMaxTokens>;

inline bool IsBlank(char16_t c) noexcept { return c <= 32; }

}  // namespace

struct NuTextTokenizer::Block {
    std::atomic<uint32_t> references{1};
    TokenArray tokens;
    NuString text;
    int32_t seen = 0;       // placeholders the walk reached
    int32_t highest = 0;    // highest argument number plus 1
    int32_t readIndex = 0;  // argument number of the next reader
};

NuTextTokenizer::NuTextTokenizer() : block_(new Block) {}

NuTextTokenizer NuTextTokenizer::Create(const NuString& text, const NuString& pattern) {
    // A throwing walk frees the fresh block as the handle unwinds.
    NuTextTokenizer tokenizer;
    tokenizer.Parse(text, pattern);
    return tokenizer;
}

NuTextTokenizer::NuTextTokenizer(const NuTextTokenizer& other) noexcept : block_(other.block_) {
    if (block_)
        block_->references.fetch_add(1, std::memory_order_relaxed);
}

NuTextTokenizer& NuTextTokenizer::operator=(const NuTextTokenizer& other) noexcept {
    if (block_ != other.block_) {
        if (other.block_)
            other.block_->references.fetch_add(1, std::memory_order_relaxed);
        ReleaseBlock();
        block_ = other.block_;
    }
    return *this;
}

NuTextTokenizer::~NuTextTokenizer() { ReleaseBlock(); }

void NuTextTokenizer::Release() noexcept {
    ReleaseBlock();
    block_ = nullptr;
}

void NuTextTokenizer::ReleaseBlock() noexcept {
    if (block_ && block_->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete block_;
}

void NuTextTokenizer::Parse(const NuString& text, const NuString& pattern) {
    if (!block_)
        block_ = new Block;

    // Walked aside so that a failing pattern leaves the current tokens.
    TokenArray tokens;
    int32_t seen = 0;
    int32_t highest = 0;

    const int32_t patternLength = pattern.GetLength();
    const int32_t textLength = text.GetLength();
    int32_t i = 0;
    int32_t j = 0;
    while (i < patternLength && j < textLength) {
        const char16_t c = pattern.GetChar(i);

        if (c == u'{' && i + 1 < patternLength && pattern.GetChar(i + 1) == u'{') {
            if (text.GetChar(j) != u'{')
                break;
            i += 2;
            ++j;
            continue;
        }

        if (c == u'{') {
            int32_t number = 0;
            NuPlaceholderOptions options;
            i = NuReadPlaceholder(pattern, i, number, options);
            ++seen;
            const bool valid = number >= 0 && number < kMaxTokens;
            if (valid)
                highest = std::max(highest, number + 1);

            int32_t end = j;
            if (i >= patternLength || IsBlank(pattern.GetChar(i))) {
                while (end < textLength && !IsBlank(text.GetChar(end)))
                    ++end;
            } else {
                const char16_t stop = pattern.GetChar(i);
                while (end < textLength && text.GetChar(end) != stop)
                    ++end;
            }
            if (valid) {
                Token& token = tokens[static_cast<size_t>(number)];
                token.text = text.SubString(j, end - j);
                token.flags |= options.flags &
                               (NuPlaceholderOptions::kHexadecimal | NuPlaceholderOptions::kSign);
            }
            j = end;
            continue;
        }

        // A literal; after "}" it is the character that follows.
        if (c == u'}') {
            if (i + 1 >= patternLength)
                break;  // a lone "}" ends the pattern
            ++i;
        }
        const char16_t literal = pattern.GetChar(i);
        const char16_t actual = text.GetChar(j);
        if (IsBlank(literal)) {
            if (!IsBlank(actual))
                break;
            while (i < patternLength && IsBlank(pattern.GetChar(i)))
                ++i;
            while (j < textLength && IsBlank(text.GetChar(j)))
                ++j;
            continue;
        }
        if (literal != actual)
            break;
        ++i;
        ++j;
    }

    Block& b = *block_;
    b.tokens = std::move(tokens);
    b.text = text;
    b.seen = seen;
    b.highest = highest;
    b.readIndex = 0;
}

bool NuTextTokenizer::ReadNext(int64_t& value, bool alwaysAdvance) {
    if (!block_)
        return false;
    Block& b = *block_;
    if (b.readIndex >= b.seen || b.readIndex >= kMaxTokens)
        return false;
    const Token& token = b.tokens[static_cast<size_t>(b.readIndex)];
    const int32_t radix = (token.flags & NuPlaceholderOptions::kHexadecimal) ? 16 : 10;
    int32_t read = 0;
    value = NuGlobalLocale.TextToInteger(token.text, radix, &read);
    if (read > 0 || alwaysAdvance)
        ++b.readIndex;
    else
        b.seen = b.readIndex;  // nothing readable: every later reader stays put
    return true;
}

NuTextTokenizer& NuTextTokenizer::GetByte(uint8_t& result) {
    int64_t value = 0;
    if (ReadNext(value, false))
        result = static_cast<uint8_t>(value);
    return *this;
}

NuTextTokenizer& NuTextTokenizer::GetShort(int16_t& result) {
    int64_t value = 0;
    if (ReadNext(value, false))
        result = static_cast<int16_t>(static_cast<uint16_t>(value));
    return *this;
}

NuTextTokenizer& NuTextTokenizer::GetInteger(int32_t& result) {
    int64_t value = 0;
    if (ReadNext(value, false))
        result = static_cast<int32_t>(static_cast<uint32_t>(value));
    return *this;
}

NuTextTokenizer& NuTextTokenizer::GetInteger64(int64_t& result) {
    int64_t value = 0;
    if (ReadNext(value, true))
        result = value;
    return *this;
}

NuTextTokenizer& NuTextTokenizer::GetDouble(double& result) {
    if (!block_)
        return *this;
    Block& b = *block_;
    if (b.readIndex >= b.seen || b.readIndex >= kMaxTokens)
        return *this;
    result = NuDecimalTextToDouble(b.tokens[static_cast<size_t>(b.readIndex)].text);
    ++b.readIndex;
    return *this;
}

NuTextTokenizer& NuTextTokenizer::GetFloat(float& result) {
    double value = 0.0;
    const int32_t before = GetReadIndex();
    GetDouble(value);
    if (GetReadIndex() != before)
        result = static_cast<float>(value);
    return *this;
}

int32_t NuTextTokenizer::GetTokenCount() const noexcept { return block_ ? block_->seen : 0; }

int32_t NuTextTokenizer::GetHighestNumber() const noexcept { return block_ ? block_->highest : 0; }

int32_t NuTextTokenizer::GetReadIndex() const noexcept { return block_ ? block_->readIndex : 0; }

NuString NuTextTokenizer::GetToken(int32_t number) const {
    if (!block_ || number < 0 || number >= kMaxTokens)
        return NuString();
    return block_->tokens[static_cast<size_t>(number)].text;
}

uint8_t NuTextTokenizer::GetTokenFlags(int32_t number) const noexcept {
    if (!block_ || number < 0 || number >= kMaxTokens)
        return 0;
    return block_->tokens[static_cast<size_t>(number)].flags;
}

const NuString& NuTextTokenizer::GetText() const noexcept {
    static const NuString empty;
    return block_ ? block_->text : empty;
}
