#pragma once

#include <cstdint>

// Scale factors of the stored sample formats (single precision). The 8-bit
// centre is 127, and 16 and 24 bits divide by the largest positive value.
constexpr float kNuScale8Bit = 0.007874016f;      // 1/127
constexpr float kNuScale16Bit = 3.0518509e-05f;   // 1/32767
constexpr float kNuScale24Bit = 1.1920930e-07f;   // 1/8388607
constexpr float kNuScale32Bit = 4.656613e-10f;    // 2^-31, one channel
constexpr double kNuScale32BitDouble = 4.6566132e-10;  // two or more channels

// The Catmull-Rom cubic through a, b, c, d at t (0 at b, 1 at c), in double.
inline double NuCatmullRom(double a, double b, double c, double d, double t) noexcept
{
    return b + t * ((c - a) / 2 + t * (2 * c + a - (5 * b + d) / 2 + t * (3 * (b - c) - a + d) / 2));
}
