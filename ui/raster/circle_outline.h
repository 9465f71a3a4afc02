#pragma once
// Anti-aliased circle and rounded-rectangle outlines: one octant of a circle
// walked column by column and mirrored, the two pixels straddling the exact
// arc sharing a coverage of 255.

#include <cmath>

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// Step values of column offset i, in single precision.
struct ArcStep {
    int32_t n; // row offset of the first pixel beyond the arc
    uint8_t c; // coverage of that outer pixel
};

inline ArcStep ArcStepAt(int32_t rr, int32_t i) noexcept {
    const float s = std::sqrt(static_cast<float>(rr - i * i));
    const float s1 = s + 1.0f;
    const int32_t n = static_cast<int32_t>(s1);
    const float f = std::fabs(static_cast<float>(n) - s);
    const float prod = 255.0f * f;
    const float cov = 255.0f - prod;
    return ArcStep{n, static_cast<uint8_t>(static_cast<int32_t>(cov) & 255)};
}

template <class Op>
inline void PutTested(const NuRasterTarget& t, int64_t x, int64_t y, const NuColor& colour, uint8_t coverage) noexcept {
    if (t.Inside(x, y))
        ShapeAt<Op>(t.At(static_cast<int32_t>(x), static_cast<int32_t>(y)), colour, coverage);
}

// The arcs about the four centres (xl, yu), (xr, yu), (xl, yl), (xr, yl);
// r is 1 to kMaxRadius. Every pixel is tested against the clip.
template <class Op>
void ArcWalk(const NuRasterTarget& t, int64_t xl, int64_t xr, int64_t yu, int64_t yl, int32_t r,
             const NuColor& colour) noexcept {
    const int32_t rr = r * r;
    int32_t i = 1;
    ArcStep st = ArcStepAt(rr, i);
    auto outer8 = [&](int64_t n, uint8_t c) {
        PutTested<Op>(t, xr + i, yl + n, colour, c);
        PutTested<Op>(t, xr + i, yu - n, colour, c);
        PutTested<Op>(t, xl - i, yl + n, colour, c);
        PutTested<Op>(t, xl - i, yu - n, colour, c);
        PutTested<Op>(t, xr + n, yl + i, colour, c);
        PutTested<Op>(t, xr + n, yu - i, colour, c);
        PutTested<Op>(t, xl - n, yl + i, colour, c);
        PutTested<Op>(t, xl - n, yu - i, colour, c);
    };
    while (st.n > i + 1) {
        outer8(st.n, st.c);
        outer8(st.n - 1, static_cast<uint8_t>(255 - st.c));
        ++i;
        st = ArcStepAt(rr, i);
    }
    const int64_t n = st.n;
    PutTested<Op>(t, xr + i, yl + n, colour, st.c);
    PutTested<Op>(t, xr + i, yu - n, colour, st.c);
    PutTested<Op>(t, xl - i, yl + n, colour, st.c);
    PutTested<Op>(t, xl - i, yu - n, colour, st.c);
    if (n - 1 >= i) {
        PutTested<Op>(t, xr + n, yl + i, colour, st.c);
        PutTested<Op>(t, xr + n, yu - i, colour, st.c);
        PutTested<Op>(t, xl - n, yl + i, colour, st.c);
        PutTested<Op>(t, xl - n, yu - i, colour, st.c);
        const uint8_t inner = static_cast<uint8_t>(255 - st.c);
        PutTested<Op>(t, xr + i, yl + n - 1, colour, inner);
        PutTested<Op>(t, xr + i, yu - n + 1, colour, inner);
        PutTested<Op>(t, xl - i, yl + n - 1, colour, inner);
        PutTested<Op>(t, xl - i, yu - n + 1, colour, inner);
    }
}

// A negative radius or one above kMaxRadius draws nothing.
template <class Op>
void Circle(const NuRasterTarget& t, const NuPoint& centre, int32_t radius, const NuColor& colour) noexcept {
    if (radius < 0 || radius > kMaxRadius)
        return;
    const int64_t cx = centre.x, cy = centre.y, r = radius;
    if (cx - r > t.clipRight || cx + r < t.clipLeft || cy - r > t.clipBottom || cy + r < t.clipTop)
        return;
    PutTested<Op>(t, cx, cy + r, colour, 255);
    PutTested<Op>(t, cx, cy - r, colour, 255);
    PutTested<Op>(t, cx + r, cy, colour, 255);
    PutTested<Op>(t, cx - r, cy, colour, 255);
    if (radius >= 1)
        ArcWalk<Op>(t, cx, cx, cy, cy, radius, colour);
}

// Sides at full coverage from one corner centre to the other, then the arcs.
// A negative radius, an inverted rectangle or a clamped radius above
// kMaxRadius draws nothing.
template <class Op>
void RoundRectangle(const NuRasterTarget& t, const NuRect& rect, int32_t radius, const NuColor& colour) noexcept {
    if (radius < 0 || rect.right < rect.left || rect.bottom < rect.top)
        return;
    const int64_t left = rect.left, top = rect.top, right = rect.right, bottom = rect.bottom;
    const int64_t k = Min64((right - left) / 2, (bottom - top) / 2);
    const int32_t r = radius >= k ? static_cast<int32_t>(k) : radius;
    if (r > kMaxRadius)
        return;
    const int64_t xl = left + r, xr = right - r, yu = top + r, yl = bottom - r;
    const int64_t L = t.clipLeft, T = t.clipTop, R = t.clipRight, B = t.clipBottom;
    const uint32_t a = ShapeAlpha(colour.alpha, 255);
    const int64_t x0 = Max64(xl, L), x1 = Min64(xr - 1, R);
    if (top >= T && top <= B)
        for (int64_t x = x0; x <= x1; ++x)
            Op::WriteAt(t.At(static_cast<int32_t>(x), rect.top), colour, a);
    if (bottom >= T && bottom <= B)
        for (int64_t x = x0; x <= x1; ++x)
            Op::WriteAt(t.At(static_cast<int32_t>(x), rect.bottom), colour, a);
    const int64_t y0 = Max64(yu, T), y1 = Min64(yl - 1, B);
    if (left >= L && left <= R)
        for (int64_t y = y0; y <= y1; ++y)
            Op::WriteAt(t.At(rect.left, static_cast<int32_t>(y)), colour, a);
    if (right >= L && right <= R)
        for (int64_t y = y0; y <= y1; ++y)
            Op::WriteAt(t.At(rect.right, static_cast<int32_t>(y)), colour, a);
    PutTested<Op>(t, xr, bottom, colour, 255);
    PutTested<Op>(t, xr, top, colour, 255);
    PutTested<Op>(t, right, yl, colour, 255);
    PutTested<Op>(t, left, yl, colour, 255);
    if (r >= 1)
        ArcWalk<Op>(t, xl, xr, yu, yl, r, colour);
}

using CircleFn = void(const NuRasterTarget&, const NuPoint&, int32_t, const NuColor&);
using RoundRectangleFn = void(const NuRasterTarget&, const NuRect&, int32_t, const NuColor&);
extern CircleFn* const kCircle[kColorOpCount];
extern RoundRectangleFn* const kRoundRectangle[kColorOpCount];

} // namespace nu_raster
