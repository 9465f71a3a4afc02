#include "core/color_hsv.h"

#include <cmath>

namespace {

uint8_t RoundHalfUp(float x) noexcept {
    const double d = static_cast<double>(x);
    const double f = std::floor(d);
    const double r = d - f >= 0.5 ? f + 1.0 : f;
    if (!(r > 0.0))
        return 0;
    return r >= 255.0 ? 255 : static_cast<uint8_t>(r);
}

void Put(NuColor& color, int32_t red, int32_t green, int32_t blue) noexcept {
    color.red = static_cast<uint8_t>(red);
    color.green = static_cast<uint8_t>(green);
    color.blue = static_cast<uint8_t>(blue);
}

} // namespace

void NuHSVToRGB(NuColor& color, uint8_t hue, uint8_t saturation, uint8_t value) noexcept {
    const int32_t h = hue;
    const int32_t s = saturation;
    const int32_t v = value;
    if (s == 0) {
        Put(color, v, v, v);
        return;
    }
    const int32_t q = (h * 1530) / 255;
    const int32_t sector = q >> 8;
    const int32_t f = q & 255;
    const int32_t p = ((255 - s) * (v + 1)) >> 8;
    int32_t x;
    if (sector & 1)
        x = ((255 - (((s + 1) * f) >> 8)) * (v + 1)) >> 8;
    else
        x = ((255 - (((255 - f) * (s + 1)) >> 8)) * (v + 1)) >> 8;
    switch (sector) {
    case 0: Put(color, v, x, p); break;
    case 1: Put(color, x, v, p); break;
    case 2: Put(color, p, v, x); break;
    case 3: Put(color, p, x, v); break;
    case 4: Put(color, x, p, v); break;
    default: Put(color, v, p, x); break;
    }
}

void NuHSVToRGBF(NuColor& color, float hue, float saturation, float value) noexcept {
    if (saturation == 0.0f) {
        const float grey = value * 255.0f;
        const uint8_t g = grey > 0.0f ? (grey >= 255.0f ? 255 : static_cast<uint8_t>(grey)) : 0;
        color.red = color.green = color.blue = g;
        return;
    }
    const float h6 = hue * 6.0f;
    if (!(h6 >= 0.0f) || h6 >= 6.0f)
        return;
    const int32_t i = static_cast<int32_t>(h6);
    const float f = h6 - static_cast<float>(i);
    const float V = value * 255.0f;
    const float P = (1.0f - saturation) * value * 255.0f;
    const float Q = (1.0f - f * saturation) * value * 255.0f;
    const float T = (1.0f - (1.0f - f) * saturation) * value * 255.0f;
    const uint8_t v = RoundHalfUp(V), p = RoundHalfUp(P), q = RoundHalfUp(Q), t = RoundHalfUp(T);
    switch (i) {
    case 0: Put(color, v, t, p); break;
    case 1: Put(color, q, v, p); break;
    case 2: Put(color, p, v, t); break;
    case 3: Put(color, p, q, v); break;
    case 4: Put(color, t, p, v); break;
    case 5: Put(color, v, p, q); break;
    default: break;
    }
}

void NuRGBToHSV(const NuColor& color, uint8_t& hue, uint8_t& saturation, uint8_t& value) noexcept {
    const int32_t r = color.red, g = color.green, b = color.blue;
    int32_t mx = r > g ? r : g;
    mx = mx > b ? mx : b;
    int32_t mn = r < g ? r : g;
    mn = mn < b ? mn : b;
    const int32_t d = mx - mn;
    value = static_cast<uint8_t>(mx);
    if (d == 0) {
        hue = 0;
        saturation = 0;
        return;
    }
    saturation = static_cast<uint8_t>(d * 255 / mx);
    int32_t h;
    if (r == mx)
        h = (g - b) * 255 / (6 * d);
    else if (g == mx)
        h = 85 + (b - r) * 255 / (6 * d);
    else
        h = 170 + (r - g) * 255 / (6 * d);
    hue = static_cast<uint8_t>(h & 255);
}
