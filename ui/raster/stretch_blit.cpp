/*
 * Holds the bilinear sample taken one pixel at a time, which the stretches use when source and
 * target overlap and StretchBltV uses throughout, and StretchSamples, which gathers a frame's
 * unblended samples through ForEachSampleRun. The tables at the end select a stretch by colour
 * operation.
 */
#include "ui/raster/stretch_blit.h"

#include <cstring>

namespace nu_raster {

namespace {

// The weights add up to 255 but the shift divides by 256, so equal inputs lose a little: 100 and
// 100 give 25500 >> 8 = 99.
inline uint8_t Lerp(uint8_t a, uint8_t b, int32_t w) noexcept {
    return static_cast<uint8_t>((b * w + a * (255 - w)) >> 8);
}

inline NuColor LerpPixel(const NuColor& a, const NuColor& b, int32_t w) noexcept {
    return NuColor{Lerp(a.blue, b.blue, w), Lerp(a.green, b.green, w), Lerp(a.red, b.red, w),
                   Lerp(a.alpha, b.alpha, w)};
}

} // namespace

NuColor SampleBilinear(const NuRasterSource& s, float x, float y) noexcept {
    int32_t ix = static_cast<int32_t>(x);
    int32_t iy = static_cast<int32_t>(y);
    // Stepping back to width - 2 keeps ix + 1 inside the row. With width 4 and x = 3, ix is 2, fx
    // is 1 and weight 255 selects pixel 3.
    if (ix < 0)
        ix = 0;
    else if (s.width >= 2 && ix >= s.width - 1)
        ix = s.width - 2;
    if (iy < 0)
        iy = 0;
    else if (s.height >= 2 && iy >= s.height - 1)
        iy = s.height - 2;
    const float fx = x - static_cast<float>(ix);
    const float fy = y - static_cast<float>(iy);
    const int32_t wx = static_cast<int32_t>(fx * 255.0) & 255;
    const int32_t wy = static_cast<int32_t>(fy * 255.0) & 255;
    const NuColor p00 = LoadPixel(s.At(ix, iy));
    const NuColor first = s.width >= 2 ? LerpPixel(p00, LoadPixel(s.At(ix + 1, iy)), wx) : p00;
    NuColor second = p00;
    if (s.height >= 2) {
        const NuColor p01 = LoadPixel(s.At(ix, iy + 1));
        second = s.width >= 2 ? LerpPixel(p01, LoadPixel(s.At(ix + 1, iy + 1)), wx) : p01;
    }
    return LerpPixel(first, second, wy);
}

// The buffer must hold width times height pixels of the frame. Runs arrive in columns, not whole
// rows, so each is placed by its own x and y.
void StretchSamples(const NuRasterSource& s, const ScaledAxis& ax, const ScaledAxis& ay, uint32_t* out) noexcept {
    const int64_t width = ax.hi - ax.lo + 1;
    ForEachSampleRun(
        s, ax, ay.lo, ay.hi,
        [&](int64_t y) { return ClampPosition(ay.s0 + static_cast<float>(y - ay.lo) * ay.step, s.height); },
        [&](int64_t x, int64_t y, const uint32_t* samples, int32_t n) {
            std::memcpy(out + (y - ay.lo) * width + (x - ax.lo), samples, static_cast<size_t>(n) * sizeof(uint32_t));
        });
}

StretchBltFn* const kStretchBlt[kColorOpCount] = NU_RASTER_OP_TABLE(StretchBlt);
StretchBltHFn* const kStretchBltH[kColorOpCount] = NU_RASTER_OP_TABLE(StretchBltH);
StretchBltVFn* const kStretchBltV[kColorOpCount] = NU_RASTER_OP_TABLE(StretchBltV);

} // namespace nu_raster
