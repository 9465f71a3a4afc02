#pragma once
// One-pixel rectangle outlines and their edge routines, for every colour
// operation (full coverage).

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// Row y from min(x0, x1) to max(x0, x1), clipped once, left to right.
template <class Op>
void HLine(const NuRasterTarget& t, int32_t x0, int32_t y, int32_t x1, const NuColor& colour) noexcept {
    if (y < t.clipTop || y > t.clipBottom)
        return;
    int32_t lo = x0 < x1 ? x0 : x1;
    int32_t hi = x0 < x1 ? x1 : x0;
    if (lo < t.clipLeft)
        lo = t.clipLeft;
    if (hi > t.clipRight)
        hi = t.clipRight;
    if (lo > hi)
        return;
    const uint32_t a = ShapeAlpha(colour.alpha, 255);
    uint32_t* p = t.Span(lo, hi, y);
    for (int32_t x = lo; x <= hi; ++x, ++p)
        Op::WriteAt(p, colour, a);
}

// Column x from min(y0, y1) to max(y0, y1), clipped once, top to bottom.
template <class Op>
void VLine(const NuRasterTarget& t, int32_t x, int32_t y0, int32_t y1, const NuColor& colour) noexcept {
    if (x < t.clipLeft || x > t.clipRight)
        return;
    int32_t lo = y0 < y1 ? y0 : y1;
    int32_t hi = y0 < y1 ? y1 : y0;
    if (lo < t.clipTop)
        lo = t.clipTop;
    if (hi > t.clipBottom)
        hi = t.clipBottom;
    if (lo > hi)
        return;
    const uint32_t a = ShapeAlpha(colour.alpha, 255);
    for (int32_t y = lo; y <= hi; ++y)
        Op::WriteAt(t.At(x, y), colour, a);
}

// Top and bottom rows, then the columns on the rows strictly between.
template <class Op>
void Rectangle(const NuRasterTarget& t, const NuRect& r, const NuColor& colour) noexcept {
    HLine<Op>(t, r.left, r.top, r.right, colour);
    HLine<Op>(t, r.left, r.bottom, r.right, colour);
    const int64_t lo = static_cast<int64_t>(r.top < r.bottom ? r.top : r.bottom) + 1;
    const int64_t hi = static_cast<int64_t>(r.top < r.bottom ? r.bottom : r.top) - 1;
    if (lo > hi)
        return;
    VLine<Op>(t, r.left, static_cast<int32_t>(lo), static_cast<int32_t>(hi), colour);
    VLine<Op>(t, r.right, static_cast<int32_t>(lo), static_cast<int32_t>(hi), colour);
}

using RectangleFn = void(const NuRasterTarget&, const NuRect&, const NuColor&);
using LineFn = void(const NuRasterTarget&, int32_t, int32_t, int32_t, const NuColor&);
extern RectangleFn* const kRectangle[kColorOpCount];
extern LineFn* const kHLine[kColorOpCount];
extern LineFn* const kVLine[kColorOpCount];

} // namespace nu_raster

// The Alphablend edges and frame under the names other callers use.
inline void NuHLineAlphablend(const NuRasterTarget& t, int32_t x0, int32_t y, int32_t x1, const NuColor& c) noexcept {
    nu_raster::HLine<nu_raster::OpAlphablend>(t, x0, y, x1, c);
}
inline void NuVLineAlphablend(const NuRasterTarget& t, int32_t x, int32_t y0, int32_t y1, const NuColor& c) noexcept {
    nu_raster::VLine<nu_raster::OpAlphablend>(t, x, y0, y1, c);
}
inline void NuRectangleAlphablend(const NuRasterTarget& t, const NuRect& r, const NuColor& c) noexcept {
    nu_raster::Rectangle<nu_raster::OpAlphablend>(t, r, c);
}
