// The plain per-pixel fill rows: the model every other level matches.
#include "ui/raster/color_ops.h"
#include "ui/raster/fill_rows.h"

namespace nu_raster {

void FillAlphablendRowsLevel0(uint32_t* d, int64_t stride, int32_t n, int32_t rows, uint32_t colour) noexcept {
    NuColor c;
    std::memcpy(&c, &colour, sizeof c);
    for (int32_t y = 0; y < rows; ++y, d += stride)
        for (int32_t i = 0; i < n; ++i)
            OpAlphablend::WriteAt(d + i, c, c.alpha);
}

} // namespace nu_raster
