#pragma once

#include <cstdint>

#include "core/string.h"

// Texts with numbered placeholders: "{0} dB", "{0:04}-{1:02}-{2:02}".
//
// Pattern syntax (shared with NuTextTokenizer):
//   "{{"       a literal "{"
//   "}c"       outside a placeholder: c is literal (so "}}" is "}")
//   "{n opts}" a placeholder; n is an optional "-" and digits (at most three
//              characters, none gives 0); options up to the closing "}":
//              " " and a width (space fill), "0" and a width (zero fill),
//              "." and the decimals (each at most two characters: optional
//              "-" and digits), "+" sign, "x" hexadecimal; anything else
//              (":" and ";" included) is skipped.
// A pattern that ends inside a placeholder throws NuException "Formatting
// string ends in an argument specification." (code 0).
//
// Arguments are added for placeholder 0, 1, 2 ... in that order. Argument
// numbers run from 0 to 31; a placeholder outside that range, or a number
// missing from the pattern, receives nothing, and arguments beyond the
// highest number are ignored.
//
// The object is a handle: copies share one state, and every Add changes it.
class NuStringFormat {
public:
    static constexpr int32_t kMaxPlaceholders = 32;

    explicit NuStringFormat(const NuString& pattern);
    NuStringFormat(const NuStringFormat& other) noexcept;
    NuStringFormat& operator=(const NuStringFormat& other) noexcept;
    ~NuStringFormat();

    // Replaces the literal text and every placeholder by those of the
    // pattern; on an exception the previous state stays.
    void Parse(const NuString& pattern);

    NuStringFormat& AddString(const NuString& text);
    // Null inserts nothing but still fills the placeholder.
    NuStringFormat& AddText(const char* text);
    // Radix 16 with "x", filled to the width; "+" before values of 1 or more.
    NuStringFormat& AddInteger(int64_t value);
    // As AddInteger; "+" before values other than 0.
    NuStringFormat& AddUnsigned(uint64_t value);
    // The placeholder's decimals (4 unless given); "+" before values above 1e-20.
    NuStringFormat& AddDouble(double value);

    NuString ToString() const;
    void ToString(NuString& result) const;

    // Highest argument number of the pattern plus 1.
    int32_t GetPlaceholderCount() const noexcept;

private:
    struct Block;

    void Insert(const NuString& argument);
    void ReleaseBlock() noexcept;

    Block* block_;
};

// Options of one placeholder as the pattern syntax above reads them.
struct NuPlaceholderOptions {
    uint8_t flags = 0;      // kHexadecimal | kSign
    int8_t width = 0;
    char16_t fill = u' ';
    int8_t decimals = 4;

    static constexpr uint8_t kHexadecimal = 1;
    static constexpr uint8_t kSign = 2;
};

// Reads the placeholder whose "{" stands at index open of the pattern: its
// argument number into number, its options on top of those in options.
// Returns the index behind the closing "}". Throws the formatting error when
// the pattern ends first.
int32_t NuReadPlaceholder(const NuString& pattern, int32_t open, int32_t& number,
                          NuPlaceholderOptions& options);

// Throws NuException "Formatting string ends in an argument specification."
// (code 0; this message is never translated).
[[noreturn]] void NuThrowFormatError();
