#pragma once
// Filled rectangles at full coverage, for every colour operation.

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// Clamps r to the clip rectangle and leaves the clamped bounds in it, then
// writes every pixel of it, right column and bottom row included.
template <class Op>
void FillRectangle(const NuRasterTarget& t, NuRect& r, const NuColor& colour) noexcept {
    r.left = r.left > t.clipLeft ? r.left : t.clipLeft;
    r.top = r.top > t.clipTop ? r.top : t.clipTop;
    r.right = r.right < t.clipRight ? r.right : t.clipRight;
    r.bottom = r.bottom < t.clipBottom ? r.bottom : t.clipBottom;
    if (r.top > r.bottom || r.left > r.right)
        return;
    const uint32_t a = ShapeAlpha(colour.alpha, 255);
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint32_t* p = t.Span(r.left, r.right, y);
        for (int32_t x = r.left; x <= r.right; ++x, ++p)
            Op::WriteAt(p, colour, a);
    }
}

} // namespace nu_raster
