#pragma once
// Hue, saturation and value conversions of colours.

#include <cstdint>

#include "core/color.h"

// Integer form: writes blue, green and red from 8-bit hue, saturation and
// value; alpha is left as it is.
void NuHSVToRGB(NuColor& color, uint8_t hue, uint8_t saturation, uint8_t value) noexcept;

// Float form (0 to 1 each): writes blue, green and red, alpha left as it is.
// A hue of 1 or more writes no channel.
void NuHSVToRGBF(NuColor& color, float hue, float saturation, float value) noexcept;

// 8-bit hue, saturation and value of a colour (alpha ignored).
void NuRGBToHSV(const NuColor& color, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept;
