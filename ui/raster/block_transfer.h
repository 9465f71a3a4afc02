#pragma once
// Block transfer of a source area onto the target through a colour
// operation with a global alpha, and the plain copy.

#include <cstring>
#include <type_traits>

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"
#include "ui/raster/stretch_rows.h"

namespace nu_raster {

// Clips the destination rectangle against the target's clip and the source;
// false when nothing is left. Sums use 64 bits, so any caller values are safe.
inline bool ClipBlock(const NuRasterTarget& t, NuRect& r, const NuRasterSource& s, int64_t& sx, int64_t& sy) noexcept {
    if (r.left > r.right || r.top > r.bottom || s.width < 1 || s.height < 1)
        return false;
    const NuClippedBlock b =
        NuClipBlock(NuRect{t.clipLeft, t.clipTop, t.clipRight, t.clipBottom}, s.width, s.height, r, sx, sy);
    if (b.IsEmpty())
        return false;
    r = b.ToRect();
    return true;
}

// The rectangle is narrowed in place; only the colour's alpha is read.
template <class Op>
void BitBlt(const NuRasterTarget& t, NuRect& r, const NuRasterSource& s, int32_t sourceX, int32_t sourceY,
            const NuColor& colour) noexcept {
    int64_t sx = sourceX, sy = sourceY;
    if (!ClipBlock(t, r, s, sx, sy))
        return;
    const uint8_t g = colour.alpha;
    // The alpha blend and the copy take the level's row kernels.
    if constexpr (std::is_same<Op, OpAlphablend>::value || std::is_same<Op, OpCopy>::value) {
        const StretchRowKernels& k = StretchRowsInUse();
        StretchWriteRowFn* const write = std::is_same<Op, OpCopy>::value ? k.copyRow : k.alphablendRow;
        const int32_t n = r.right - r.left + 1;
        for (int32_t y = r.top; y <= r.bottom; ++y, ++sy) {
            const uint32_t* src = s.At(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            uint32_t* d = t.Span(r.left, r.right, y);
            if (!Overlapping(src, n, d, n)) {
                write(d, src, n, g);
                continue;
            }
            for (int32_t x = r.left; x <= r.right; ++x, ++src, ++d) {
                NuColor copy = LoadPixel(src);
                BlitAt<Op>(d, g, copy);
            }
        }
        return;
    }
    for (int32_t y = r.top; y <= r.bottom; ++y, ++sy) {
        const uint32_t* src = s.At(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        uint32_t* d = t.Span(r.left, r.right, y);
        for (int32_t x = r.left; x <= r.right; ++x, ++src, ++d) {
            NuColor copy = LoadPixel(src);
            BlitAt<Op>(d, g, copy);
        }
    }
}

// The whole source pixels, all four bytes, with no operation.
inline void CopyRect(const NuRasterTarget& t, NuRect& r, const NuRasterSource& s, int32_t sourceX,
                     int32_t sourceY) noexcept {
    int64_t sx = sourceX, sy = sourceY;
    if (!ClipBlock(t, r, s, sx, sy))
        return;
    for (int32_t y = r.top; y <= r.bottom; ++y, ++sy) {
        const uint32_t* src = s.At(static_cast<int32_t>(sx), static_cast<int32_t>(sy));
        std::memcpy(t.Span(r.left, r.right, y), src, static_cast<size_t>(r.right - r.left + 1) * sizeof(uint32_t));
    }
}

using BitBltFn = void(const NuRasterTarget&, NuRect&, const NuRasterSource&, int32_t, int32_t, const NuColor&);
extern BitBltFn* const kBitBlt[kColorOpCount];

} // namespace nu_raster
