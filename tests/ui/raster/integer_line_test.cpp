/*
 * Tests the integer line on three levels: the coverages its walk hands out, the clipper that
 * shortens a segment first, and the drawing functions of the 16 operations. Walk collects
 * coverages in a map without needing a bitmap, so they can be compared with a written table. The
 * last test draws random lines with the rasterizer and with the model on equal canvases, then
 * draws once more on a fresh canvas to find writes outside the clip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>
#include <random>
#include <utility>
#include <vector>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/integer_line.h"

using namespace raster_test;
using namespace nu_raster;

namespace {

using LineFn = void(const NuRasterTarget&, NuPoint, NuPoint, const NuColor&);
LineFn* const kLines[kColorOpCount] = NU_RASTER_OP_TABLE(Line);
LineFn* const kModelLines[kColorOpCount] = RASTER_MODEL_TABLE(Line);

using Coverages = std::map<std::pair<int, int>, int>;

// The target gets a size and a clip but no pixel memory, as the walk reports through the callback
// alone. A pixel reported twice keeps its last coverage, so the size of the map counts distinct
// pixels.
Coverages Walk(NuPoint a, NuPoint b, int32_t w = 20, int32_t h = 20) {
    Coverages got;
    NuRasterTarget t;
    t.width = w;
    t.height = h;
    t.clipLeft = 0;
    t.clipTop = 0;
    t.clipRight = w - 1;
    t.clipBottom = h - 1;
    WalkLine(t, a, b, [&](int32_t x, int32_t y, uint8_t c) { got[{x, y}] = c; });
    return got;
}

} // namespace

// The coverages of the sloped line and its transpose, pixel by pixel.
TEST(IntegerLineFamily, GoldenCoverages) {
    // Each column shares 255 between two pixels. At x = 1 the line lies 3/10 of a pixel down, 512
    // * 3 / (2 * 10) = 76 after truncation, so row 1 gets 76 and row 0 gets 179. At x = 2 the
    // nearer row is 1 and the offset is -102, giving 153 and 102. Both ends have 255.
    const Coverages want = {{{0, 0}, 255}, {{1, 0}, 179}, {{1, 1}, 76},  {{2, 1}, 153}, {{2, 0}, 102},
                            {{3, 1}, 230}, {{3, 0}, 25},  {{4, 1}, 204}, {{4, 2}, 51},  {{5, 2}, 127},
                            {{5, 1}, 128}, {{6, 2}, 204}, {{6, 1}, 51},  {{7, 2}, 230}, {{7, 3}, 25},
                            {{8, 2}, 153}, {{8, 3}, 102}, {{9, 3}, 179}, {{9, 2}, 76},  {{10, 3}, 255}};
    EXPECT_EQ(Walk({0, 0}, {10, 3}), want);
    EXPECT_EQ(Walk({10, 3}, {0, 0}), want) << "the segment is sorted by x";
    // Swapping x and y in the table gives the steep line, so the y-major branch must mirror the
    // x-major one exactly.
    Coverages transposed;
    for (const auto& [p, c] : want)
        transposed[{p.second, p.first}] = c;
    EXPECT_EQ(Walk({0, 0}, {3, 10}), transposed);

    for (const auto& [a, b] : std::vector<std::pair<NuPoint, NuPoint>>{
             {{2, 5}, {15, 5}}, {{7, 1}, {7, 18}}, {{1, 1}, {12, 12}}, {{3, 14}, {14, 3}}, {{6, 6}, {6, 6}}}) {
        const Coverages c = Walk(a, b);
        // Horizontal, vertical and diagonal lines pass through pixel centres, so no coverage
        // spills to a neighbour. (2,5) to (15,5) takes 13 + 1 = 14 pixels, and the zero-length
        // segment takes 1.
        const int64_t steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) + 1;
        EXPECT_EQ(int64_t(c.size()), steps) << "one pixel per step";
        for (const auto& [p, v] : c)
            EXPECT_EQ(v, 255);
    }
}

// The clipper: segments outside, beside a corner, across and along edges,
// and points near the 32-bit limits.
TEST(IntegerLineFamily, ClipperCases) {
    // wantA and wantB count only when `draws` is true; the rejected cases leave them zero.
    struct Case {
        NuPoint a, b;
        bool draws;
        NuPoint wantA, wantB;
    };
    // The clip is 0 to 10 on both axes, edges included. The segment from (-4,3) to (3,-4) has a
    // bounding box that overlaps the clip, yet x + y = -1 along it, so a box test alone would
    // accept it. The full-range segments span 2^32 - 1, which needs 64-bit differences. The one
    // from x = 20 to -10 comes back with its ends swapped.
    const Case cases[] = {
        {{-5, 3}, {-1, 8}, false, {}, {}},
        {{12, 3}, {30, 8}, false, {}, {}},
        {{2, -9}, {8, -1}, false, {}, {}},
        {{2, 12}, {8, 40}, false, {}, {}},
        {{-4, 3}, {3, -4}, false, {}, {}},  // beside the top-left corner
        {{-10, 5}, {20, 5}, true, {0, 5}, {10, 5}},
        {{5, -10}, {5, 20}, true, {5, 0}, {5, 10}},
        {{20, 0}, {-10, 0}, true, {0, 0}, {10, 0}},
        {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, true, {0, 0}, {10, 10}},
        {{INT32_MIN, 5}, {INT32_MAX, 5}, true, {0, 5}, {10, 5}},
    };
    for (const Case& k : cases) {
        // ClipLine rewrites its end points in place, hence the copies.
        NuPoint a = k.a, b = k.b;
        ASSERT_EQ(ClipLine(0, 0, 10, 10, a, b), k.draws) << k.a.x << "," << k.a.y;
        if (!k.draws)
            continue;
        EXPECT_EQ(a.x, k.wantA.x);
        EXPECT_EQ(a.y, k.wantA.y);
        EXPECT_EQ(b.x, k.wantB.x);
        EXPECT_EQ(b.y, k.wantB.y);
    }
    // Left 3 is past right 2, so no column is inside, although the segment itself passes through
    // both.
    NuPoint a{1, 1}, b{5, 5};
    EXPECT_FALSE(ClipLine(3, 0, 2, 10, a, b)) << "an empty clip";
}

// Every operation equals the model's pixel through the same walk, nothing
// is written outside the clip, on random lines reaching far outside.
TEST(IntegerLineFamily, EqualsTheModelInsideTheClipOnly) {
    std::mt19937 rng(4110);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t w = 31, h = 27;
    for (int trial = 0; trial < 800; ++trial) {
        Canvas got(w, h);
        for (auto& p : got.pixels)
            p = rng();
        const int kind = trial % 4;
        int32_t cl = rand(0, 10), ct = rand(0, 10);
        int32_t cr = kind == 0 ? cl : rand(cl - 1, w - 1), cb = kind == 0 ? ct : rand(ct - 1, h - 1);
        if (kind == 1)
            cl = 0, ct = 0, cr = w - 1, cb = h - 1;
        got.Clip(cl, ct, cr, cb);
        Canvas want(got);
        // With the long reach two ends can lie 2^31 apart, one more than a signed 32-bit
        // difference can hold.
        const int reach = trial % 10 == 0 ? 1 << 30 : 50;
        const NuPoint a{rand(-reach, reach), rand(-reach, reach)}, b{rand(-reach, reach), rand(-reach, reach)};
        const NuColor colour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        const int op = 1 + trial % 16;
        kLines[op](got.target, a, b, colour);
        kModelLines[op](want.target, a, b, colour);
        ASSERT_EQ(got.pixels, want.pixels) << "trial " << trial << " op " << op;
        // The comparison above cannot show a stray pixel that both walks share. A copy of a colour
        // with blue 1 onto a fresh canvas, whose blue must start at 0, marks what the rasterizer
        // writes by itself.
        Canvas marks(w, h);
        marks.Clip(cl, ct, cr, cb);
        kLines[OpCopy::kValue](marks.target, a, b, NuColor{1, 1, 1, 255});
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                if (!marks.target.Inside(x, y)) {
                    ASSERT_EQ(marks.At(x, y).blue, 0) << "outside the clip at " << x << "," << y;
                }
            }
    }
}
