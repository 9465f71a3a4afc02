#include "core/locale.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "core/accent_table.h"
#include "core/exception.h"

const NuLocale NuGlobalLocale{};

namespace {

const char kDigits[] = "0123456789ABCDEF";

inline char16_t Widen(char c) noexcept {
    return static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(c)));
}

inline char16_t Unit(const char* p) noexcept { return Widen(*p); }
inline char16_t Unit(const char16_t* p) noexcept { return *p; }

inline char16_t LowerAscii(char16_t c) noexcept {
    return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
}

template <bool kFoldCase, typename A, typename B>
int32_t CompareFolded(const A* a, const B* b, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i) {
        char16_t ca = NuFoldAccent(Unit(a + i));
        char16_t cb = NuFoldAccent(Unit(b + i));
        if (kFoldCase) {
            ca = LowerAscii(ca);
            cb = LowerAscii(cb);
        }
        if (ca != cb) return static_cast<int32_t>(ca) - static_cast<int32_t>(cb);
        if (ca == 0) return 0;
    }
    return 0;
}

void CheckRadix(uint32_t radix) {
    // Radix 0 or 1 would never finish; above 16 the digit table runs out.
    if (radix < 2 || radix > 16)
        throw NuException(NuTranslate("Invalid radix."), kNuErrorInvalidArgument);
}

NuString DigitsToText(uint64_t magnitude, bool negative, uint8_t radix, uint8_t width, char16_t fill) {
    CheckRadix(radix);
    // 64 binary digits at most, up to 255 of fill, and the sign.
    char16_t text[64 + 255 + 1];
    char16_t digits[64];
    int digitCount = 0;
    do {
        digits[digitCount++] = static_cast<char16_t>(kDigits[magnitude % radix]);
        magnitude /= radix;
    } while (magnitude != 0);

    int n = 0;
    if (negative) text[n++] = u'-';
    for (int i = digitCount; i < width; ++i) text[n++] = fill;
    while (digitCount > 0) text[n++] = digits[--digitCount];
    return NuString(text, n);
}

NuString AsciiToText(const char* text, size_t length) {
    NuString result;
    result.Reserve(static_cast<int32_t>(length) + 1);
    char16_t* out = result.GetBuffer();
    for (size_t i = 0; i < length; ++i) out[i] = Widen(text[i]);
    result.SetLength(static_cast<int32_t>(length));
    return result;
}

