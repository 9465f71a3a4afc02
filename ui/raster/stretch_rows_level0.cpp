// The plain per-pixel stretch rows: the model every other level matches.
#include "ui/raster/color_ops.h"
#include "ui/raster/stretch_blit.h"
#include "ui/raster/stretch_rows.h"

namespace nu_raster {

void StretchSampleRowLevel0(const uint32_t* pixels, int32_t width, int32_t height, float py, float s0, float step,
                            int32_t k0, int32_t n, uint32_t* out) noexcept {
    const NuRasterSource s{pixels, width, height};
    for (int32_t i = 0; i < n; ++i) {
        const float px = ClampPosition(s0 + static_cast<float>(int64_t(k0) + i) * step, width);
        StorePixel(out + i, SampleBilinear(s, px, py));
    }
}

void StretchAlphablendRowLevel0(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept {
    for (int32_t i = 0; i < n; ++i) {
        NuColor c = LoadPixel(samples + i);
        BlitAt<OpAlphablend>(d + i, static_cast<uint8_t>(g), c);
    }
}

void StretchCopyRowLevel0(uint32_t* d, const uint32_t* samples, int32_t n, uint32_t g) noexcept {
    for (int32_t i = 0; i < n; ++i) {
        NuColor c = LoadPixel(samples + i);
        BlitAt<OpCopy>(d + i, static_cast<uint8_t>(g), c);
    }
}

} // namespace nu_raster
