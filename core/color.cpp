#include "core/color.h"

#include "core/string.h"

NuColor NuColor::FromHexText(const NuString& text) {
    const int32_t length = text.GetLength();
    int32_t i = 0;
    bool negative = false;
    if (i < length && text.GetChar(i) == u'-') {
        negative = true;
        ++i;
    }
    uint64_t v = 0;  // wraps like 64-bit arithmetic beyond 16 digits
    for (; i < length; ++i) {
        const char16_t c = text.GetChar(i);
        uint32_t digit;
        if (c >= u'0' && c <= u'9') digit = c - u'0';
        else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
        else break;
        v = (v << 4) | digit;
    }
    if (negative) v = 0 - v;

    NuColor color;
    if (length == 8) {
        color.blue = static_cast<uint8_t>(v >> 8);
        color.green = static_cast<uint8_t>(v >> 16);
        color.red = static_cast<uint8_t>(v >> 24);
        color.alpha = static_cast<uint8_t>(v);
    } else {
        color.blue = static_cast<uint8_t>(v);
        color.green = static_cast<uint8_t>(v >> 8);
        color.red = static_cast<uint8_t>(v >> 16);
        color.alpha = 255;
    }
    return color;
}

NuString NuColor::ToHexString() const {
    const uint32_t packed = (uint32_t(red) << 24) | (uint32_t(green) << 16) | (uint32_t(blue) << 8) | uint32_t(alpha);
    return NuString::FromUnsigned(packed, 16, 8);
}
