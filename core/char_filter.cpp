/*
 * Decides character by character which UTF-16 units a filter accepts, and strips the refused ones
 * from a string. The filters combine three ASCII range tests with a few extra signs and hold no
 * state, so one shared instance of each is enough. NuString::KeepIf takes any of them through the
 * interface.
 */
#include "core/char_filter.h"

#include "core/string.h"

namespace NuCharFilter {

namespace {

// Accented and non-Latin letters fail this test, so only AllFilter lets them through.
inline bool IsLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
inline bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
inline bool IsHexLetter(char16_t c) { return (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

inline uint8_t Category(uint8_t& result, uint8_t code) {
    result = code;
    return result;
}

}  // namespace

// Constant-initialised, so they are usable from any static constructor.
const LettersFilter LettersFilter::Shared{};
const IntegerFilter IntegerFilter::Shared{};
const AlphaStrictFilter AlphaStrictFilter::Shared{};
const FloatFilter FloatFilter::Shared{};
const AlphaFilter AlphaFilter::Shared{};
const IntegerHexaFilter IntegerHexaFilter::Shared{};
const AllFilter AllFilter::Shared{};

bool LettersFilter::Accept(const char16_t& c) const { return IsLetter(c); }
uint8_t LettersFilter::GetCategory(uint8_t& result) const { return Category(result, 1); }

bool IntegerFilter::Accept(const char16_t& c) const { return IsDigit(c) || c == u'-'; }
uint8_t IntegerFilter::GetCategory(uint8_t& result) const { return Category(result, 2); }

bool AlphaStrictFilter::Accept(const char16_t& c) const { return IsLetter(c) || IsDigit(c); }
uint8_t AlphaStrictFilter::GetCategory(uint8_t& result) const { return Category(result, 3); }

// Exponents and commas are refused: KeepIf turns both "1e5" and "1,5" into "15".
bool FloatFilter::Accept(const char16_t& c) const { return IsDigit(c) || c == u'-' || c == u'.'; }
uint8_t FloatFilter::GetCategory(uint8_t& result) const { return Category(result, 6); }

bool AlphaFilter::Accept(const char16_t& c) const {
    return IsLetter(c) || IsDigit(c) || c == u'-' || c == u'.' || c == u' ';
}
uint8_t AlphaFilter::GetCategory(uint8_t& result) const { return Category(result, 7); }

// A prefix loses its x, so "0x1F" is kept as "01F".
bool IntegerHexaFilter::Accept(const char16_t& c) const { return IsDigit(c) || IsHexLetter(c); }
uint8_t IntegerHexaFilter::GetCategory(uint8_t& result) const { return Category(result, 10); }

bool AllFilter::Accept(const char16_t&) const { return true; }
uint8_t AllFilter::GetCategory(uint8_t& result) const { return Category(result, 23); }

}  // namespace NuCharFilter

// Compacts in place: kept never passes i, so no unread character is overwritten. With
// IntegerFilter, "a-1b2" becomes "-12" and the length drops from 5 to 3. An empty string stays
// empty.
void NuString::KeepIf(const NuCharFilter::Interface& filter) {
    Reserve(length_ + 1);
    char16_t* chars = GetBuffer();
    int32_t kept = 0;
    for (int32_t i = 0; i < length_; ++i) {
        const char16_t c = chars[i];
        if (filter.Accept(c)) chars[kept++] = c;
    }
    SetLength(kept);
}
