/*
 * Draws both shapes as horizontal rows cut to the target's clip. Rim pixels go through ShapeAt
 * with a coverage taken from their distance to a centre, while inner pixels go straight to
 * Op::WriteAt with an alpha formed ahead of the loops. The circle walks its own rows; the rounded
 * rectangle lays down FillBlock bands and then adds the corners row by row. The pieces of a shape
 * do not overlap, so a translucent colour is blended into a pixel only once.
 */
#pragma once
// Filled circles and filled rounded rectangles with anti-aliased rims.

#include <cmath>

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// Coverage of a pixel at offset (dx, dy) from a centre: r - distance + 1 in
// single precision, clamped to 0..1, times 255 (in double for the disc, in
// single for the rounded corners).
inline float RimShare(int32_t r, int64_t dx, int64_t dy) noexcept {
    const float dist = std::sqrt(static_cast<float>(dx * dx + dy * dy));
    float c = static_cast<float>(r) - dist;
    // The added 1 starts the fade at the radius and ends it one pixel further out. For r = 5,
    // offset (5, 0) gives 1, while (4, 4), at distance 5.66, gives 0.34 and a coverage of 87.
    c = c + 1.0f;
    if (c > 1.0f)
        c = 1.0f;
    if (c < 0.0f)
        c = 0.0f;
    return c;
}

inline uint8_t RimCoverage(int32_t r, int64_t dx, int64_t dy) noexcept {
    return static_cast<uint8_t>(static_cast<int32_t>(static_cast<double>(RimShare(r, dx, dy)) * 255.0) & 255);
}

inline uint8_t CornerCoverage(int32_t r, int64_t dx, int64_t dy) noexcept {
    return static_cast<uint8_t>(static_cast<int32_t>(RimShare(r, dx, dy) * 255.0f));
}

// A radius of 0, a negative one or one above kMaxRadius draws nothing.
template <class Op>
void FillCircle(const NuRasterTarget& t, const NuPoint& centre, int32_t radius, const NuColor& colour) noexcept {
    if (radius <= 0 || radius > kMaxRadius)
        return;
    // Widened to 64 bits so that cx - r and cx + r cannot overflow for a centre near the int32
    // limits.
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (cx - r > t.clipRight || cx + r < t.clipLeft || cy - r > t.clipBottom || cy + r < t.clipTop)
        return;
    const int64_t first = Max64(-r, t.clipTop - cy);
    const int64_t last = Min64(r, t.clipBottom - cy);
    const int32_t rr = radius * radius;
    const uint32_t full = ShapeAlpha(colour.alpha, 255);
    for (int64_t dy = first; dy <= last; ++dy) {
        const float ady = static_cast<float>(dy < 0 ? -dy : dy);
        // Measuring half a row nearer the centre keeps q positive on the outermost rows. For
        // radius 5 and dy = 5, e is 4.5, q is 4.75 and h comes out as 2.
        const double e = static_cast<double>(ady) - 0.5;
        const double q = static_cast<double>(rr) - e * e;
        const float half = std::sqrt(static_cast<float>(q)) + 0.5f;
        const int64_t h = static_cast<int64_t>(half);
        const int64_t x0 = Max64(-h, t.clipLeft - cx);
        const int64_t x1 = Min64(h, t.clipRight - cx);
        if (x0 > x1)
            continue;
        const int32_t y = static_cast<int32_t>(cy + dy);
        // On the outermost rows even pixels between the ends can lie beyond the radius: radius 5
        // at offset (1, 5) has coverage 229. These rows therefore take the distance at each pixel.
        if (dy == last || (dy == first && first < 0)) {
            for (int64_t dx = x0; dx <= x1; ++dx)
                ShapeAt<Op>(t.At(static_cast<int32_t>(cx + dx), y), colour, RimCoverage(radius, dx, dy));
            continue;
        }
        ShapeAt<Op>(t.At(static_cast<int32_t>(cx + x0), y), colour, RimCoverage(radius, x0, dy));
        uint32_t* p = t.Span(cx + x0 + 1, cx + x1 - 1, y);
        for (int64_t dx = x0 + 1; dx < x1; ++dx, ++p)
            Op::WriteAt(p, colour, full);
        // A row one pixel wide was finished by the first ShapeAt; drawing it here too would blend
        // it twice.
        if (x1 > x0)
            ShapeAt<Op>(t.At(static_cast<int32_t>(cx + x1), y), colour, RimCoverage(radius, x1, dy));
    }
}

