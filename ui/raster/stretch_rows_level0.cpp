// The plain per-pixel stretch rows: the model every other level matches.
#include "ui/raster/color_ops.h"
#include "ui/raster/stretch_blit.h"
#include "ui/raster/stretch_rows.h"

namespace nu_raster {

// Builds the rows of a stretched image pixel by pixel: the sample, horizontal and vertical rows
// blend source pixels into a buffer, and the alphablend and copy rows blit such samples onto a
// destination. Each source position comes from its own index k0 + i, not from a running sum, so
// rounding does not build up and a row split at another k0 gives the same pixels.
void StretchSampleRowLevel0(const uint32_t* pixels, int32_t width, int32_t height, float py, float s0, float step,
                            int32_t k0, int32_t n, uint32_t* out) noexcept {
    const NuRasterSource s{pixels, width, height};
    for (int32_t i = 0; i < n; ++i) {
        const float px = ClampPosition(s0 + static_cast<float>(int64_t(k0) + i) * step, width);
        StorePixel(out + i, SampleBilinear(s, px, py));
    }
}

namespace {

inline uint8_t Lerp(uint8_t a, uint8_t b, uint32_t w) noexcept {
    // The weight w runs from 0 to 255 and moves the result from a towards b: a = 0, b = 200, w =
    // 128 gives 25600 >> 8 = 100.
    return static_cast<uint8_t>((b * w + a * (255 - w)) >> 8);
}

inline void LerpInto(uint32_t* out, const uint32_t* a, const uint32_t* b, uint32_t w) noexcept {
    const NuColor p = LoadPixel(a), q = LoadPixel(b);
    StorePixel(out, NuColor{Lerp(p.blue, q.blue, w), Lerp(p.green, q.green, w), Lerp(p.red, q.red, w),
                            Lerp(p.alpha, q.alpha, w)});
}

} // namespace

void StretchHorizontalRowLevel0(const uint32_t* row, int32_t width, float s0, float step, int32_t k0, int32_t n,
                                uint32_t* out) noexcept {
    for (int32_t i = 0; i < n; ++i) {
        const float px = ClampPosition(s0 + static_cast<float>(int64_t(k0) + i) * step, width);
        int32_t ix = static_cast<int32_t>(px);
        // The right neighbour ix + 1 must exist, so width must be at least 2. At px = width - 1
        // the index steps back one and the weight becomes 255, all on the last pixel.
        if (ix >= width - 1)
            ix = width - 2;
        const int32_t wx = static_cast<int32_t>((px - static_cast<float>(ix)) * 255.0) & 255;
        LerpInto(out + i, row + ix, row + ix + 1, static_cast<uint32_t>(wx));
    }
}

void StretchVerticalRowLevel0(const uint32_t* upper, const uint32_t* lower, uint32_t wy, int32_t n,
                              uint32_t* out) noexcept {
    for (int32_t i = 0; i < n; ++i)
        LerpInto(out + i, upper + i, lower + i, wy);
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
