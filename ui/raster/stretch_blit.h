#pragma once
// Stretch blits with bilinear sampling: both axes scaled, or one scaled and
// the other repeating source rows (columns) as a pattern.

#include <cmath>
#include <type_traits>

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"
#include "ui/raster/stretch_rows.h"

namespace nu_raster {

// Bilinear sample at (x, y), 0 <= x <= width - 1, 0 <= y <= height - 1.
// Each pass scales by 255/256, so opaque white comes out 253 (254 from a
// 1 x 1 source).
NuColor SampleBilinear(const NuRasterSource& s, float x, float y) noexcept;

// One scaled axis of the both-axes frame: destination lo..hi against clip
// cLo..cHi, source range s0..s1 of a source `size` long. False when empty.
struct ScaledAxis {
    int64_t lo, hi;
    float s0, step;
};

inline bool ClipScaledAxis(int64_t lo, int64_t hi, float s0, float s1, int64_t cLo, int64_t cHi, int32_t size,
                           ScaledAxis& out) noexcept {
    const float step = hi == lo ? 0.0f : (s1 - s0) / static_cast<float>(hi - lo);
    const float inv = step == 0.0f ? 0.0f : 1.0f / step;
    if (lo < cLo) {
        s0 += static_cast<float>(cLo - lo) * step;
        lo = cLo;
    }
    if (s0 < 0.0f) {
        lo -= TruncSat(inv * s0);
        s0 = 0.0f;
    }
    if (hi > cHi) {
        s1 -= static_cast<float>(hi - cHi) * step;
        hi = cHi;
    }
    if (s1 >= static_cast<float>(size))
        hi = lo + TruncSat((static_cast<float>(size - 1) - s0) * inv);
    // Rounding (or a caller's inverted or overlong range) must not take a
    // frame outside the clip.
    if (hi > cHi)
        hi = cHi;
    if (hi < lo)
        return false;
    out = ScaledAxis{lo, hi, s0, step};
    return true;
}

inline float ClampPosition(float p, int32_t size) noexcept {
    const float last = static_cast<float>(size - 1);
    if (!(p >= 0.0f))
        return 0.0f;
    return p > last ? last : p;
}

template <class Op>
inline void WriteSample(const NuRasterTarget& t, int32_t x, int32_t y, NuColor sample, uint8_t g) noexcept {
    BlitAt<Op>(t.At(x, y), g, sample);
}

inline bool Finite(float a, float b, float c, float d) noexcept {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

// The pixels a both-axes stretch writes: false when it writes none. The
// samples depend only on each axis's s0, step and length, never on where
// the frame lies.
inline bool StretchFrame(const NuRasterTarget& t, const NuRect& r, const NuRasterSource& s, float sx0, float sy0,
                         float sx1, float sy1, ScaledAxis& ax, ScaledAxis& ay) noexcept {
    if (r.left > r.right || r.top > r.bottom || !(sx0 <= sx1) || !(sy0 <= sy1) || !Finite(sx0, sy0, sx1, sy1) ||
        s.width < 1 || s.height < 1)
        return false;
    if (!ClipScaledAxis(r.left, r.right, sx0, sx1, t.clipLeft, t.clipRight, s.width, ax) ||
        !ClipScaledAxis(r.top, r.bottom, sy0, sy1, t.clipTop, t.clipBottom, s.height, ay))
        return false;
    return ax.lo >= t.clipLeft && ay.lo >= t.clipTop;
}

// The unblended samples of a frame, row after row, as the stretch would
// blend them.
void StretchSamples(const NuRasterSource& s, const ScaledAxis& ax, const ScaledAxis& ay, uint32_t* out) noexcept;

// Rows are sampled and written in runs of this many pixels.
constexpr int32_t kStretchRun = 256;

// A run of samples through the operation: the alpha blend and the copy by
// the level's row kernels, the others pixel by pixel.
template <class Op>
inline void WriteSamples(const StretchRowKernels& k, uint32_t* d, const uint32_t* samples, int32_t n,
                         uint8_t g) noexcept {
    if constexpr (std::is_same<Op, OpAlphablend>::value) {
        k.alphablendRow(d, samples, n, g);
    } else if constexpr (std::is_same<Op, OpCopy>::value) {
        k.copyRow(d, samples, n, g);
    } else {
        for (int32_t i = 0; i < n; ++i) {
            NuColor c = LoadPixel(samples + i);
            BlitAt<Op>(d + i, g, c);
        }
    }
}

// The two source rows a row position blends and the weight of the lower,
// as the bilinear sample takes them.
inline void RowWeight(float py, int32_t height, int32_t& iy, uint32_t& wy) noexcept {
    iy = static_cast<int32_t>(py);
    if (iy < 0)
        iy = 0;
    else if (height >= 2 && iy >= height - 1)
        iy = height - 2;
    wy = static_cast<uint32_t>(static_cast<int32_t>((py - static_cast<float>(iy)) * 255.0) & 255);
}

// The samples of destination rows yLo..yHi (row position rowAt(y)) along a
// scaled horizontal axis, handed to sink(x, y, samples, n) in runs. Runs of
// a column share the horizontal blends of a source row while the rows
// advance through it.
template <class RowAt, class Sink>
void ForEachSampleRun(const NuRasterSource& s, const ScaledAxis& ax, int64_t yLo, int64_t yHi, RowAt rowAt,
                      Sink sink) noexcept {
    const StretchRowKernels& k = StretchRowsInUse();
    alignas(16) uint32_t samples[kStretchRun];
    alignas(16) uint32_t blends[2][kStretchRun];
    const bool wide = s.width >= 2 && s.height >= 2;
    for (int64_t x = ax.lo; x <= ax.hi; x += kStretchRun) {
        const int32_t n = static_cast<int32_t>(Min64(kStretchRun, ax.hi - x + 1));
        const int32_t k0 = static_cast<int32_t>(x - ax.lo);
        uint32_t* upper = blends[0];
        uint32_t* lower = blends[1];
        int32_t blended = -2;  // the source row whose blends are in upper
        for (int64_t y = yLo; y <= yHi; ++y) {
            const float py = rowAt(y);
            if (!wide) {
                k.sampleRow(s.pixels, s.width, s.height, py, ax.s0, ax.step, k0, n, samples);
                sink(x, y, samples, n);
                continue;
            }
            int32_t iy;
            uint32_t wy;
            RowWeight(py, s.height, iy, wy);
            if (iy != blended) {
                if (iy == blended + 1) {
                    uint32_t* kept = upper;
                    upper = lower;
                    lower = kept;
                } else {
                    k.horizontalRow(s.At(0, iy), s.width, ax.s0, ax.step, k0, n, upper);
                }
                k.horizontalRow(s.At(0, iy + 1), s.width, ax.s0, ax.step, k0, n, lower);
                blended = iy;
            }
            k.verticalRow(upper, lower, wy, n, samples);
            sink(x, y, samples, n);
        }
    }
}

// A source that is the target itself is read as the plain form reads it:
// each sample just before its pixel is written.
inline bool SourceInTarget(const NuRasterTarget& t, const NuRasterSource& s) noexcept {
    return Overlapping(t.pixels, int64_t(t.width) * t.height, s.pixels, int64_t(s.width) * s.height);
}

template <class Op, class RowAt>
void StretchPixelByPixel(const NuRasterTarget& t, const NuRasterSource& s, const ScaledAxis& ax, int64_t yLo,
                         int64_t yHi, RowAt rowAt, uint8_t g) noexcept {
    for (int64_t y = yLo; y <= yHi; ++y) {
        const float py = rowAt(y);
        for (int64_t x = ax.lo; x <= ax.hi; ++x) {
            const float px = ClampPosition(ax.s0 + static_cast<float>(x - ax.lo) * ax.step, s.width);
            WriteSample<Op>(t, static_cast<int32_t>(x), static_cast<int32_t>(y), SampleBilinear(s, px, py), g);
        }
    }
}

// The destination rectangle is the routine's own copy; only the colour's
// alpha (the global alpha) is read.
template <class Op>
void StretchBlt(const NuRasterTarget& t, NuRect r, const NuRasterSource& s, float sx0, float sy0, float sx1,
                float sy1, const NuColor& colour) noexcept {
    ScaledAxis ax, ay;
    if (!StretchFrame(t, r, s, sx0, sy0, sx1, sy1, ax, ay))
        return;
    const uint8_t g = colour.alpha;
    const auto rowAt = [&](int64_t y) {
        return ClampPosition(ay.s0 + static_cast<float>(y - ay.lo) * ay.step, s.height);
    };
    if (SourceInTarget(t, s)) {
        StretchPixelByPixel<Op>(t, s, ax, ay.lo, ay.hi, rowAt, g);
        return;
    }
    const StretchRowKernels& k = StretchRowsInUse();
    ForEachSampleRun(s, ax, ay.lo, ay.hi, rowAt, [&](int64_t x, int64_t y, const uint32_t* samples, int32_t n) {
        WriteSamples<Op>(k, t.Span(x, x + n - 1, y), samples, n, g);
    });
}

// The repeated axis: destination lo..hi clipped, the pattern anchored at the
// unclipped lo; first source index and period, false when nothing is drawn.
inline bool ClipRepeatedAxis(int64_t& lo, int64_t& hi, int64_t& anchor, int64_t cLo, int64_t cHi, int32_t s0,
                             int32_t s1, int32_t size, int64_t& first, int64_t& period) noexcept {
    anchor = lo;
    if (lo < cLo)
        lo = cLo;
    if (hi > cHi)
        hi = cHi;
    first = s0 < 0 ? 0 : s0;
    const int64_t last = s1 >= size ? size - 1 : s1;
    period = last - first + 1;
    return period > 0 && lo <= hi;
}

// Scaled horizontally, source rows sy0..sy1 repeated down the destination.
template <class Op>
void StretchBltH(const NuRasterTarget& t, NuRect r, const NuRasterSource& s, float sx0, int32_t sy0, float sx1,
                 int32_t sy1, const NuColor& colour) noexcept {
    if (r.left > r.right || r.top > r.bottom || !(sx0 <= sx1) || sy0 > sy1 || !std::isfinite(sx0) ||
        !std::isfinite(sx1) || s.width < 1 || s.height < 1)
        return;
    int64_t top = r.top, bottom = r.bottom, anchor, first, period;
    if (!ClipRepeatedAxis(top, bottom, anchor, t.clipTop, t.clipBottom, sy0, sy1, s.height, first, period))
        return;
    ScaledAxis ax;
    if (!ClipScaledAxis(r.left, r.right, sx0, sx1, t.clipLeft, t.clipRight, s.width, ax) || ax.lo < t.clipLeft)
        return;
    const uint8_t g = colour.alpha;
    const auto rowAt = [&](int64_t y) { return static_cast<float>(first + (y - anchor) % period); };
    if (SourceInTarget(t, s)) {
        StretchPixelByPixel<Op>(t, s, ax, top, bottom, rowAt, g);
        return;
    }
    const StretchRowKernels& k = StretchRowsInUse();
    ForEachSampleRun(s, ax, top, bottom, rowAt, [&](int64_t x, int64_t y, const uint32_t* samples, int32_t n) {
        WriteSamples<Op>(k, t.Span(x, x + n - 1, y), samples, n, g);
    });
}

// Scaled vertically, source columns sx0..sx1 repeated across.
template <class Op>
void StretchBltV(const NuRasterTarget& t, NuRect r, const NuRasterSource& s, int32_t sx0, float sy0, int32_t sx1,
                 float sy1, const NuColor& colour) noexcept {
    if (r.left > r.right || r.top > r.bottom || sx0 > sx1 || !(sy0 <= sy1) || !std::isfinite(sy0) ||
        !std::isfinite(sy1) || s.width < 1 || s.height < 1)
        return;
    int64_t left = r.left, right = r.right, anchor, first, period;
    if (!ClipRepeatedAxis(left, right, anchor, t.clipLeft, t.clipRight, sx0, sx1, s.width, first, period))
        return;
    ScaledAxis ay;
    if (!ClipScaledAxis(r.top, r.bottom, sy0, sy1, t.clipTop, t.clipBottom, s.height, ay) || ay.lo < t.clipTop)
        return;
    const uint8_t g = colour.alpha;
    for (int64_t y = ay.lo; y <= ay.hi; ++y) {
        const float py = ClampPosition(ay.s0 + static_cast<float>(y - ay.lo) * ay.step, s.height);
        for (int64_t x = left; x <= right; ++x) {
            const float px = static_cast<float>(first + (x - anchor) % period);
            WriteSample<Op>(t, static_cast<int32_t>(x), static_cast<int32_t>(y), SampleBilinear(s, px, py), g);
        }
    }
}

using StretchBltFn = void(const NuRasterTarget&, NuRect, const NuRasterSource&, float, float, float, float,
                          const NuColor&);
using StretchBltHFn = void(const NuRasterTarget&, NuRect, const NuRasterSource&, float, int32_t, float, int32_t,
                           const NuColor&);
using StretchBltVFn = void(const NuRasterTarget&, NuRect, const NuRasterSource&, int32_t, float, int32_t, float,
                           const NuColor&);
extern StretchBltFn* const kStretchBlt[kColorOpCount];
extern StretchBltHFn* const kStretchBltH[kColorOpCount];
extern StretchBltVFn* const kStretchBltV[kColorOpCount];

} // namespace nu_raster
