#pragma once

#include <cstdint>

#include "core/string.h"

// Reads a text back against the {n} pattern that would format it: the
// pattern and the text are walked together and each placeholder takes one
// piece of the text (its token, stored under the placeholder's number); the
// readers then hand out the tokens 0, 1, 2 ... as numbers.
//
// The walk: "{{" must meet "{"; a literal character must meet itself; a
// literal of code 32 or below must meet one, and both sides then skip their
// whole run of such characters; a placeholder takes the text up to the
// pattern's next character, or up to the next character of code 32 or below
// when that next character is one (or the pattern ends there). The walk
// stops quietly at the first mismatch or at either end; the tokens found so
// far stay. A pattern that ends inside a placeholder throws NuException
// "Formatting string ends in an argument specification." (code 0).
//
// The object is a handle: copies share the tokens and the read position.
class NuTextTokenizer {
public:
    static constexpr int32_t kMaxTokens = 32;

    // A tokenizer over text, already walked against pattern.
    static NuTextTokenizer Create(const NuString& text, const NuString& pattern);

    NuTextTokenizer(const NuTextTokenizer& other) noexcept;
    NuTextTokenizer& operator=(const NuTextTokenizer& other) noexcept;
    ~NuTextTokenizer();

    // Walks the pattern over a new text and restarts reading; on an exception
    // the previous tokens stay.
    void Parse(const NuString& text, const NuString& pattern);

    // Readers of the next token: an optional "-", then decimal digits
    // (hexadecimal when the placeholder had "x") up to the first other
    // character, gathered in 64 unsigned bits (longer numbers wrap); the
    // value is stored narrowed to the result's width (0 when no digit was
    // read). With no token left the result is unchanged. When
    // not even a sign was read, the byte, 16-bit and 32-bit readers end the
    // reading: they and every later reader leave their results unchanged.
    // The 64-bit reader always moves on to the next token.
    NuTextTokenizer& GetByte(uint8_t& result);
    NuTextTokenizer& GetShort(int16_t& result);
    NuTextTokenizer& GetInteger(int32_t& result);
    NuTextTokenizer& GetInteger64(int64_t& result);
    // The token's leading decimal number (NuDecimalTextToDouble: 0 when it
    // has none, an infinity when it is too large); always stored, always
    // moves on. The float reader narrows the double.
    NuTextTokenizer& GetDouble(double& result);
    NuTextTokenizer& GetFloat(float& result);

    // Drops this handle's share; the handle is empty afterwards (its readers
    // leave their results unchanged). The last share frees the tokens.
    void Release() noexcept;

    // Placeholders the walk reached; reading stops at this count.
    int32_t GetTokenCount() const noexcept;
    // Highest argument number reached plus 1.
    int32_t GetHighestNumber() const noexcept;
    // Number of the token the next reader takes.
    int32_t GetReadIndex() const noexcept;
    // Token of an argument number (the empty text outside 0 to 31).
    NuString GetToken(int32_t number) const;
    // Bit 0: the placeholder had "x"; bit 1: it had "+".
    uint8_t GetTokenFlags(int32_t number) const noexcept;
    const NuString& GetText() const noexcept;

private:
    struct Block;

    NuTextTokenizer();
    // Reads the next token; false when there is none left.
    bool ReadNext(int64_t& value, bool alwaysAdvance);
    void ReleaseBlock() noexcept;

    Block* block_;
};
