/*
 * Checks the drawing of a colour through an alpha mask, for each colour operation in a table of
 * routines. One test uses small masks with results worked out by hand; the other draws random
 * masks on a canvas and compares every pixel with a slow per-pixel model. Both also run with masks
 * that carry a run list, since zero coverage is then skipped instead of drawn. The order within a
 * trial matters: the model's canvas is copied after the clip is set and before the routine draws.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/alpha_mask_draw.h"

using namespace raster_test;
using namespace nu_raster;

namespace {

using MaskFn = void(const NuRasterTarget&, NuRect&, const NuAlphaMask&, NuPoint, const NuColor&);
// Indexed by the operation's number; the tests use 1 to 16 and the kValue constants.
MaskFn* const kMasks[kColorOpCount] = NU_RASTER_OP_TABLE(AlphaMask);

// The model: every target pixel of rect inside the clip whose mask pixel
// exists; with a run list only where the mask is not zero.
void ModelMask(Canvas& c, NuRect r, const NuAlphaMask& m, NuPoint o, const NuColor& colour, int op) {
    const bool runs = m.GetSpans() != nullptr;
    for (int32_t y = 0; y < c.target.height; ++y)
        for (int32_t x = 0; x < c.target.width; ++x) {
            // The rectangle's right and bottom edges belong to it, so left 2 and right 21 cover 20
            // columns.
            if (!c.target.Inside(x, y) || x < r.left || x > r.right || y < r.top || y > r.bottom)
                continue;
            // Needs 64 bits for the extreme trials. With o.x = INT32_MAX - 5 and r.left =
            // INT32_MIN, x = 6 gives 4294967296, far outside the mask; in 32 bits it would wrap to
            // column 0 and be drawn.
            const int64_t q = int64_t(o.x) + x - r.left, row = int64_t(o.y) + y - r.top;
            if (q < 0 || row < 0 || q >= m.GetWidth() || row >= m.GetHeight())
                continue;
            const uint8_t w = m.GetCoverage(int32_t(q), int32_t(row));
            // Zero coverage is not the same as no drawing: without a run list an operation may
            // still lower the channels.
            if (runs && w == 0)
                continue;
            NuColor d = c.At(x, y);
            raster_model::Shape(op, colour, d, w);
            c.Put(x, y, d);
        }
}

// A glyph-like mask: an anti-aliased ring with empty corners, or noise with
// zeros, over one or more sectors.
void FillMask(NuAlphaMask& m, int32_t w, int32_t h, std::mt19937& rng, bool glyph) {
    m.Create(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            int v;
            if (glyph) {
                // Distance from a circle of radius w / 3 around the centre. At w = 12 the radius
                // is 4: pixels less than 1 away get 255, one 1.5 away gets 127, and the corner at
                // (0, 0), about 4.5 away, gets 0.
                const double dx = x - w / 2.0, dy = y - h / 2.0, d = std::abs(std::sqrt(dx * dx + dy * dy) - w / 3.0);
                v = d < 1.0 ? 255 : (d < 2.0 ? int((2.0 - d) * 255) : 0);
            } else {
                // About a third of the pixels are zero, so a run list has gaps to skip.
                v = rng() % 3 == 0 ? 0 : int(rng() % 256);
            }
            m.SetCoverage(x, y, uint8_t(v));
        }
}

// Builds both masks on the first call and keeps them. The ring takes nothing from the generator,
// so the two have equal coverage and differ only in the run list.
NuAlphaMask& Mask12(bool runs) {
    static NuAlphaMask plain, withRuns;
    static bool made = false;
    if (!made) {
        std::mt19937 rng(12);
        FillMask(plain, 12, 12, rng, true);
        FillMask(withRuns, 12, 12, rng, true);
        withRuns.BuildSpans();
        made = true;
    }
    return runs ? withRuns : plain;
}

} // namespace

// The mask is cut to its own size, a negative origin shifts it, and an
// all-zero mask lowers channels only without a run list.
TEST(AlphaMaskFamily, WindowsOriginsAndEmptyMasks) {
    NuAlphaMask full;
    full.Create(10, 10);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x)
            full.SetCoverage(x, y, 255);
    const NuColor white{255, 255, 255, 255};
    auto changed = [](const Canvas& a, uint32_t fill) {
        int n = 0;
        for (uint32_t p : a.pixels)
            n += p != fill;
        return n;
    };
    {
        Canvas c(30, 30, 0xFF000000u);
        NuRect r{2, 2, 21, 21};
        kMasks[OpAlphablend::kValue](c.target, r, full, {0, 0}, white);
        EXPECT_EQ(changed(c, 0xFF000000u), 100) << "a 10 x 10 mask in a 20 x 20 rectangle";
        // 255 * 255 >> 8 is 254, so full coverage with full alpha stops one short of white.
        EXPECT_EQ(c.At(2, 2).red, 254) << "255 over 0 at a = 255";
        EXPECT_EQ(c.At(11, 11).red, 254);
        EXPECT_EQ(c.At(12, 11).red, 0);
    }
    {
        Canvas c(30, 30, 0xFF000000u);
        NuRect r{2, 2, 21, 21};
        // Mask column = x - 2 - 3, so column 0 falls on x = 5 and column 9 on x = 14; x = 15 is
        // past the mask.
        kMasks[OpCopy::kValue](c.target, r, full, {-3, 0}, white);
        for (int32_t x = 2; x <= 4; ++x)
            EXPECT_EQ(c.At(x, 2).red, 0) << "column " << x << " lies before the mask";
        EXPECT_EQ(c.At(5, 2).red, 255);
        EXPECT_EQ(c.At(14, 2).red, 255);
        EXPECT_EQ(c.At(15, 2).red, 0);
    }
    NuAlphaMask zero;
    zero.Create(8, 8);
    // The pass without a run list must come first, as both use the same mask and the second adds
    // the list to it.
    for (const bool runs : {false, true}) {
        if (runs)
            zero.BuildSpans();
        Canvas c(10, 10, 0x40302010u);
        NuRect r{0, 0, 9, 9};
        kMasks[OpAlphablend::kValue](c.target, r, zero, {0, 0}, NuColor{200, 100, 50, 255});
        EXPECT_EQ(changed(c, 0x40302010u), runs ? 0 : 64) << "run list " << runs;
        // Each colour channel drops by one, as in 0x30 * 255 >> 8 = 0x2F, while the alpha of 0x40
        // stays.
        if (!runs) {
            EXPECT_EQ(c.target.pixels[0], 0x402F1F0Fu);
        }
    }
}

// Every operation equals the model on random masks, with and without run
// lists, clips and origins; a 12-pixel glyph in every operation too.
TEST(AlphaMaskFamily, EqualsTheModelInsideTheClipOnly) {
    std::mt19937 rng(4102);
    auto rand = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int32_t w = 40, h = 36;
    for (int trial = 0; trial < 600; ++trial) {
        // The operation changes with each trial and the run list every 16, so 32 trials cover all
        // 16 operations both ways. The 64 glyph trials do so twice.
        const int op = 1 + trial % 16;
        const bool runs = (trial / 16) % 2 == 1;
        const bool glyph = trial < 64;
        NuAlphaMask random;
        if (!glyph) {
            // Sizes start at 0, so empty masks are drawn as well.
            FillMask(random, rand(0, 37), rand(0, 35), rng, trial % 3 == 0);
            if (runs)
                random.BuildSpans();
        }
        const NuAlphaMask& m = glyph ? Mask12(runs) : random;
        Canvas got(w, h);
        for (auto& p : got.pixels)
            p = rng();
        const int kind = trial % 5;
        int32_t cl = rand(0, 12), ct = rand(0, 12);
        // Kind 0 clips to a single pixel. Otherwise an edge may lie one before its opposite, which
        // makes the clip empty.
        int32_t cr = kind == 0 ? cl : rand(cl - 1, w - 1), cb = kind == 0 ? ct : rand(ct - 1, h - 1);
        if (kind == 1 || glyph)
            cl = 0, ct = 0, cr = w - 1, cb = h - 1;
        got.Clip(cl, ct, cr, cb);
        Canvas want(got);
        NuRect r = glyph ? NuRect{rand(-6, 34), rand(-6, 30), 0, 0} : NuRect{rand(-20, 35), rand(-20, 30), 0, 0};
        // The right edge is inclusive, so adding 11 covers the glyph's 12 columns. An offset of -2
        // gives a rectangle with nothing in it.
        r.right = r.left + (glyph ? 11 : rand(-2, 45));
        r.bottom = r.top + (glyph ? 11 : rand(-2, 45));
        NuPoint o = glyph ? NuPoint{0, 0} : NuPoint{rand(-8, 20), rand(-8, 20)};
        if (trial % 50 == 7) {
            r = NuRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
            o = NuPoint{INT32_MAX - 5, INT32_MIN + 3};
        }
        const NuColor colour{uint8_t(rng()), uint8_t(rng()), uint8_t(rng()), uint8_t(rng())};
        // The routine takes the rectangle by non-const reference and may change it, so it gets a
        // copy and the model still sees the original.
        NuRect passed = r;
        kMasks[op](got.target, passed, m, o, colour);
        ModelMask(want, r, m, o, colour, op);
        // Compares the whole canvas, which also catches pixels written outside the clip or the
        // rectangle.
        ASSERT_EQ(got.pixels, want.pixels) << "trial " << trial << " op " << op << " runs " << runs;
    }
}
