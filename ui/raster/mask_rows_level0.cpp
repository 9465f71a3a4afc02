// The plain per-pixel mask row: the model every other level matches.
#include "ui/raster/color_ops.h"
#include "ui/raster/mask_rows.h"

namespace nu_raster {

void MaskAlphablendRowLevel0(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept {
    NuColor c;
    std::memcpy(&c, &colour, sizeof c);
    for (int32_t i = 0; i < n; ++i)
        ShapeAt<OpAlphablend>(d + i, c, coverage[i]);
}

void MaskAlphablendCoveredRowLevel0(uint32_t* d, const uint8_t* coverage, int32_t n, uint32_t colour) noexcept {
    NuColor c;
    std::memcpy(&c, &colour, sizeof c);
    for (int32_t i = 0; i < n; ++i)
        if (coverage[i] != 0)
            ShapeAt<OpAlphablend>(d + i, c, coverage[i]);
}

} // namespace nu_raster
