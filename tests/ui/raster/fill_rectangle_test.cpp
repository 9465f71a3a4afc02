/*
 * Checks the rectangle fill of the 16 colour operations, reached through a table indexed by
 * operation number. The first test pins hand-written results on a single pixel. The second draws
 * on a random canvas, then rebuilds the expected canvas from a copy of the same start, passing
 * each pixel inside the clamped rectangle through the model. Comparing whole canvases checks the
 * drawn bytes and the untouched ones at once. The fill also writes the clamped edges back into its
 * rectangle argument, which the second test compares too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/fill_rectangle.h"

using namespace raster_test;
using namespace nu_raster;

namespace {

using FillFn = void(const NuRasterTarget&, NuRect&, const NuColor&);
// Indexed directly by operation number; the tests call entries 1 to 16.
FillFn* const kFills[kColorOpCount] = NU_RASTER_OP_TABLE(FillRectangle);

// Arguments go blue, green, red, alpha, the order in which the cases below have to be read.
NuColor Pixel(uint8_t b, uint8_t g, uint8_t r, uint8_t a) { return NuColor{b, g, r, a}; }

} // namespace

// One pixel under the fill at the points the operations are known by.
TEST(FillRectangleFamily, GoldenPixels) {
    // The alpha of `colour` is the strength of the fill, while the alpha of `before` and `after`
    // belongs to the pixel.
    struct Case {
        int op;
        NuColor before, colour, after;
    };
    // The numbers pin the rounding. Full alpha does not reach the colour in operation 1: 255 * 255
    // / 256 truncates to 254. Zero alpha is not a no-op either, since 10 * 255 / 256 truncates to
    // 9. Operation 16 wraps, 200 + 100 - 256 = 44, whatever the colour's alpha. Operation 11 stops
    // at zero: 50 - 200 gives 0, while 50 - 10 = 40 comes out as 39.
    const Case cases[] = {
        {1, Pixel(0, 0, 0, 255), Pixel(255, 255, 255, 128), Pixel(127, 127, 127, 255)},
        {1, Pixel(0, 0, 0, 255), Pixel(255, 255, 255, 255), Pixel(254, 254, 254, 255)},
        {16, Pixel(200, 200, 200, 9), Pixel(100, 100, 100, 0), Pixel(44, 44, 44, 9)},
        {16, Pixel(200, 200, 200, 9), Pixel(100, 100, 100, 255), Pixel(44, 44, 44, 9)},
        {6, Pixel(0, 0, 0, 255), Pixel(9, 99, 199, 255), Pixel(254, 254, 254, 255)},
        {9, Pixel(0, 0, 0, 255), Pixel(10, 200, 30, 255), Pixel(200, 200, 200, 255)},
        {10, Pixel(0, 0, 0, 255), Pixel(10, 200, 30, 255), Pixel(0, 0, 0, 255)},
        {14, Pixel(3, 90, 17, 255), Pixel(255, 255, 255, 255), Pixel(255, 255, 255, 255)},
        {15, Pixel(3, 90, 250, 255), Pixel(0, 0, 0, 255), Pixel(0, 0, 0, 255)},
        {3, Pixel(3, 90, 250, 7), Pixel(1, 2, 3, 40), Pixel(1, 2, 3, 40)},
        {4, Pixel(3, 90, 250, 0), Pixel(1, 2, 3, 40), Pixel(1, 2, 3, 40)},
        {4, Pixel(0, 0, 0, 230), Pixel(255, 255, 255, 40), Pixel(39, 39, 39, 255)},
        {1, Pixel(10, 0, 200, 77), Pixel(255, 255, 255, 0), Pixel(9, 0, 199, 77)},
        {2, Pixel(10, 0, 200, 77), Pixel(255, 255, 255, 0), Pixel(9, 0, 199, 77)},
        {7, Pixel(250, 0, 10, 1), Pixel(255, 255, 255, 255), Pixel(255, 255, 255, 1)},
        {8, Pixel(250, 0, 10, 1), Pixel(255, 255, 255, 255), Pixel(0, 0, 0, 1)},
        {11, Pixel(10, 200, 0, 255), Pixel(50, 50, 50, 255), Pixel(39, 0, 49, 255)},
    };
    for (const Case& k : cases) {
        Canvas c(1, 1);
        c.Put(0, 0, k.before);
        // Edges are inclusive, so four zeros cover one pixel. The rectangle is made anew for each
        // case because the fill writes to it.
        NuRect r{0, 0, 0, 0};
        kFills[k.op](c.target, r, k.colour);
        const NuColor got = c.At(0, 0);
        EXPECT_EQ(got.blue, k.after.blue) << "op " << k.op;
        EXPECT_EQ(got.green, k.after.green) << "op " << k.op;
        EXPECT_EQ(got.red, k.after.red) << "op " << k.op;
        EXPECT_EQ(got.alpha, k.after.alpha) << "op " << k.op;
    }
}

// Every operation against the per-pixel model on random pixels, colours,
// rectangles and clips that cut each edge; pixels outside the clipped area
// keep their values and the rectangle comes back clamped.
TEST(FillRectangleFamily, EqualsTheModelInsideTheClipOnly) {
    std::mt19937 rng(41);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t w = 23, h = 17;
    for (int trial = 0; trial < 300; ++trial) {
        Canvas got(w, h);
        for (auto& p : got.pixels)
            p = rng();
        // A border of at least one pixel around the clip on most trials; some
        // clips are empty or a single pixel.
        const int kind = trial % 4;
        int32_t cl = rand(0, 8), ct = rand(0, 6);
        // The right edge may be one less than the left, which makes an empty clip; kind 0 gives
        // exactly one pixel.
        int32_t cr = kind == 0 ? cl : rand(cl - 1, w - 1), cb = kind == 0 ? ct : rand(ct - 1, h - 1);
        if (kind == 1) {
            cl = 0, ct = 0, cr = w - 1, cb = h - 1;
        }
        got.Clip(cl, ct, cr, cb);
        // Copied after the noise and the clip are in place, so both canvases start equal.
        Canvas want(got);
        // Right may come out below left. Such a rectangle draws nothing, yet its edges must still
        // come back clamped.
        NuRect r{rand(-40, 30), rand(-40, 25), rand(-10, 60), rand(-10, 45)};
        // The width of this rectangle, right minus left, does not fit in 32 bits, so a fill that
        // computed it before clamping would overflow.
        if (trial % 7 == 0)
            r = NuRect{INT32_MIN, INT32_MIN + 1, INT32_MAX, INT32_MAX - 1};
        const NuColor colour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        const int op = 1 + trial % 16;
        NuRect passed = r;
        kFills[op](got.target, passed, colour);

        // Each edge is clamped on its own, with no reordering when the result is empty: left 30
        // and right 5 in a clip from 2 to 20 stay 30 and 5.
        const NuRect clamped{std::max(r.left, got.target.clipLeft), std::max(r.top, got.target.clipTop),
                             std::min(r.right, got.target.clipRight), std::min(r.bottom, got.target.clipBottom)};
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                if (x >= clamped.left && x <= clamped.right && y >= clamped.top && y <= clamped.bottom) {
                    NuColor d = want.At(x, y);
                    // 255 is full coverage: a rectangle has no soft edges, so only the colour's
                    // alpha weakens the operation.
                    raster_model::Shape(op, colour, d, 255);
                    want.Put(x, y, d);
                }
        ASSERT_EQ(got.pixels, want.pixels) << "trial " << trial << " op " << op;
        EXPECT_EQ(passed.left, clamped.left);
        EXPECT_EQ(passed.top, clamped.top);
        EXPECT_EQ(passed.right, clamped.right);
        EXPECT_EQ(passed.bottom, clamped.bottom);
    }
}