bool IsCSpace(char c) noexcept {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDecimalDigit(char c) noexcept { return c >= '0' && c <= '9'; }

bool IsHexDigit(char c) noexcept {
    return IsDecimalDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// For a number too large or too small for a double: whether it is too large.
// Digits before the first non-zero one and the exponent decide (decimal:
// powers of ten and "e"; hexadecimal: nibbles and "p" in powers of two).
bool Overflows(const char* p, const char* end, bool hex) {
    auto isDigit = hex ? IsHexDigit : IsDecimalDigit;
    long long magnitude = 0;  // position of the leading non-zero digit
    bool seenNonZero = false;
    bool afterPoint = false;
    const int digitWeight = hex ? 4 : 1;
    for (; p < end; ++p) {
        if (*p == '.') {
            afterPoint = true;
            continue;
        }
        if (!isDigit(*p)) break;
        if (*p != '0') seenNonZero = true;
        if (!afterPoint && seenNonZero) magnitude += digitWeight;
        if (afterPoint && !seenNonZero) magnitude -= digitWeight;
    }
    if (p < end && (hex ? (*p == 'p' || *p == 'P') : (*p == 'e' || *p == 'E'))) {
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        long long exponent = 0;
        for (; p < end && IsDecimalDigit(*p); ++p)
            if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude > 0;
}

// The standard atof conversion of a NUL-terminated text (leading white space,
// an optional sign, a decimal or "0x" hexadecimal number, "inf" or "nan";
// 0 when no number starts the text), computed the same way on every platform.
double ParseDouble(const char* text) {
    const char* p = text;
    while (IsCSpace(*p)) ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '+' || *p == '-') return 0.0;  // one sign only
    const char* end = p + std::strlen(p);

    double value = 0.0;
    bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X') &&
               (IsHexDigit(p[2]) || (p[2] == '.' && IsHexDigit(p[3])));
    if (hex) p += 2;
    std::from_chars_result r =
        std::from_chars(p, end, value, hex ? std::chars_format::hex : std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return 0.0;
    if (r.ec == std::errc::result_out_of_range)
        value = Overflows(p, r.ptr, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    return negative ? -value : value;
}

}  // namespace

NuString NuLocale::IntegerToText(int64_t value, uint8_t radix, uint8_t width, const char16_t& fill) const {
    const bool negative = value < 0;
    // Negating in unsigned arithmetic also gives the most negative value's magnitude.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return DigitsToText(magnitude, negative, radix, width, fill);
}

NuString NuLocale::UnsignedToText(uint64_t value, uint8_t radix, uint8_t width, const char16_t& fill) const {
    return DigitsToText(value, false, radix, width, fill);
}

NuString NuLocale::DoubleToText(double value, uint8_t decimals) const {
    // Equal to printf with "%.0" followed by the decimals and "f" (below 10)
    // or "g" (10 and more), but from the C++ library's own exact conversion,
    // so Windows and Linux builds give the same digits.
    char buffer[1024];
    const std::chars_format format = decimals < 10 ? std::chars_format::fixed : std::chars_format::general;
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value, format, decimals);
    if (r.ec != std::errc()) return NuString();
    return AsciiToText(buffer, static_cast<size_t>(r.ptr - buffer));
}

NuString NuLocale::TimeToText(double seconds) const {
    const double magnitude = std::fabs(seconds);
    if (magnitude < 1e-50) return NuString("0 ms");
    const double ms = seconds * 1000.0;
    NuString text;
    if (magnitude < 0.0001) {
        text = DoubleToText(ms, 3);
    } else if (magnitude < 0.001) {
        text = DoubleToText(ms, 2);
    } else if (magnitude < 0.01) {
        text = DoubleToText(ms, 1);
    } else {
        const double whole = std::floor(ms);
        const double rounded = (ms - whole >= 0.5) ? whole + 1.0 : whole;
        // Infinity, NaN and durations beyond 64-bit milliseconds have no
        // integer form; they are written as printf's "%.00f" writes them.
        if (std::isfinite(rounded) && std::fabs(rounded) < 9.2e18)
            text = IntegerToText(static_cast<int64_t>(rounded), 10, 0, u'0');
        else
            text = DoubleToText(rounded, 0);
    }
    text += " ms";
    return text;
}

int64_t NuLocale::TextToInteger(const NuString& text, int32_t radix, int32_t* count) const {
    const int32_t length = text.GetLength();
    int32_t i = 0;
    bool negative = false;
    if (i < length && text.GetChar(i) == u'-') {
        negative = true;
        ++i;
    }
    // Unsigned arithmetic: digits beyond 64 bits wrap instead of overflowing.
    uint64_t value = 0;
    const uint64_t base = static_cast<uint64_t>(static_cast<int64_t>(radix));
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        uint32_t digit;
        if (c >= u'0' && c <= u'9') {
            digit = c - u'0';
        } else if (radix == 10) {
            break;
        } else if (c >= u'A' && c <= u'F') {
            digit = c - u'A' + 10;
        } else if (c >= u'a' && c <= u'f') {
            digit = c - u'a' + 10;
        } else {
            break;
        }
        if (radix != 10 && static_cast<int64_t>(digit) >= static_cast<int64_t>(radix)) break;
        value = value * base + digit;
    }
    if (count) *count = i;
    return static_cast<int64_t>(negative ? 0 - value : value);
}

int32_t NuLocale::CompareNoCase(const NuString& a, int32_t startA, const NuString& b, int32_t startB,
                                int32_t count) const noexcept {
    if (count < 1) return 0;
    // A start outside the text compares as the text's end, never beyond it.
    if (startA < 0) startA = 0;
    if (startA > a.GetLength()) startA = a.GetLength();
    if (startB < 0) startB = 0;
    if (startB > b.GetLength()) startB = b.GetLength();
    if (a.IsNarrow()) {
        const char* pa = a.GetNarrowData() + startA;
        return b.IsNarrow() ? NuCompareNoCase8x8(pa, b.GetNarrowData() + startB, count)
                            : NuCompareNoCase8x16(pa, b.GetWideData() + startB, count);
    }
    const char16_t* pa = a.GetWideData() + startA;
    return b.IsNarrow() ? NuCompareNoCase16x8(pa, b.GetNarrowData() + startB, count)
                        : NuCompareNoCase16x16(pa, b.GetWideData() + startB, count);
}

int32_t NuCharToDigit(const char16_t& character) {
    const char16_t c = character;
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    throw NuException(NuTranslate("Invalid character to be converted to a number."), kNuErrorGeneral);
}

int32_t NuCompareNoCase8x8(const char* a, const char* b, int32_t count) noexcept {
    return CompareFolded<true>(a, b, count);
}
int32_t NuCompareNoCase8x16(const char* a, const char16_t* b, int32_t count) noexcept {
    return CompareFolded<true>(a, b, count);
}
int32_t NuCompareNoCase16x8(const char16_t* a, const char* b, int32_t count) noexcept {
    return CompareFolded<true>(a, b, count);
}
int32_t NuCompareNoCase16x16(const char16_t* a, const char16_t* b, int32_t count) noexcept {
    return CompareFolded<true>(a, b, count);
}
int32_t NuCompareNoAccent8x8(const char* a, const char* b, int32_t count) noexcept {
    return CompareFolded<false>(a, b, count);
}
int32_t NuCompareNoAccent8x16(const char* a, const char16_t* b, int32_t count) noexcept {
    return CompareFolded<false>(a, b, count);
}
int32_t NuCompareNoAccent16x8(const char16_t* a, const char* b, int32_t count) noexcept {
    return CompareFolded<false>(a, b, count);
}
int32_t NuCompareNoAccent16x16(const char16_t* a, const char16_t* b, int32_t count) noexcept {
    return CompareFolded<false>(a, b, count);
}

// Number conversions and 8-bit forms of NuString.

NuString NuString::FromInteger(int64_t value, uint8_t radix, uint8_t width, const char16_t& fill) {
    return NuGlobalLocale.IntegerToText(value, radix, width, fill);
}

NuString NuString::FromUnsigned(uint64_t value, uint8_t radix, uint8_t width, const char16_t& fill) {
    return NuGlobalLocale.UnsignedToText(value, radix, width, fill);
}

NuString NuString::FromAddress(uint64_t value) {
    return NuGlobalLocale.UnsignedToText(value, 16, 16, u'0');
}

NuString NuString::FromDouble(double value, uint8_t decimals) {
    return NuGlobalLocale.DoubleToText(value, decimals);
}

double NuString::ToDouble() const {
    NuMemoryBlockRef narrow(ToNarrow(true));
    return ParseDouble(reinterpret_cast<const char*>(narrow->GetData()));
}

NuMemoryBlock* NuString::ToNarrow(bool terminate) const {
    if (!IsNarrow()) return ToASCIIFolded(terminate);
    NuMemoryBlock* block = NuMemoryBlock::Create();
    block->GetBuffer().Borrow(GetNarrowData(), static_cast<uint32_t>(length_) + (terminate ? 1u : 0u));
    return block;
}

NuMemoryBlock* NuString::ToASCIIFolded(bool terminate) const {
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    const uint32_t size = static_cast<uint32_t>(length_) + (terminate ? 1u : 0u);
    block->GetBuffer().Resize(size);
    uint8_t* out = block->GetData();
    for (int32_t i = 0; i < length_; ++i)
        out[i] = static_cast<uint8_t>(NuFoldAccent(GetChar(i)) & 0xFF);
    if (terminate) out[length_] = 0;
    return block.Detach();
}
