#pragma once

#include <cstdint>

#include "core/color.h"
#include "core/string.h"
#include "io/xml_item.h"

// The number forms of style definitions: they never fail. Integers are an
// optional "-" and decimal digits up to the first other character (no
// digit: 0); reals follow the C literal; colours are RRGGBBAA when exactly
// eight characters long, else RRGGBB with alpha 255.
namespace NuStyleValues {

inline int32_t ParseDecimal(const NuString& text) noexcept {
    const int32_t length = text.GetLength();
    int32_t i = 0;
    bool negative = false;
    if (i < length && text.GetChar(i) == u'-') {
        negative = true;
        ++i;
    }
    uint32_t value = 0;  // wraps like 32-bit arithmetic
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        if (c < u'0' || c > u'9')
            break;
        value = value * 10u + static_cast<uint32_t>(c - u'0');
    }
    return static_cast<int32_t>(negative ? 0u - value : value);
}

inline int32_t ReadInteger(const NuXMLItem& item, const char* name, int32_t fallback) {
    return ParseDecimal(item.GetAttribute(NuString(name), NuString::FromInteger(fallback)));
}

inline int32_t ReadInteger(const NuXMLItem& item, const NuString& name, int32_t fallback) {
    return ParseDecimal(item.GetAttribute(name, NuString::FromInteger(fallback)));
}

inline double ReadReal(const NuXMLItem& item, const NuString& name, double fallback) {
    return item.GetAttribute(name, NuString::FromDouble(fallback, 6)).ToDouble();
}

inline double ReadReal(const NuXMLItem& item, const char* name, double fallback) {
    return ReadReal(item, NuString(name), fallback);
}

// The colour of the attribute; fallback when it is absent or empty.
inline NuColor ReadColor(const NuXMLItem& item, const char* name, const NuColor& fallback) {
    const NuString text = item.GetAttribute(NuString(name), NuString());
    return text.IsEmpty() ? fallback : NuColor::FromHexText(text);
}

}  // namespace NuStyleValues
