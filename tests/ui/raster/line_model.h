/*
 * Gives reference versions of the line drawing for the tests to compare against. The integer line
 * clips its segment, steps along the longer axis and hands each pixel with its coverage to a
 * callback, which applies the operation. The fractional line borrows the rasterizer's sample walk
 * and spreads each sample over four pixels itself. Both check every pixel against the clip just
 * before writing.
 */
#pragma once
// The plain per-pixel forms of the integer and fractional lines: every pixel
// tested against the clip, the coverage spread divided out at every step.
// The rasterizer's line walks must leave exactly their bytes.

#include <cstdint>

#include "ui/raster/color_ops.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/integer_line.h"
#include "ui/raster/raster_target.h"

namespace line_model {

// The ends are taken by value because ClipLine shortens and reorders them.
template <class Plot>
void WalkLine(const NuRasterTarget& t, NuPoint from, NuPoint to, Plot&& plot) {
    if (!nu_raster::ClipLine(t.clipLeft, t.clipTop, t.clipRight, t.clipBottom, from, to))
        return;
    const int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y;
    const int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    // An exact diagonal counts as y-major.
    const bool xMajor = ady < adx;
    const int64_t major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const int64_t sx = dx < 0 ? -1 : (dx > 0 ? 1 : 0), sy = dy < 0 ? -1 : (dy > 0 ? 1 : 0);
    // The minor step is never 0. For a line along an axis it is set to 1 but not used, because the
    // offset stays 0.
    const int64_t minorStep = xMajor ? (sy == 0 ? 1 : sy) : (sx == 0 ? 1 : sx);
    int64_t x = from.x, y = from.y;
    // Both track the distance from the current pixel row to the line, with n = 256 * (e + major)
    // throughout. After each step e lies from -2 * major up to but not including 0, which keeps n
    // / (2 * major) between -128 and 127, so the casts to uint8_t lose nothing.
    int64_t e = -major, n = 0;
    auto put = [&](int64_t px, int64_t py, uint8_t c) {
        if (t.Inside(px, py))
            plot(int32_t(px), int32_t(py), c);
    };
    // A single point never enters the loop, so `major` is above 0 wherever it divides.
    while (xMajor ? x != to.x : y != to.y) {
        // Division truncates towards zero. For the line (0,0) to (10,3), the second step has n =
        // 3072 - 5120 = -2048, and -2048 / 20 = -102, where rounding down would give -103.
        const int64_t tt = n / (2 * major);
        const int64_t d = tt < 0 ? -tt : tt;
        put(x, y, uint8_t(255 - d));
        if (d > 0) {
            const int64_t side = tt > 0 ? minorStep : -minorStep;
            if (xMajor)
                put(x, y + side, uint8_t(d));
            else
                put(x + side, y, uint8_t(d));
        }
        n += 512 * minor;
        e += 2 * minor;
        // The line has passed the midpoint between two rows, so the pixel moves on and the offset
        // drops by one whole pixel, which changes its sign.
        if (e >= 0) {
            e -= 2 * major;
            n -= 512 * major;
            if (xMajor)
                y += minorStep;
            else
                x += minorStep;
        }
        if (xMajor)
            x += sx;
        else
            y += sy;
    }
    // Draws the last pixel, or the only one of a zero-length segment.
    put(x, y, 255);
}

template <class Op>
void Line(const NuRasterTarget& t, NuPoint from, NuPoint to, const NuColor& colour) {
    WalkLine(t, from, to, [&](int32_t x, int32_t y, uint8_t c) { nu_raster::ShapeAt<Op>(t.At(x, y), colour, c); });
}

// The weights belong, in order, to the diagonal, right, lower and own pixel. Coordinates widen to
// 64 bits before 1 is added, and the clip test comes before they are narrowed again. A weight of 0
// leaves its pixel alone.
template <class Op>
void Splat(const NuRasterTarget& t, double x, double y, const NuColor& colour) {
    const auto [ix, iy, w1, w2, w3, w4] = nu_raster::WeightsAt(x, y);
    auto put = [&](int64_t px, int64_t py, int32_t w) {
        if (w != 0 && t.Inside(px, py))
            nu_raster::ShapeAt<Op>(t.At(static_cast<int32_t>(px), static_cast<int32_t>(py)), colour,
                                   static_cast<uint8_t>(w));
    };
    put(int64_t(ix) + 1, int64_t(iy) + 1, w1);
    put(int64_t(ix) + 1, iy, w2);
    put(ix, int64_t(iy) + 1, w3);
    put(ix, iy, w4);
}

// The sample walk is the rasterizer's own; the model differs in its splat.
template <class Op>
void LineF(const NuRasterTarget& t, NuPointF start, NuPointF end, const NuColor& colour) {
    nu_raster::WalkLineF(t, start, end, [&](double x, double y) { Splat<Op>(t, x, y, colour); });
}

} // namespace line_model
