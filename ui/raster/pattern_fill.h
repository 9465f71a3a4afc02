#pragma once
// Pattern fills: a tile of a source bitmap repeated from an origin over a
// rectangle, every tile pixel a blit-flavour paint with the call's alpha.

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

namespace nu_raster {

// Clips r in place. A tile that does not lie inside the source, or is
// empty, draws nothing. The tile's top-left pixel lies on (x0, y0).
template <class Op>
void PatBlt(const NuRasterTarget& t, NuRect& r, const NuRasterSource& s, const NuRect& tile, uint8_t alpha,
            int32_t x0, int32_t y0) noexcept {
    r.left = r.left > t.clipLeft ? r.left : t.clipLeft;
    r.top = r.top > t.clipTop ? r.top : t.clipTop;
    r.right = r.right < t.clipRight ? r.right : t.clipRight;
    r.bottom = r.bottom < t.clipBottom ? r.bottom : t.clipBottom;
    if (tile.left < 0 || tile.top < 0 || tile.right >= s.width || tile.bottom >= s.height ||
        tile.right < tile.left || tile.bottom < tile.top)
        return;
    if (r.top > r.bottom || r.left > r.right)
        return;
    const int64_t w = int64_t(tile.right) - tile.left + 1;
    const int64_t h = int64_t(tile.bottom) - tile.top + 1;
    // Exact remainders in 64 bits, so a far origin still gives a phase
    // inside the tile.
    const int64_t px = ((int64_t(r.left) - x0) % w + w) % w;
    const int64_t py = ((int64_t(r.top) - y0) % h + h) % h;
    int32_t sy = tile.top + int32_t(py);
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        if (sy > tile.bottom)
            sy = tile.top;
        const uint32_t* rowStart = s.At(tile.left, sy);
        const uint32_t* rowEnd = s.At(tile.right, sy);
        const uint32_t* q = rowStart + px;
        uint32_t* p = t.Span(r.left, r.right, y);
        for (int32_t x = r.left; x <= r.right; ++x, ++p) {
            NuColor paint = LoadPixel(q);
            BlitAt<Op>(p, alpha, paint);
            q = q == rowEnd ? rowStart : q + 1;
        }
        ++sy;
    }
}

} // namespace nu_raster
