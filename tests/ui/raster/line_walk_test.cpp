/*
 * Compares the rasterizer's integer and fractional lines with the plain forms in line_model.h,
 * byte for byte. Both sides start from copies of one random canvas and receive the same chain of
 * segments, and the canvases are compared when the chain ends. Since segments overlap and blend,
 * an early difference usually carries through to that comparison. One test varies size, clip and
 * coordinates widely; the other draws long chains on one large canvas. The seeds are fixed, so a
 * reported round can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "tests/ui/raster/line_model.h"
#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/integer_line.h"

using namespace nu_raster;
using raster_test::Canvas;

namespace {

using LineFn = void(const NuRasterTarget&, NuPoint, NuPoint, const NuColor&);
using LineFFn = void(const NuRasterTarget&, NuPointF, NuPointF, const NuColor&);
// All three tables are indexed by operation number. The rasterizer's fractional lines use kLineF
// from its header.
LineFn* const kLines[kColorOpCount] = NU_RASTER_OP_TABLE(Line);
LineFn* const kLinesModel[kColorOpCount] = NU_RASTER_OP_TABLE(line_model::Line);
LineFFn* const kLinesFModel[kColorOpCount] = NU_RASTER_OP_TABLE(line_model::LineF);

// Eight draws in twelve land from 0 to `size` inclusive, so one position past the last pixel is
// common. The others go up to 39 beyond either side, anywhere in 32 bits, or to one of the two
// extremes.
int32_t Coordinate(std::mt19937& rng, int32_t size) {
    switch (rng() % 12) {
    case 0: return -int32_t(rng() % 40);
    case 1: return size + int32_t(rng() % 40);
    case 2: return int32_t(rng());  // anywhere in 32 bits
    case 3: return rng() % 2 ? std::numeric_limits<int32_t>::max() : std::numeric_limits<int32_t>::min();
    default: return int32_t(rng() % uint32_t(size + 1));
    }
}

double CoordinateF(std::mt19937& rng, int32_t size) {
    switch (rng() % 14) {
    case 0: return -double(rng() % 400) / 9.0;
    case 1: return size + double(rng() % 400) / 7.0;
    case 2: return std::numeric_limits<double>::quiet_NaN();
    case 3: return rng() % 2 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
    case 4: return rng() % 2 ? 1.0e300 : -3.0e18;
    case 5: return double(rng() % uint32_t(size + 1));  // whole pixels
    // Multiples of 1/64 plus at most 0.0000999, so many values fall just beside an exact fraction,
    // where rounding of the weights matters.
    default: return double(rng() % uint32_t(size * 64 + 1)) / 64.0 + double(rng() % 1000) * 1e-7;
    }
}

struct Scene {
    Canvas canvas;
    NuColor colour;
};

// The canvas has at least one pixel on each side, which also keeps the remainders by `w` and `h`
// below from dividing by zero.
Scene RandomScene(std::mt19937& rng) {
    const int32_t w = 1 + int32_t(rng() % 70), h = 1 + int32_t(rng() % 40);
    Scene s{Canvas(w, h), NuColor{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())}};
    // About a quarter of the pixels get 255 in their top byte; the rest keep a random one.
    for (auto& p : s.canvas.pixels)
        p = uint32_t(rng()) | (rng() % 4 == 0 ? 0xFF000000u : 0u);
    switch (rng() % 4) {
    case 0: break;  // the whole bitmap
    // Left is `w` and right is `w - 1`, so no column is inside.
    case 1: s.canvas.Clip(w, 0, w - 1, h - 1); break;  // empty
    default: {
        // Right is l plus at most w - l - 1, so it never passes w - 1 and never falls below l;
        // equal edges give a clip one pixel wide.
        const int32_t l = int32_t(rng() % uint32_t(w)), t = int32_t(rng() % uint32_t(h));
        s.canvas.Clip(l, t, l + int32_t(rng() % uint32_t(w - l)), t + int32_t(rng() % uint32_t(h - t)));
    }
    }
    return s;
}

// Random sizes, clips (empty and one pixel included), ends on, near and far
// off the bitmap (the 32-bit extremes and, for the fractional lines, NaN,
// infinities and huge values), zero-length segments, polylines of 0, 1 and
// many points, in every operation: the walks leave the plain form's bytes.
TEST(LineWalks, EveryOperationDrawsThePlainFormsBytes) {
    std::mt19937 rng(7102);
    for (int32_t round = 0; round < 4000; ++round) {
        const int32_t op = 1 + int32_t(round % 16);
        Scene s = RandomScene(rng);
        Canvas want(s.canvas);
        const int32_t w = s.canvas.target.width, h = s.canvas.target.height;
        // One chain in eight has 0 to 2 points. The others have 2 to 7, or now and then up to 301.
        const int32_t n = rng() % 8 == 0 ? int32_t(rng() % 3) : 2 + int32_t(rng() % (rng() % 4 == 0 ? 300 : 6));
        if (round % 2 == 0) {
            // Now and then a point repeats the one before: a zero-length segment.
            std::vector<NuPoint> points;
            for (int32_t i = 0; i < n; ++i)
                points.push_back(i > 0 && rng() % 6 == 0 ? points.back() : NuPoint{Coordinate(rng, w), Coordinate(rng, h)});
            // Starting at 1 means that chains of no points or one point draw nothing on either
            // canvas.
            for (size_t i = 1; i < points.size(); ++i) {
                kLines[op](s.canvas.target, points[i - 1], points[i], s.colour);
                kLinesModel[op](want.target, points[i - 1], points[i], s.colour);
            }
            ASSERT_EQ(s.canvas.pixels, want.pixels) << "integer polyline, round " << round << ", op " << op;
        } else {
            std::vector<NuPointF> points;
            for (int32_t i = 0; i < n; ++i)
                points.push_back(i > 0 && rng() % 6 == 0 ? points.back()
                                                          : NuPointF{CoordinateF(rng, w), CoordinateF(rng, h)});
            for (size_t i = 1; i < points.size(); ++i) {
                kLineF[op](s.canvas.target, points[i - 1], points[i], s.colour);
                kLinesFModel[op](want.target, points[i - 1], points[i], s.colour);
            }
            ASSERT_EQ(s.canvas.pixels, want.pixels) << "fractional polyline, round " << round << ", op " << op;
        }
    }
}

// A long curve of one sample per column across a wide bitmap, as the
// spectrum viewers draw, and a scribble of long segments crossing the clip
// edges many times.
TEST(LineWalks, LongCurvesDrawThePlainFormsBytes) {
    std::mt19937 rng(7103);
    for (int32_t op = 1; op <= 16; ++op) {
        Canvas got(801, 301);
        for (auto& p : got.pixels)
            p = uint32_t(rng());
        // Leaves a border of 3 or 2 pixels at the left and top and 3 or 4 at the right and bottom,
        // where any write shows as a difference.
        got.Clip(3, 2, 797, 296);
        Canvas want(got);
        const NuColor k{40, 160, 220, uint8_t(rng())};
        NuPointF a{0.25, 150.0};
        NuPoint ia{0, 150};
        for (int32_t i = 1; i < 2000; ++i) {
            // x runs to 1999 * 0.4 + 0.25 = 799.85, past the clip's right edge at 797. y stays
            // between 10 and about 294, inside the clip.
            const NuPointF b{i * 0.4 + 0.25, 150.0 + 140.0 * std::sin(i * 0.011) + double(rng() % 100) / 25.0};
            kLineF[op](got.target, a, b, k);
            kLinesFModel[op](want.target, a, b, k);
            a = b;
            // Ends fall from -10 to 790 across and -10 to 310 down, so segments cross the left,
            // top and bottom edges of the clip.
            const NuPoint ib{int32_t(rng() % 801) - 10, int32_t(rng() % 321) - 10};
            kLines[op](got.target, ia, ib, k);
            kLinesModel[op](want.target, ia, ib, k);
            ia = ib;
        }
        ASSERT_EQ(got.pixels, want.pixels) << "op " << op;
    }
}

} // namespace
