#include "core/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

inline bool IsSpace(char16_t c) noexcept { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
inline bool IsDigit(char16_t c) noexcept { return c >= u'0' && c <= u'9'; }

template <typename At>
double ReadDecimal(At at, int32_t length, int32_t* end = nullptr) {
    int32_t i = 0;
    if (end != nullptr) *end = 0;
    while (i < length && IsSpace(at(i))) ++i;
    bool negative = false;
    if (i < length && (at(i) == u'+' || at(i) == u'-')) negative = at(i++) == u'-';

    // The number's characters without the sign, and where its magnitude
    // stands (digits before the point, leading zeros not counted).
    std::string number;
    long long position = 0;
    bool significant = false;
    bool digits = false;
    bool point = false;
    for (; i < length; ++i) {
        const char16_t c = at(i);
        if (c == u'.' && !point) {
            point = true;
        } else if (IsDigit(c)) {
            digits = true;
            if (c != u'0') significant = true;
            if (!point && significant) ++position;
            if (point && !significant) --position;
        } else {
            break;
        }
        number += static_cast<char>(c);
    }
    if (!digits) return 0.0;
    if (i < length && (at(i) == u'e' || at(i) == u'E')) {
        int32_t k = i + 1;
        if (k < length && (at(k) == u'+' || at(k) == u'-')) ++k;
        if (k < length && IsDigit(at(k))) {
            const bool exponentNegative = at(i + 1) == u'-';
            long long exponent = 0;
            number += 'e';
            if (exponentNegative) number += '-';
            for (; k < length && IsDigit(at(k)); ++k) {
                number += static_cast<char>(at(k));
                if (exponent < 100000000) exponent = exponent * 10 + (at(k) - u'0');
            }
            position += exponentNegative ? -exponent : exponent;
            i = k;
        }
    }
    if (end != nullptr) *end = i;

    double value = 0.0;
    const std::from_chars_result r =
        std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range)
        value = (significant && position > 0) ? std::numeric_limits<double>::infinity() : 0.0;
    else if (r.ec != std::errc())
        value = 0.0;
    return negative ? -value : value;
}

}  // namespace

double NuDecimalTextToDouble(const NuString& text) {
    return ReadDecimal([&text](int32_t i) { return text.GetChar(i); }, text.GetLength());
}

double NuDecimalTextToDouble(const char* text) {
    if (!text) return 0.0;
    return ReadDecimal([text](int32_t i) { return static_cast<char16_t>(static_cast<unsigned char>(text[i])); },
                       static_cast<int32_t>(std::strlen(text)));
}

bool NuReadDecimalText(const NuString& text, double& number, const NuString& unit) {
    const int32_t length = text.GetLength();
    int32_t i = 0;
    const double value = ReadDecimal([&text](int32_t k) { return text.GetChar(k); }, length, &i);
    if (i == 0 || !std::isfinite(value)) return false;
    while (i < length && IsSpace(text.GetChar(i))) ++i;
    int32_t last = length;
    while (last > i && IsSpace(text.GetChar(last - 1))) --last;
    if (last > i) {
        if (last - i != unit.GetLength()) return false;
        for (int32_t k = 0; k < unit.GetLength(); ++k) {
            char16_t a = text.GetChar(i + k);
            char16_t b = unit.GetChar(k);
            if (a >= u'A' && a <= u'Z') a = static_cast<char16_t>(a + 32);
            if (b >= u'A' && b <= u'Z') b = static_cast<char16_t>(b + 32);
            if (a != b) return false;
        }
    }
    number = value;
    return true;
}