template <class Op>
void FillBlock(const NuRasterTarget& t, int64_t left, int64_t top, int64_t right, int64_t bottom,
               const NuColor& colour) noexcept {
    left = Max64(left, t.clipLeft);
    right = Min64(right, t.clipRight);
    top = Max64(top, t.clipTop);
    bottom = Min64(bottom, t.clipBottom);
    // Only the columns need a test, since an empty row range simply skips the loop.
    // FillRoundRectangle relies on this, as its bands may be empty.
    if (left > right)
        return;
    const uint32_t a = ShapeAlpha(colour.alpha, 255);
    for (int64_t y = top; y <= bottom; ++y) {
        uint32_t* p = t.Span(left, right, y);
        for (int64_t x = left; x <= right; ++x, ++p)
            Op::WriteAt(p, colour, a);
    }
}

// A negative radius, an inverted rectangle or a clamped radius above
// kMaxRadius draws nothing.
template <class Op>
void FillRoundRectangle(const NuRasterTarget& t, const NuRect& rect, int32_t radius, const NuColor& colour) noexcept {
    if (radius < 0 || rect.right < rect.left || rect.bottom < rect.top)
        return;
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    // Half the shorter side limits the radius: a rectangle 0..9 by 0..5 has k = 2, so a radius of
    // 8 becomes 2.
    const int64_t k = Min64((right - left) / 2, (bottom - top) / 2);
    const int32_t r = radius >= k ? static_cast<int32_t>(k) : radius;
    if (r > kMaxRadius)
        return;
    if (r == 0) {
        FillBlock<Op>(t, left, top, right, bottom, colour);
        return;
    }
    // The bands stop one short of right - r and bottom - r because the right and lower corners
    // include offset 0. With 0..9 by 0..5 and r = 2, the top band covers columns 2..6 and the
    // right corner 7..9.
    FillBlock<Op>(t, left + r, top, right - r - 1, top + r - 1, colour);
    FillBlock<Op>(t, left + r, bottom - r, right - r - 1, bottom, colour);
    FillBlock<Op>(t, left, top + r, right, bottom - r - 1, colour);

    const int64_t xl = left + r, xr = right - r, yu = top + r, yl = bottom - r;
    const float r2 = static_cast<float>(r * r);
    const uint32_t full = ShapeAlpha(colour.alpha, 255);
    auto put = [&](int64_t x, int64_t y, int64_t dx, int64_t dy) {
        if (t.Inside(x, y))
            ShapeAt<Op>(t.At(static_cast<int32_t>(x), static_cast<int32_t>(y)), colour, CornerCoverage(r, dx, dy));
    };
    auto putFull = [&](int64_t x, int64_t y) {
        if (t.Inside(x, y))
            Op::WriteAt(t.At(static_cast<int32_t>(x), static_cast<int32_t>(y)), colour, full);
    };
    auto row = [&](int64_t dy, int64_t y, bool edge) {
        if (y < t.clipTop || y > t.clipBottom)
            return;
        const float e = static_cast<float>(dy < 0 ? -dy : dy) - 0.5f;
        const float q = r2 - e * e;
        // Adding 0.99 rounds the half-width nearly up, to reach faint rim pixels. For r = 5 and dy
        // = 3, w is 5 and its end pixel has coverage 43.
        const int64_t w = static_cast<int64_t>(std::sqrt(q) + 0.99f);
        // Column ranges are cut to the clip first: the pixels left out would
        // fail the per-pixel test anyway.
        auto span = [&](int64_t base, int64_t from, int64_t to, bool rim) {
            from = Max64(from, t.clipLeft - base);
            to = Min64(to, t.clipRight - base);
            for (int64_t dx = from; dx <= to; ++dx) {
                if (rim)
                    put(base + dx, y, dx, dy);
                else
                    putFull(base + dx, y);
            }
        };
        if (edge) {
            span(xl, -w, -1, true);
            span(xr, 0, w, true);
            return;
        }
        put(xl - w, y, -w, dy);
        span(xl, -w + 1, -1, false);
        span(xr, 0, w - 1, false);
        put(xr + w, y, w, dy);
    };
    row(-r, yu - r, true);
    for (int64_t dy = -r + 1; dy <= -1; ++dy)
        row(dy, yu + dy, false);
    for (int64_t dy = 0; dy <= r - 1; ++dy)
        row(dy, yl + dy, false);
    row(r, yl + r, true);
}

using FillCircleFn = void(const NuRasterTarget&, const NuPoint&, int32_t, const NuColor&);
using FillRoundRectangleFn = void(const NuRasterTarget&, const NuRect&, int32_t, const NuColor&);
// Const arrays are file-local by default; this declaration, seen before the definition, gives the
// table external linkage.
extern FillCircleFn* const kFillCircle[kColorOpCount];
extern FillRoundRectangleFn* const kFillRoundRectangle[kColorOpCount];

} // namespace nu_raster
