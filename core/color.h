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
};
