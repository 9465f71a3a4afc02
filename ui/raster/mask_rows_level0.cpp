// The plain per-pixel mask rows: the model every other level matches.
#include "ui/raster/color_ops.h"
#include "ui/raster/mask_rows.h"

namespace nu_raster {

namespace {

// With kCovered set, pixels of coverage 0 are neither read nor written; otherwise they go through
// ShapeAt like the rest.
template <bool kCovered>
void Rows(uint32_t* d, int64_t dStride, const uint8_t* coverage, int32_t cStride, int32_t n, int32_t rows,
          uint32_t colour) noexcept {
    NuColor c;
    // Copying the bytes keeps to the aliasing rules; NuColor must not exceed four bytes, or this
    // would read past colour.
    std::memcpy(&c, &colour, sizeof c);
    // Strides run from row start to row start, so they include the n pixels just handled.
    for (int32_t y = 0; y < rows; ++y, d += dStride, coverage += cStride)
        for (int32_t i = 0; i < n; ++i)
            if (!kCovered || coverage[i] != 0)
                ShapeAt<OpAlphablend>(d + i, c, coverage[i]);
}

} // namespace

void MaskAlphablendRowsLevel0(uint32_t* d, int64_t dStride, const uint8_t* coverage, int32_t cStride, int32_t n,
                              int32_t rows, uint32_t colour) noexcept {
    Rows<false>(d, dStride, coverage, cStride, n, rows, colour);
}

void MaskAlphablendCoveredRowsLevel0(uint32_t* d, int64_t dStride, const uint8_t* coverage, int32_t cStride,
                                     int32_t n, int32_t rows, uint32_t colour) noexcept {
    Rows<true>(d, dStride, coverage, cStride, n, rows, colour);
}

} // namespace nu_raster
