/*
 * Checks the pattern fill family against hand-worked tile positions, unusable tiles and the
 * per-pixel model. Each test draws into a Canvas through kPats, the table of PatBlt instances
 * indexed by operation, and then reads the pixels back. The fill takes its rectangle by reference
 * and cuts it to the clip, so a test that needs the original afterwards has to pass a copy.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/pattern_fill.h"

using namespace raster_test;
using namespace nu_raster;

namespace {

using PatFn = void(const NuRasterTarget&, NuRect&, const NuRasterSource&, const NuRect&, uint8_t, int32_t, int32_t);
PatFn* const kPats[kColorOpCount] = NU_RASTER_OP_TABLE(PatBlt);

// Never negative for a positive m, so pixels left of or above the origin still fall inside the
// tile: Mod(-1, 4) is (-1 + 4) % 4 = 3, where plain % gives -1.
int64_t Mod(int64_t v, int64_t m) { return ((v % m) + m) % m; }

} // namespace

// Clipping keeps the pattern on its unclipped corner, and the tile repeats
// column right to left and row bottom to top.
TEST(PatternFillFamily, TheTileStaysAnchoredAndRepeats) {
    Canvas source(6, 3);
    // Blue stores the column and green the row, so a drawn pixel tells which source pixel it came
    // from.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 6; ++x)
            source.Put(x, y, NuColor{uint8_t(x), uint8_t(y), 0, 255});
    const NuRect tile{1, 0, 4, 1};  // 4 x 2
    Canvas c(12, 5);
    c.Clip(3, 1, 11, 4);
    NuRect r{0, 0, 11, 4};
    // The origin 0, 0 is the corner before clipping. The call moves r to the clipped corner, which
    // the next two checks read.
    kPats[OpCopy::kValue](c.target, r, source.Source(), tile, 255, 0, 0);
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.top, 1);
    for (int32_t y = 1; y <= 4; ++y)
        for (int32_t x = 3; x <= 11; ++x) {
            // The tile starts at source column 1 and row 0: at x = 6, 6 % 4 = 2 gives blue 3.
            EXPECT_EQ(c.At(x, y).blue, 1 + x % 4) << x << "," << y;
            EXPECT_EQ(c.At(x, y).green, y % 2) << x << "," << y;
        }
    EXPECT_EQ(c.At(3, 1).blue, 4) << "clipped 3 columns: tile column 3 first";
    EXPECT_EQ(c.At(2, 1).alpha, 0);
    EXPECT_EQ(c.At(3, 0).alpha, 0);
}

// Tiles that are empty or reach outside their source draw nothing.
TEST(PatternFillFamily, BadTilesDrawNothing) {
    Canvas source(4, 4, 0xFFFFFFFFu);
    // Edges are inclusive, so 0 to -1 is empty and column 4 lies one past a 4-pixel source. The
    // last tile's width, INT32_MAX - INT32_MIN + 1, does not fit in 32 bits.
    const NuRect tiles[] = {{0, 0, -1, 3}, {0, 2, 3, 1}, {-1, 0, 2, 2}, {0, 0, 4, 3}, {0, 0, 3, 4},
                            {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}};
    for (const NuRect& tile : tiles)
        for (int op = 1; op < kColorOpCount; ++op) {
            Canvas c(5, 5, 0x80402010u);
            NuRect r{0, 0, 4, 4};
            kPats[op](c.target, r, source.Source(), tile, 255, 0, 0);
            EXPECT_EQ(c.pixels, std::vector<uint32_t>(25, 0x80402010u)) << "op " << op;
        }
}

// Every operation equals the per-pixel model on random tiles, alphas,
// origins, rectangles and clips; nothing outside the clipped area changes.
TEST(PatternFillFamily, EqualsTheModelInsideTheClipOnly) {
    std::mt19937 rng(4101);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t w = 21, h = 15;
    Canvas source(9, 7);
    for (int trial = 0; trial < 400; ++trial) {
        for (auto& p : source.pixels)
            p = rng();
        Canvas got(w, h);
        for (auto& p : got.pixels)
            p = rng();
        // Kind 0 shrinks the clip to one pixel and kind 1 opens it to the whole canvas. The others
        // are random and may be empty, since cr can be cl - 1.
        const int kind = trial % 4;
        int32_t cl = rand(0, 8), ct = rand(0, 6);
        int32_t cr = kind == 0 ? cl : rand(cl - 1, w - 1), cb = kind == 0 ? ct : rand(ct - 1, h - 1);
        if (kind == 1)
            cl = 0, ct = 0, cr = w - 1, cb = h - 1;
        got.Clip(cl, ct, cr, cb);
        // Copied before the call, so the model starts from the same random pixels.
        Canvas want(got);
        NuRect r{rand(-20, 15), rand(-20, 12), rand(-5, 30), rand(-5, 25)};
        const int32_t tl = rand(0, 8), tt = rand(0, 6);
        const NuRect tile{tl, tt, rand(tl, 8), rand(tt, 6)};
        // Mostly the drawer's origin (the rectangle's corner), sometimes any.
        const int32_t x0 = trial % 3 == 0 ? rand(-1000000, 1000000) : r.left;
        const int32_t y0 = trial % 3 == 0 ? rand(-1000000, 1000000) : r.top;
        const uint8_t alpha = uint8_t(trial % 5 == 0 ? 0 : rand(0, 255));
        const int op = 1 + trial % 16;
        NuRect passed = r;
        kPats[op](got.target, passed, source.Source(), tile, alpha, x0, y0);

        const int64_t tw = tile.right - tile.left + 1, th = tile.bottom - tile.top + 1;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                // Tests r, not passed, which the call may have cut. Skipped pixels keep their
                // copied value, so the comparison of whole buffers also catches writes outside the
                // area.
                if (x < std::max(r.left, got.target.clipLeft) || x > std::min(r.right, got.target.clipRight) ||
                    y < std::max(r.top, got.target.clipTop) || y > std::min(r.bottom, got.target.clipBottom))
                    continue;
                NuColor d = want.At(x, y);
                raster_model::Blit(op, alpha, d,
                                   source.At(int32_t(tile.left + Mod(x - x0, tw)), int32_t(tile.top + Mod(y - y0, th))));
                want.Put(x, y, d);
            }
        ASSERT_EQ(got.pixels, want.pixels) << "trial " << trial << " op " << op;
    }
}
