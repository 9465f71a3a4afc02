#pragma once
// Filled rectangles at full coverage, for every colour operation.

#include <type_traits>

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"
#include "ui/raster/stretch_rows.h"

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
    // Columns a few pixels wide (a graph's bars) are quicker pixel by pixel
    // than through a row call each row.
    if (std::is_same<Op, OpAlphablend>::value && int64_t(r.right) - r.left >= 3) {
        // A run of the colour with alpha a blits through the level's
        // alpha-blend row at global alpha 255, which keeps a as it is.
        constexpr int32_t kRun = 256;
        uint32_t run[kRun];
        const int64_t width = int64_t(r.right) - r.left + 1;
        const int32_t filled = static_cast<int32_t>(Min64(kRun, width));
        NuColor c = colour;
        c.alpha = static_cast<uint8_t>(a);
        for (int32_t i = 0; i < filled; ++i)
            StorePixel(run + i, c);
        StretchWriteRowFn* const write = StretchRowsInUse().alphablendRow;
        for (int32_t y = r.top; y <= r.bottom; ++y) {
            uint32_t* p = t.Span(r.left, r.right, y);
            for (int64_t x = 0; x < width; x += kRun)
                write(p + x, run, static_cast<int32_t>(Min64(kRun, width - x)), 255);
        }
        return;
    }
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint32_t* p = t.Span(r.left, r.right, y);
        for (int32_t x = r.left; x <= r.right; ++x, ++p)
            Op::WriteAt(p, colour, a);
    }
}

} // namespace nu_raster
