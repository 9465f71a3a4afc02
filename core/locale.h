#pragma once

#include <cstdint>

#include "core/string.h"

// Language-independent text services: numbers to text and back, and the
// case- and accent-insensitive comparison that every name lookup uses.
// The object holds no state; everyone passes the one global instance.
class NuLocale {
public:
    // Languages and countries, numbered by the positions of their stored
    // identifiers (142 languages, 241 countries; the value tables name them all).
    enum Language : int32_t { kLanguageDefault = 0, kLanguageC = 1, kLanguageEnglish = 31, kLanguageGerman = 42 };
    enum Country : int32_t { kCountryDefault = 0, kCountryGermany = 82, kCountryUnitedStates = 225 };
    static constexpr int32_t kLanguageCount = 142;
    static constexpr int32_t kCountryCount = 241;

    // Digits of |value| in the radix (2 to 16, upper-case letters), filled in
    // front with fill up to width; a negative value gets "-" before the fill.
    NuString IntegerToText(int64_t value, uint8_t radix, uint8_t width, const char16_t& fill) const;
    NuString UnsignedToText(uint64_t value, uint8_t radix, uint8_t width, const char16_t& fill) const;
    // printf's "%.0Nf" for decimals below 10, "%.0NNg" (significant digits)
    // from 10 on; identical text on every platform.
    NuString DoubleToText(double value, uint8_t decimals) const;
    // A duration in seconds as milliseconds with the unit " ms".
    NuString TimeToText(double seconds) const;

    // An optional "-" and the digits of the radix up to the first other
    // character; count (when given) receives the characters read, sign included.
    int64_t TextToInteger(const NuString& text, int32_t radix, int32_t* count = nullptr) const;

    // Three-way comparison ignoring case (A-Z) and accents over at most count
    // characters from the two start indexes; 2147483647 compares whole texts.
    int32_t CompareNoCase(const NuString& a, int32_t startA, const NuString& b, int32_t startB,
                          int32_t count) const noexcept;
};

// The one locale object.
extern const NuLocale NuGlobalLocale;

// Value of a hexadecimal digit: 0-9, A-F and a-f; any other character
// throws "Invalid character to be converted to a number." (code 0).
int32_t NuCharToDigit(const char16_t& character);

// Comparisons of NUL-terminated texts over at most count characters; the
// first number is the width of a, the second that of b (8 = narrow bytes,
// widened as signed bytes; 16 = UTF-16). The NoCase family ignores case
// and accents, the NoAccent family accents only.
int32_t NuCompareNoCase8x8(const char* a, const char* b, int32_t count) noexcept;
int32_t NuCompareNoCase8x16(const char* a, const char16_t* b, int32_t count) noexcept;
int32_t NuCompareNoCase16x8(const char16_t* a, const char* b, int32_t count) noexcept;
int32_t NuCompareNoCase16x16(const char16_t* a, const char16_t* b, int32_t count) noexcept;
int32_t NuCompareNoAccent8x8(const char* a, const char* b, int32_t count) noexcept;
int32_t NuCompareNoAccent8x16(const char* a, const char16_t* b, int32_t count) noexcept;
int32_t NuCompareNoAccent16x8(const char16_t* a, const char* b, int32_t count) noexcept;
int32_t NuCompareNoAccent16x16(const char16_t* a, const char16_t* b, int32_t count) noexcept;
