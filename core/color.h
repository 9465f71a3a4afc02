#pragma once

#include <cstdint>

class NuString;

// A colour laid out like a 32-bit bitmap pixel: blue, green, red, alpha.
struct NuColor {
    uint8_t blue;
    uint8_t green;
    uint8_t red;
    uint8_t alpha;

    // Reads the hexadecimal colour text: exactly eight characters are
    // RRGGBBAA, any other length RRGGBB with alpha 255.
    static NuColor FromHexText(const NuString& text);
    // Eight hexadecimal digits: red, green, blue and alpha, two each.
    NuString ToHexString() const;
    // The 32-bit pixel word of the colour (alpha in the top byte).
    uint32_t ToPixel() const noexcept {
        return uint32_t(blue) | uint32_t(green) << 8 | uint32_t(red) << 16 | uint32_t(alpha) << 24;
    }
};
