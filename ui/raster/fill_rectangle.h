#pragma once
// Filled rectangles at full coverage, for every colour operation.

#include <cstring>
#include <type_traits>

#include "primitives/dispatch/cpu_level.h"
#include "ui/raster/color_ops.h"
#include "ui/raster/fill_rows.h"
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
    // The alpha blend goes through the level's fill rows; level 0 keeps the
    // plain loop below, the model of the others.
    if (std::is_same<Op, OpAlphablend>::value && NuSPCPULevel() > 0) {
        NuColor c = colour;
        c.alpha = static_cast<uint8_t>(a);
        uint32_t word = 0;
        std::memcpy(&word, &c, sizeof word);
        // The checking builds see the last row inside the clip, as the first.
        static_cast<void>(t.Span(r.left, r.right, r.bottom));
        FillAlphablendRowsInUse()(t.Span(r.left, r.right, r.top), t.width, r.right - r.left + 1,
                                  r.bottom - r.top + 1, word);
        return;
    }
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        uint32_t* p = t.Span(r.left, r.right, y);
        for (int32_t x = r.left; x <= r.right; ++x, ++p)
            Op::WriteAt(p, colour, a);
    }
}

} // namespace nu_raster
