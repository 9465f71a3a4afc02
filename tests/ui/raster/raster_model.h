/*
 * Works out what a colour operation does to one pixel, in integer arithmetic on channels from 0 to
 * 255. Shape and Blit are the entry points: they reduce coverage or a global alpha to one
 * effective alpha and pass it to Apply, which changes the destination in place. Shifts and integer
 * divisions drop the remainder, and the tests compare exact bytes, so reordering a formula can
 * break them.
 */
#pragma once
// The plain per-pixel model of the colour operations: one switch over the
// operation, channel by channel. The raster tests compare every instance
// with it and the benchmarks run it as their baseline.

#include <algorithm>
#include <cstdint>

#include "core/color.h"
#include "core/color_hsv.h"

namespace raster_model {

// The weights add up to 255 but the shift divides by 256, so even the extremes lose a step:
// Blend(200, d, 255) is 51000 >> 8 = 199.
inline int Blend(int x, int d, int a) { return (x * a + d * (255 - a)) >> 8; }

// The hue circle has 256 steps, with red at 0, green at 85 and blue at 170; greys give 0. The last
// line wraps negative results: Hue(255, 0, 128) is -32640 / 1530 = -21, which becomes 235.
inline int Hue(int r, int g, int b) {
    const int mx = std::max({r, g, b});
    const int mn = std::min({r, g, b});
    if (mx == mn)
        return 0;
    const int dd = 6 * (mx - mn);
    int h;
    if (r == mx)
        h = (g - b) * 255 / dd;
    else if (g == mx)
        h = (b - r) * 255 / dd + 85;
    else
        h = (r - g) * 255 / dd + 170;
    return ((h % 256) + 256) % 256;
}

// Applies operation op with effective alpha a to destination d, colour or
// source-pixel channels s.
inline void Apply(int op, NuColor& dst, const NuColor& src, int a) {
    uint8_t* d[3] = {&dst.blue, &dst.green, &dst.red};
    const int s[3] = {src.blue, src.green, src.red};
    switch (op) {
    case 1:
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(Blend(s[i], *d[i], a));
        break;
    case 2:
        // With d + 1 a destination of 255 yields s itself: (256 * s) >> 8.
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(Blend(((*d[i] + 1) * s[i]) >> 8, *d[i], a));
        break;
    case 3:
        dst = NuColor{src.blue, src.green, src.red, uint8_t(a)};
        break;
    case 4:
        // An empty destination has no colour to mix with, so it takes the source whole. Otherwise
        // the alphas add up, capped at 255.
        if (dst.alpha == 0) {
            dst = NuColor{src.blue, src.green, src.red, uint8_t(a)};
        } else {
            for (int i = 0; i < 3; ++i)
                *d[i] = uint8_t(Blend(s[i], *d[i], a));
            dst.alpha = uint8_t(std::min(dst.alpha + a, 255));
        }
        break;
    case 5: {
        const int v = std::max({int(dst.red), int(dst.green), int(dst.blue)});
        const int mn = std::min({int(dst.red), int(dst.green), int(dst.blue)});
        // v equals mn for black too, so the division never meets v = 0.
        const int sat = v == mn ? 0 : (v - mn) * 255 / v;
        NuColor r{};
        NuHSVToRGB(r, uint8_t(Hue(src.red, src.green, src.blue)), uint8_t(sat), uint8_t(v));
        const int rs[3] = {r.blue, r.green, r.red};
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(Blend(rs[i], *d[i], a));
        break;
    }
    case 6:
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(Blend(255 - *d[i], *d[i], a));
        break;
    case 7:
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(std::min(*d[i] + (((s[i] + 1) * a) >> 8), 255));
        break;
    case 8:
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(std::max(*d[i] - (((s[i] + 1) * a) >> 8), 0));
        break;
    case 9:
    case 10: {
        const int cmax = std::max({s[0], s[1], s[2]});
        const int dmax = std::max({int(*d[0]), int(*d[1]), int(*d[2])});
        int v;
        if (op == 9)
            v = std::min(dmax + (((cmax + 1) * a) >> 8), 255);
        else
            v = std::max(dmax - (((256 - cmax) * a) >> 8), 0);
        // Scaling by v / dmax keeps the channels' proportions: 100, 50, 0 with v = 200 becomes
        // 200, 100, 0. Black has none and turns into grey v.
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(dmax == 0 ? v : *d[i] * v / dmax);
        break;
    }
    case 11:
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t(Blend(std::max(s[i] - *d[i], 0), *d[i], a));
        break;
    case 12:
    case 13:
        for (int i = 0; i < 3; ++i) {
            // 255 is the neutral factor. Operation 12 rises from it at s = 255 to 4335, 17 times
            // the contrast, at s = 0; operation 13 falls to 0, a flat 127.
            const int factor = op == 12 ? 4335 - 16 * s[i] : s[i];
            const int v = std::clamp(127 + (*d[i] - 127) * factor / 255, 0, 255);
            *d[i] = uint8_t(Blend(v, *d[i], a));
        }
        break;
    case 14:
        for (int i = 0; i < 3; ++i) {
            // t = 255 is handled apart, as 255 - t would divide by zero.
            const int t = ((s[i] + 1) * a) >> 8;
            *d[i] = uint8_t(t == 255 ? 255 : std::min(*d[i] * 255 / (255 - t), 255));
        }
        break;
    case 15:
        for (int i = 0; i < 3; ++i) {
            const int t = ((256 - s[i]) * a) >> 8;
            *d[i] = uint8_t(t == 255 ? 0 : std::clamp((*d[i] - t) * 255 / (255 - t), 0, 255));
        }
        break;
    case 16:
        for (int i = 0; i < 3; ++i)
            *d[i] = uint8_t((*d[i] + s[i]) & 255);
        break;
    default:
        break;
    }
}

inline void Shape(int op, const NuColor& colour, NuColor& d, int coverage) {
    Apply(op, d, colour, ((colour.alpha + 1) * coverage) >> 8);
}

inline void Blit(int op, int globalAlpha, NuColor& d, NuColor source) {
    // source is a copy, so the caller's pixel keeps its alpha. A source alpha of 255 passes
    // globalAlpha through unchanged.
    source.alpha = uint8_t((globalAlpha * (source.alpha + 1)) >> 8);
    Apply(op, d, source, source.alpha);
}

} // namespace raster_model
