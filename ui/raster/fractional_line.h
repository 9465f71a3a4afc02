#pragma once
// Thin anti-aliased segments between points in 64-bit float coordinates:
// samples one pixel apart, each split over four pixels.

#include <cmath>

#include "ui/raster/color_ops.h"
#include "ui/raster/raster_target.h"

struct NuRectF {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Clips p1-p2 in place to the closed rectangle; false when nothing is left.
// May exchange the points; on true p1.x <= p2.x.
bool NuClipLineF(const NuRectF& rect, NuPointF& p1, NuPointF& p2) noexcept;

namespace nu_raster {

// A sample's pixel (ix, iy) and its weights: w1 for (ix + 1, iy + 1), w2
// for (ix + 1, iy), w3 for (ix, iy + 1), w4 for (ix, iy).
struct SplatWeights {
    int32_t ix, iy, w1, w2, w3, w4;
};

inline SplatWeights WeightsAt(double x, double y) noexcept {
    const int32_t ix = static_cast<int32_t>(x);
    const int32_t iy = static_cast<int32_t>(y);
    const int32_t fx = static_cast<int32_t>((x - ix) * 255.0);
    const int32_t fy = static_cast<int32_t>((y - iy) * 255.0);
    return SplatWeights{ix, iy, (fy * (fx + 1)) >> 8, ((255 - fy) * (fx + 1)) >> 8, ((256 - fx) * fy) >> 8,
                        ((256 - fx) * (255 - fy)) >> 8};
}

template <class Op>
inline void Splat(const NuRasterTarget& t, double x, double y, const NuColor& colour) noexcept {
    const auto [ix, iy, w1, w2, w3, w4] = WeightsAt(x, y);
    // Away from the clip's right and lower edges all four pixels are inside
    // it: one test for the sample instead of one per pixel.
    if (ix >= t.clipLeft && ix < t.clipRight && iy >= t.clipTop && iy < t.clipBottom) {
        uint32_t* const p = t.At(ix, iy);
        const int64_t below = t.width;
        if (w1 != 0)
            ShapeAt<Op>(p + below + 1, colour, static_cast<uint8_t>(w1));
        if (w2 != 0)
            ShapeAt<Op>(p + 1, colour, static_cast<uint8_t>(w2));
        if (w3 != 0)
            ShapeAt<Op>(p + below, colour, static_cast<uint8_t>(w3));
        if (w4 != 0)
            ShapeAt<Op>(p, colour, static_cast<uint8_t>(w4));
        return;
    }
    auto put = [&](int64_t px, int64_t py, int32_t w) {
        if (w != 0 && t.Inside(px, py))
            ShapeAt<Op>(t.At(static_cast<int32_t>(px), static_cast<int32_t>(py)), colour, static_cast<uint8_t>(w));
    };
    put(int64_t(ix) + 1, int64_t(iy) + 1, w1);
    put(int64_t(ix) + 1, iy, w2);
    put(ix, int64_t(iy) + 1, w3);
    put(ix, iy, w4);
}

// The sample positions of a segment, each handed to sample(x, y). start and
// end are the caller's points; the routine works on copies. Points that are
// not finite draw nothing.
template <class Sample>
void WalkLineF(const NuRasterTarget& t, NuPointF start, NuPointF end, Sample&& sample) noexcept {
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
        return;
    const NuRectF clip{static_cast<double>(t.clipLeft), static_cast<double>(t.clipTop),
                       static_cast<double>(t.clipRight), static_cast<double>(t.clipBottom)};
    if (!NuClipLineF(clip, start, end))
        return;
    // Huge finite coordinates can overflow inside the clipper; what is left
    // must be finite and inside the clip (rounding aside) to be walked.
    auto inside = [&](const NuPointF& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && p.x >= clip.left - 1.0 && p.x <= clip.right + 1.0 &&
               p.y >= clip.top - 1.0 && p.y <= clip.bottom + 1.0;
    };
    if (!inside(start) || !inside(end))
        return;
    // Rounding in the clipper can leave the ends a hair out of order; the
    // walk along x must go rightwards to end.
    if (end.x < start.x) {
        const NuPointF held = start;
        start = end;
        end = held;
    }
    const double dx = end.x - start.x, dy = end.y - start.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    double sx = 1.0, sy = 0.0;
    if (length != 0.0) {
        const double k = 1.0 / length;
        sx = dx * k;
        sy = dy * k;
    }
    const double epsilon = static_cast<double>(1.2e-38f);
    if (std::fabs(sx) >= 0.001) {
        const double stop = end.x + epsilon;
        double x = start.x, y = start.y;
        do {
            sample(x, y);
            x += sx;
            y += sy;
        } while (x <= stop);
        return;
    }
    NuPointF a = start, b = end;
    if (start.y > end.y) {
        a = end;
        b = start;
        sx = -sx;
        sy = -sy;
    }
    const double stop = b.y + epsilon;
    double x = a.x, y = a.y;
    do {
        sample(x, y);
        x += sx;
        y += sy;
    } while (y <= stop);
}

template <class Op>
void LineF(const NuRasterTarget& t, NuPointF start, NuPointF end, const NuColor& colour) noexcept {
    WalkLineF(t, start, end, [&](double x, double y) { Splat<Op>(t, x, y, colour); });
}

using LineFFn = void(const NuRasterTarget&, NuPointF, NuPointF, const NuColor&);
extern LineFFn* const kLineF[kColorOpCount];

} // namespace nu_raster
