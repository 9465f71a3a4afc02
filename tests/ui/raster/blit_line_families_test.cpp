/*
 * Checks the raster drawing templates for rectangle copies, stretches, fractional lines and
 * polygon fills. The first test runs the library's function tables against model tables on equal
 * random canvases; both sides get equal arguments because one shared generator is rewound between
 * the two draws. The later tests pin chosen operations to worked pixel values, to small reference
 * algorithms written here, or to a second draw of the same shape with another clip or direction.
 * Rectangles and clips include their right and bottom edges throughout.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/block_transfer.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/polygon_fill.h"
#include "ui/raster/stretch_blit.h"

using namespace raster_test;
using namespace nu_raster;

namespace {

// The fixed seed makes the sequence repeatable, but the tests that draw from it share it, so one
// more draw in a test changes the cases of those that run later in the process. Being a single
// object, its state can be saved and put back by CompareWithModel.
std::mt19937& Rng() {
    static std::mt19937 rng(777);
    return rng;
}
// Both ends are included and lo must not exceed hi. The distribution is built anew for each call,
// so no state is left outside Rng() and rewinding the generator repeats the values exactly.
int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng()); }
float RandF(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Rng()); }

// Fills the canvas with noise and clips about three in four of them. For w = 37 the left edge is
// -2 to 18 and the right edge 12 to 40, so a clip can overhang the canvas or have its edges
// crossed.
Canvas RandomCanvas(int w, int h) {
    Canvas c(w, h);
    for (auto& p : c.pixels)
        p = Rng()();
    if (Rand(0, 3) != 0)
        c.Clip(Rand(-2, w / 2), Rand(-2, h / 2), Rand(w / 3, w + 3), Rand(h / 3, h + 3));
    return c;
}

// The four edges are independent, so the rectangle may be inverted or lie partly or wholly off the
// 37 x 29 canvas.
NuRect RandRect() { return NuRect{Rand(-10, 40), Rand(-10, 30), Rand(-10, 45), Rand(-10, 35)}; }

// The wrappers ending in M give each drawing template a plain function signature that fits the
// function types of the tables below. This one keeps the rectangle as a reference because BitBlt
// narrows it in place; the stretches take theirs by value.
template <class Op>
void BitBltM(const NuRasterTarget& t, NuRect& r, const NuRasterSource& s, int32_t x, int32_t y, const NuColor& c) {
    BitBlt<Op>(t, r, s, x, y, c);
}
template <class Op>
void StretchM(const NuRasterTarget& t, NuRect r, const NuRasterSource& s, float a, float b, float c, float d,
              const NuColor& k) {
    StretchBlt<Op>(t, r, s, a, b, c, d, k);
}
template <class Op>
void StretchHM(const NuRasterTarget& t, NuRect r, const NuRasterSource& s, float a, int32_t b, float c, int32_t d,
               const NuColor& k) {
    StretchBltH<Op>(t, r, s, a, b, c, d, k);
}
template <class Op>
void StretchVM(const NuRasterTarget& t, NuRect r, const NuRasterSource& s, int32_t a, float b, int32_t c, float d,
               const NuColor& k) {
    StretchBltV<Op>(t, r, s, a, b, c, d, k);
}
template <class Op>
void LineFM(const NuRasterTarget& t, NuPointF a, NuPointF b, const NuColor& k) {
    LineF<Op>(t, a, b, k);
}
template <class Op>
void PolygonM(const NuRasterTarget& t, const NuArray<NuPoint>& p, const NuColor& k) {
    FillPolygon<Op>(t, p, k);
}

// The index is the operation number, the same one that the library's tables use, so a single op
// selects matching entries on both sides. The tests start at 1 and leave slot 0 alone.
BitBltFn* const kBitBltModel[kColorOpCount] = RASTER_MODEL_TABLE(BitBltM);
StretchBltFn* const kStretchModel[kColorOpCount] = RASTER_MODEL_TABLE(StretchM);
StretchBltHFn* const kStretchHModel[kColorOpCount] = RASTER_MODEL_TABLE(StretchHM);
StretchBltVFn* const kStretchVModel[kColorOpCount] = RASTER_MODEL_TABLE(StretchVM);
LineFFn* const kLineFModel[kColorOpCount] = RASTER_MODEL_TABLE(LineFM);
FillPolygonFn* const kPolygonModel[kColorOpCount] = RASTER_MODEL_TABLE(PolygonM);

// Runs 16 operations with 100 cases each. The callback must draw all its random arguments from
// Rng() and must draw the same ones whether its last argument is true or false, or the two
// canvases would show different shapes.
template <class Draw>
void CompareWithModel(Draw draw) {
    for (int op = 1; op <= 16; ++op)
        for (int i = 0; i < 100; ++i) {
            Canvas a = RandomCanvas(37, 29);
            Canvas b(a);
            // Saved after the canvas is made, so that the rewind repeats only the arguments chosen
            // inside draw.
            const std::mt19937 state = Rng();
            draw(a, op, true);
            Rng() = state;
            draw(b, op, false);
            // A fatal assertion leaves only this helper, so after a mismatch the test goes on with
            // the next drawing family.
            ASSERT_EQ(a.pixels, b.pixels) << "op " << op << " case " << i;
        }
}

// The smallest source is a single pixel, which leaves a stretch no neighbour to blend with.
Canvas RandomSource() {
    Canvas s(Rand(1, 12), Rand(1, 9));
    for (auto& p : s.pixels)
        p = Rng()();
    return s;
}

TEST(BlitAndLineFamilies, EveryInstanceEqualsTheFrameOverTheModel) {
    CompareWithModel([](Canvas& c, int op, bool real) {
        const Canvas s = RandomSource();
        // A named variable is needed here because the block transfer takes the rectangle by
        // reference and changes it.
        NuRect r = RandRect();
        // Only the alpha varies, since a transfer takes its colours from the source and uses this
        // alpha to scale the source's own.
        const NuColor g{0, 0, 0, uint8_t(Rand(0, 255))};
        (real ? kBitBlt : kBitBltModel)[op](c.target, r, s.Source(), Rand(-8, 14), Rand(-8, 10), g);
    });
    CompareWithModel([](Canvas& c, int op, bool real) {
        const Canvas s = RandomSource();
        const NuColor g{0, 0, 0, uint8_t(Rand(0, 255))};
        // The end lies between 1 before and 12 after the start, so some ranges are reversed and
        // some leave the source on either side.
        const float x0 = RandF(-3, 13), y0 = RandF(-3, 10);
        (real ? kStretchBlt : kStretchModel)[op](c.target, RandRect(), s.Source(), x0, y0, x0 + RandF(-1, 12),
                                                 y0 + RandF(-1, 10), g);
    });
    CompareWithModel([](Canvas& c, int op, bool real) {
        const Canvas s = RandomSource();
        const NuColor g{0, 0, 0, uint8_t(Rand(0, 255))};
        // Only x is fractional in this family; the rows are whole numbers chosen independently, so
        // the last row may come before the first.
        const float x0 = RandF(-3, 13);
        (real ? kStretchBltH : kStretchHModel)[op](c.target, RandRect(), s.Source(), x0, Rand(-3, 10),
                                                   x0 + RandF(-1, 12), Rand(-3, 12), g);
    });
    CompareWithModel([](Canvas& c, int op, bool real) {
        const Canvas s = RandomSource();
        const NuColor g{0, 0, 0, uint8_t(Rand(0, 255))};
        const float y0 = RandF(-3, 10);
        (real ? kStretchBltV : kStretchVModel)[op](c.target, RandRect(), s.Source(), Rand(-3, 13), y0,
                                                   Rand(-3, 14), y0 + RandF(-1, 10), g);
    });
    CompareWithModel([](Canvas& c, int op, bool real) {
        const NuColor k{uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255))};
        const NuPointF a{RandF(-10, 45), RandF(-10, 35)}, b{RandF(-10, 45), RandF(-10, 35)};
        (real ? kLineF : kLineFModel)[op](c.target, a, b, k);
    });
    CompareWithModel([](Canvas& c, int op, bool real) {
        const NuColor k{uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255))};
        NuArray<NuPoint> p;
        // Lists of 0, 1 and 2 points are wanted too, as the fill must cope with outlines that
        // enclose nothing.
        const int n = Rand(0, 7);
        for (int i = 0; i < n; ++i)
            p.Append(NuPoint{Rand(-10, 45), Rand(-10, 35)});
        (real ? kFillPolygon : kPolygonModel)[op](c.target, p, k);
    });
}

// Copies a numbered source and reads back which source pixel landed at the narrowed rectangle's
// corner. When clipping moves the left or top edge, the source position must move by the same
// amount, or the picture would slide.
TEST(BlockTransfer, ClippingMovesTheSourceWithTheEdges) {
    Canvas src(6, 5);
    // Pixel (x, y) gets y * 6 + x + 1 in its low byte. Cutting 4 columns and 1 row off the third
    // case must therefore start at 1 * 6 + 4 + 1 = 11. The opaque alpha keeps each source pixel
    // distinct from the cleared canvas.
    for (int i = 0; i < 30; ++i)
        src.pixels[i] = 0xff000000u | uint32_t(i + 1);
    struct Case {
        NuRect rect;
        NuPoint source;
        NuRect clip;
        NuRect want; // narrowed rectangle, or right < left when nothing
        int firstSourcePixel;
    };
    const Case cases[] = {
        {{2, 2, 9, 9}, {0, 0}, {0, 0, 19, 19}, {2, 2, 7, 6}, 1},
        {{2, 2, 9, 9}, {-3, -2}, {0, 0, 19, 19}, {5, 4, 10, 8}, 1},   // negative source: moves right/down
        {{-4, -1, 9, 9}, {0, 0}, {0, 0, 19, 19}, {0, 0, 1, 3}, 11},   // left of the clip: source shifts
        {{0, 0, 9, 9}, {6, 0}, {0, 0, 19, 19}, {0, 0, -1, -1}, 0},   // source position at its width
        {{5, 5, 2, 9}, {0, 0}, {0, 0, 19, 19}, {0, 0, -1, -1}, 0},   // inverted
    };
    for (const Case& k : cases) {
        Canvas c(20, 20);
        c.Clip(k.clip.left, k.clip.top, k.clip.right, k.clip.bottom);
        // CopyRect narrows r to what it really draws, so the table's rectangle is copied first and
        // the checks below read r.
        NuRect r = k.rect;
        CopyRect(c.target, r, src.Source(), k.source.x, k.source.y);
        const bool drawn = k.want.right >= k.want.left;
        if (!drawn) {
            // When nothing overlaps, r is not inspected; only the 20 x 20 canvas must still be
            // blank.
            EXPECT_EQ(c.pixels, std::vector<uint32_t>(400, 0));
            continue;
        }
        if (k.rect.right < 10) {
            EXPECT_EQ(r.left, k.want.left);
            EXPECT_EQ(r.top, k.want.top);
        }
        EXPECT_EQ(c.pixels[r.top * 20 + r.left] & 255, uint32_t(k.firstSourcePixel));
        int count = 0;
        // No source pixel is zero, so the nonzero count is the drawn area. In the first case
        // columns 2 to 7 and rows 2 to 6 give 6 * 5 = 30.
        for (uint32_t p : c.pixels)
            count += p != 0;
        EXPECT_EQ(count, (r.right - r.left + 1) * (r.bottom - r.top + 1));
    }
    // AddAndOverflow ignores every alpha; direct Copy halves alpha at 128.
    Canvas s1(1, 1, 0x00c8c8c8u), d1(1, 1, 0x11646464u);
    NuRect one{0, 0, 0, 0};
    // 0xc8 + 0x64 is 200 + 100 = 300, which wraps to 44 or 0x2c, while the destination keeps its
    // alpha of 0x11.
    BitBlt<OpAddAndOverflow>(d1.target, one, s1.Source(), 0, 0, NuColor{0, 0, 0, 0});
    EXPECT_EQ(d1.pixels[0], 0x112c2c2cu);
    Canvas s2(1, 1, 0xff102030u), d2(1, 1);
    // Set again because the previous transfer had the right to narrow it.
    one = NuRect{0, 0, 0, 0};
    BitBlt<OpCopy>(d2.target, one, s2.Source(), 0, 0, NuColor{0, 0, 0, 128});
    EXPECT_EQ(d2.pixels[0], 0x80102030u);
    Canvas d3(1, 1, 0xff0a0a0au);
    one = NuRect{0, 0, 0, 0};
    BitBlt<OpAlphablend>(d3.target, one, s2.Source(), 0, 0, NuColor{0, 0, 0, 0});
    EXPECT_EQ(d3.pixels[0], 0xff090909u) << "alpha 0 still lowers by one";
}

TEST(StretchBlits, GoldenValues) {
    Canvas white(4, 3, 0xffffffffu), dot(1, 1, 0xffffffffu);
    Canvas c(8, 8);
    // Each step of * 255 >> 8 costs white one level: 255 becomes 254, then 253 or 0xfd. The ranges
    // include their last index, so 0..3 by 0..2 is the entire 4 x 3 source.
    StretchBlt<OpCopy>(c.target, NuRect{0, 0, 7, 7}, white.Source(), 0, 0, 3, 2, NuColor{0, 0, 0, 255});
    EXPECT_EQ(std::count(c.pixels.begin(), c.pixels.end(), 0xfdfdfdfdu), 64);
    // The single-pixel source shows just one such loss, so the result is 0xfe instead of 0xfd.
    StretchBlt<OpCopy>(c.target, NuRect{0, 0, 7, 7}, dot.Source(), 0, 0, 0, 0, NuColor{0, 0, 0, 255});
    EXPECT_EQ(std::count(c.pixels.begin(), c.pixels.end(), 0xfefefefeu), 64);
    Canvas black(4, 4, 0x7f000000u);
    // The sampled 253 is weighted by an alpha of 253 as well: 253 * 253 >> 8 = 250 or 0xfa. Black
    // adds nothing, and the destination's alpha stays at 0x7f.
    StretchBlt<OpAlphablend>(black.target, NuRect{0, 0, 3, 3}, white.Source(), 0, 0, 3, 2, NuColor{0, 0, 0, 255});
    EXPECT_EQ(black.pixels[5], 0x7ffafafau);
    // 10 source columns 0..10 onto 20: R becomes 17, columns 18 and 19 untouched.
    Canvas ten(10, 2, 0xffffffffu), wide(20, 1);
    StretchBlt<OpCopy>(wide.target, NuRect{0, 0, 19, 0}, ten.Source(), 0, 0, 10, 0, NuColor{0, 0, 0, 255});
    EXPECT_NE(wide.pixels[17], 0u);
    EXPECT_EQ(wide.pixels[18], 0u);
    EXPECT_EQ(wide.pixels[19], 0u);
    // 2 x 1 resized to 3 x 1.
    Canvas two(2, 1), three(3, 1);
    two.pixels = {0xc8c8c8c8u, 0x20202020u};
    // Assigning to the vector may move its storage, so the target's pointer is taken again before
    // use.
    two.target.pixels = two.pixels.data();
    StretchBlt<OpCopy>(three.target, NuRect{0, 0, 2, 0}, two.Source(), 0, 0, 1, 0, NuColor{0, 0, 0, 255});
    const int A = 0xc8, B = 0x20;
    // The middle column falls halfway between the two source columns and mixes them with weights
    // 128 and 127. Each value then takes a second * 255 >> 8 for the other axis, which gives 198,
    // 114 and 30.
    const int want[3] = {(((A * 255) >> 8) * 255) >> 8, (((B * 127 + A * 128) >> 8) * 255) >> 8,
                         (((B * 255) >> 8) * 255) >> 8};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(int(three.pixels[i] & 255), want[i]) << i;
    // Reversed source ranges draw nothing.
    Canvas none(4, 4);
    StretchBlt<OpCopy>(none.target, NuRect{0, 0, 3, 3}, white.Source(), 3, 0, 0, 2, NuColor{0, 0, 0, 255});
    // Here x runs forwards and the integer rows run from 2 back to 1; either reversed axis is
    // enough to draw nothing.
    StretchBltH<OpCopy>(none.target, NuRect{0, 0, 3, 3}, white.Source(), 0, 2, 3, 1, NuColor{0, 0, 0, 255});
    EXPECT_EQ(none.pixels, std::vector<uint32_t>(16, 0));
}

// In the horizontal stretch the source rows are not scaled but repeat from the top of the
// rectangle. A clip that hides the first rows must not restart the pattern at the clip's edge.
TEST(StretchBlits, RepeatedRowsKeepTheirPhaseUnderClipping) {
    Canvas src(2, 6);
    for (int y = 0; y < 6; ++y)
        src.pixels[y * 2] = src.pixels[y * 2 + 1] = 0xff000000u | uint32_t(40 * y);
    // Recovers the source row from a slightly darkened value by rounding to the nearest 40: row 2
    // holds 80, arrives as 78, and (78 + 20) / 40 is 2 again.
    auto rowOf = [](uint32_t p) { return int(((p & 255) + 20) / 40); };
    for (int clipTop : {0, 4}) {
        Canvas c(2, 10);
        c.Clip(0, clipTop, 1, 9);
        // Source rows 2 to 4 repeat every three rows. With the clip at 4 the first visible row
        // must be 2 + 4 % 3 = 3, as it is without the clip.
        StretchBltH<OpCopy>(c.target, NuRect{0, 0, 1, 9}, src.Source(), 0, 2, 1, 4, NuColor{0, 0, 0, 255});
        for (int y = clipTop; y < 10; ++y)
            EXPECT_EQ(rowOf(c.pixels[y * 2]), 2 + y % 3) << "row " << y << " clip " << clipTop;
        for (int y = 0; y < clipTop; ++y)
            EXPECT_EQ(c.pixels[y * 2], 0u);
    }
    // Columns repeat across in the vertical stretch.
    Canvas cols(3, 2);
    cols.pixels = {0xff0000aau, 0xff0000bbu, 0xff0000ccu, 0xff0000aau, 0xff0000bbu, 0xff0000ccu};
    cols.target.pixels = cols.pixels.data();
    Canvas v(7, 1);
    // Columns 1 and 2 alternate over seven pixels. Both source rows are equal, so the vertical
    // blend leaves just the two rounding losses: 187 becomes 185 and 204 becomes 202.
    StretchBltV<OpCopy>(v.target, NuRect{0, 0, 6, 0}, cols.Source(), 1, 0, 2, 1, NuColor{0, 0, 0, 255});
    const uint32_t bb = (((0xbbu * 255) >> 8) * 255) >> 8, cc = (((0xccu * 255) >> 8) * 255) >> 8;
    const uint32_t wantCols[7] = {bb, cc, bb, cc, bb, cc, bb};
    for (int x = 0; x < 7; ++x)
        EXPECT_EQ(v.pixels[x] & 255, wantCols[x]) << x;
}

// Feeds infinities, NaN, huge values and very narrow ranges to the stretches. Only the pixels
// outside the clip are checked; what appears inside is left open.
TEST(StretchBlits, HostileRangesStayInside) {
    Canvas src(3, 3, 0xffffffffu);
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a float that is NaN or too large to an integer is undefined in C++, so these
    // ranges have to be dealt with before a source index is made from them.
    const float ranges[][4] = {{0, 0, inf, 2}, {nan, 0, 2, 2}, {-inf, 0, 2, 2}, {0, 0, 2.5f, 2.7f},
                               {-1e30f, -1e30f, 1e30f, 1e30f}, {2.9f, 2.9f, 2.99f, 2.99f}};
    for (auto& r : ranges) {
        Canvas c(6, 6);
        c.Clip(1, 1, 4, 4);
        // The width of this rectangle does not fit in 32 bits, so it must be cut to the clip
        // before any subtraction of its edges.
        StretchBlt<OpCopy>(c.target, NuRect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, src.Source(), r[0], r[1],
                           r[2], r[3], NuColor{0, 0, 0, 255});
        StretchBltH<OpAdd>(c.target, NuRect{-5, -5, 100, 100}, src.Source(), r[0], INT32_MIN, r[2], INT32_MAX,
                           NuColor{0, 0, 0, 255});
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (x < 1 || x > 4 || y < 1 || y > 4) {
                    EXPECT_EQ(c.pixels[y * 6 + x], 0u);
                }
    }
}

TEST(FractionalLines, Samples) {
    const NuColor mark{1, 2, 3, 255};
    Canvas c(12, 12);
    // A line of no length still gets one sample. At x = 2.5 the fraction is int(0.5 * 255) = 127,
    // which leaves 129 * 255 >> 8 = 128 for column 2 and 255 * 128 >> 8 = 127 for column 3.
    LineF<OpCopy>(c.target, NuPointF{2.5, 7}, NuPointF{2.5, 7}, mark);
    EXPECT_EQ(c.At(2, 7).alpha, 128);
    EXPECT_EQ(c.At(3, 7).alpha, 127);
    Canvas h(12, 12);
    // The log is shared by everything that draws with RecordOp, so it is emptied before each line
    // that is counted.
    Recorded().clear();
    // Ten pixels of length need samples at both ends, hence 11. On whole coordinates three of the
    // four weights are 0 and are not passed on, so each sample leaves one record with full
    // coverage.
    LineF<RecordOp>(h.target, NuPointF{0, 5}, NuPointF{10, 5}, mark);
    ASSERT_EQ(Recorded().size(), 11u);
    for (int x = 0; x <= 10; ++x) {
        EXPECT_EQ(Recorded()[x].pixel, h.Addr(x, 5));
        EXPECT_EQ(Recorded()[x].alpha, 255u);
    }
    Recorded().clear();
    LineF<RecordOp>(h.target, NuPointF{0, 5}, NuPointF{10.5, 5}, mark);
    EXPECT_EQ(Recorded().size(), 11u) << "a length of 10.5 gets samples 0 to 10";
    // Both directions write the same bytes.
    for (int i = 0; i < 50; ++i) {
        // Stepping from the other end would accumulate different rounding, so equal bytes require
        // the end points to be put in one order before the walk. Add makes differences in coverage
        // visible.
        Canvas a = RandomCanvas(20, 20), b(a);
        const NuPointF p{RandF(-5, 25), RandF(-5, 25)}, q{RandF(-5, 25), RandF(-5, 25)};
        LineF<OpAdd>(a.target, p, q, mark);
        LineF<OpAdd>(b.target, q, p, mark);
        ASSERT_EQ(a.pixels, b.pixels) << i;
    }
    // A clip one pixel wide or high lets nothing through.
    for (int k = 0; k < 2; ++k) {
        Canvas one(12, 12);
        if (k == 0)
            one.Clip(3, 0, 3, 11);
        else
            one.Clip(0, 3, 11, 3);
        // The diagonal passes through (3, 3), which lies inside both clips, so the blank result is
        // the clip's doing and not a miss.
        LineF<OpCopy>(one.target, NuPointF{0, 0}, NuPointF{11, 11}, mark);
        EXPECT_EQ(one.pixels, std::vector<uint32_t>(144, 0));
    }
    // Not finite: nothing.
    Canvas nf(12, 12);
    LineF<OpCopy>(nf.target, NuPointF{0, 0}, NuPointF{std::numeric_limits<double>::infinity(), 3}, mark);
    LineF<OpCopy>(nf.target, NuPointF{std::numeric_limits<double>::quiet_NaN(), 0}, NuPointF{5, 3}, mark);
    EXPECT_EQ(nf.pixels, std::vector<uint32_t>(144, 0));
    // On the bottom edge of the clip.
    Canvas edge(12, 12);
    // Row 11 is the last one, so the lower half of each sample would fall outside; its weight is 0
    // here and row 11 must get full coverage.
    LineF<OpCopy>(edge.target, NuPointF{1, 11}, NuPointF{8, 11}, mark);
    EXPECT_EQ(edge.At(5, 11).alpha, 255);
}

// The Color line equals that many samples one pixel apart from the first
// point, each split over four pixels by the model.
TEST(FractionalLines, ColorLinesTakeOneSamplePerPixelOfLength) {
    struct Case {
        NuPointF a, b;
        int samples;
    };
    // The count is the whole part of the length plus one: 2.5 gives 3, and the diagonal of about
    // 14.14 gives 15. The last pair is the same line given backwards.
    const Case cases[] = {{{1, 1}, {4, 1}, 4}, {{1, 1}, {3.5, 1}, 3}, {{1, 1}, {11, 11}, 15}, {{11, 11}, {1, 1}, 15}};
    const NuColor colour{30, 60, 250, 200};
    for (const Case& k : cases) {
        Canvas c(14, 14);
        for (auto& p : c.pixels)
            p = 0xff4080c0u;
        Canvas want(c);
        LineF<OpColor>(c.target, k.a, k.b, colour);
        // The walk starts at the end with the smaller x, whichever way the line was given.
        const NuPointF a = k.a.x <= k.b.x ? k.a : k.b, b = k.a.x <= k.b.x ? k.b : k.a;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        double x = a.x, y = a.y;
        // The position is advanced by repeated addition of the unit step. Computing it as n times
        // the step could round differently and change a weight.
        for (int n = 0; n < k.samples; ++n, x += (b.x - a.x) / len, y += (b.y - a.y) / len) {
            const int ix = int(x), iy = int(y), fx = int((x - ix) * 255.0), fy = int((y - iy) * 255.0);
            // The scale mixes 255 and 256 so that a sample on a whole pixel keeps full weight: 256
            // * 255 >> 8 = 255. The order of samples matters, because neighbouring ones blend onto
            // the same pixels.
            const int px[4][3] = {{ix + 1, iy + 1, (fy * (fx + 1)) >> 8},
                                  {ix + 1, iy, ((255 - fy) * (fx + 1)) >> 8},
                                  {ix, iy + 1, ((256 - fx) * fy) >> 8},
                                  {ix, iy, ((256 - fx) * (255 - fy)) >> 8}};
            for (auto& q : px)
                if (q[2] != 0) {
                    NuColor v = want.At(q[0], q[1]);
                    raster_model::Shape(5, colour, v, q[2]);
                    want.Put(q[0], q[1], v);
                }
        }
        EXPECT_EQ(c.pixels, want.pixels) << k.samples << " samples";
    }
}

// A plain even-odd scan of crossings, valid for polygons whose vertex rows
// are all local extremes.
std::vector<uint32_t> ReferenceFill(int w, int h, const std::vector<NuPoint>& v) {
    std::vector<uint32_t> out(size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        std::vector<int> xs;
        for (size_t i = 0; i < v.size(); ++i) {
            // Starting with the last vertex closes the outline; adding the size first keeps the
            // unsigned index from wrapping at i = 0.
            NuPoint a = v[(i + v.size() - 1) % v.size()], b = v[i];
            // A level edge would divide by zero below, and its ends are already supplied by the
            // edges that meet it.
            if (a.y == b.y)
                continue;
            if (a.y > b.y)
                std::swap(a, b);
            if (y < a.y || y > b.y)
                continue;
            // Working from the upper vertex, the division truncates towards that vertex's x. In
            // row 3 the edge (0,0)-(6,5) gives 18 / 5 = 3, and (12,0)-(6,5) gives 12 - 3 = 9.
            xs.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = xs[i]; x <= xs[i + 1]; ++x)
                if (x >= 0 && x < w)
                    out[size_t(y) * w + x] = 0xff010203u;
    }
    return out;
}

TEST(PolygonFill, ShapesAgainstTheReferenceScan) {
    auto fill = [](Canvas& c, const std::vector<NuPoint>& v) {
        NuArray<NuPoint> p;
        for (auto& q : v)
            p.Append(q);
        FillPolygon<OpCopy>(c.target, p, NuColor{3, 2, 1, 255});
    };
    Canvas sq(14, 14);
    // Both borders belong to the shape, so a square from 0 to 10 covers 11 * 11 = 121 pixels.
    fill(sq, {{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(std::count(sq.pixels.begin(), sq.pixels.end(), 0xff010203u), 121);
    EXPECT_EQ(sq.pixels, ReferenceFill(14, 14, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    // The notch in the first shape and the dip in the second give some rows four crossings, so two
    // separate spans must be drawn.
    const std::vector<std::vector<NuPoint>> concave = {
        {{0, 0}, {4, 0}, {4, 6}, {6, 6}, {6, 0}, {10, 0}, {10, 10}, {0, 10}},
        {{0, 0}, {6, 5}, {12, 0}, {12, 12}, {0, 12}},
    };
    for (const auto& v : concave) {
        Canvas c(14, 14);
        fill(c, v);
        EXPECT_EQ(c.pixels, ReferenceFill(14, 14, v));
    }
    // Two vertices: one pixel per row along the edge.
    Canvas two(14, 14);
    // The outline runs out and back along the same edge, so both crossings of a row share one x
    // and the span is a single pixel.
    fill(two, {{2, 1}, {8, 7}});
    for (int y = 1; y <= 7; ++y)
        EXPECT_EQ(two.At(2 + (y - 1), y).alpha, 255) << y;
    EXPECT_EQ(std::count(two.pixels.begin(), two.pixels.end(), 0xff010203u), 7);
    // Above the clip: rows inside are filled as if unclipped.
    Canvas whole(14, 14), cut(14, 14);
    // Starts above the canvas and is then cut to rows 3 to 8, so the edges must be advanced over
    // hidden rows without losing their position.
    const std::vector<NuPoint> tri = {{1, -6}, {12, 2}, {3, 12}};
    fill(whole, tri);
    cut.Clip(0, 3, 13, 8);
    fill(cut, tri);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 14; ++x)
            EXPECT_EQ(cut.At(x, y).alpha, y >= 3 && y <= 8 ? whole.At(x, y).alpha : 0) << x << "," << y;
    // Nothing for an empty list, one vertex or one row.
    Canvas none(14, 14);
    fill(none, {});
    fill(none, {{3, 3}});
    fill(none, {{1, 3}, {9, 3}, {5, 3}});
    EXPECT_EQ(none.pixels, std::vector<uint32_t>(196, 0));
}

} // namespace

namespace {

// Far below the polygon's first row the walk restarts at a row whose order
// is fixed by x alone; the rows drawn must equal those of the full walk.
TEST(PolygonFill, RowsFarBelowTheTopEqualTheFullWalk) {
    // A generator of its own keeps these cases independent of the tests that use Rng().
    std::mt19937 rng(99);
    auto r = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int i = 0; i < 400; ++i) {
        NuArray<NuPoint> p;
        const int n = r(2, 9);
        // The coarse grid of 7 columns and 9 rows makes shared vertices, level edges and
        // coinciding edges frequent.
        for (int k = 0; k < n; ++k)
            p.Append(NuPoint{r(0, 6) * 4, r(0, 8) * 30});
        if (i % 4 == 0) // the same edge twice
            p = NuArray<NuPoint>(), p.Append(NuPoint{3, 0}), p.Append(NuPoint{20, 240});
        Canvas full(26, 250), cut(26, 250);
        // At least 70 rows are hidden above the clip, so the cut fill has a long stretch to skip.
        const int top = r(70, 240);
        cut.Clip(0, top, 25, 249);
        const NuColor k{10, 20, 30, 90};
        // Add piles up, so a pixel drawn twice differs from one drawn once. Copy would hide such a
        // difference in the spans.
        FillPolygon<OpAdd>(full.target, p, k);
        FillPolygon<OpAdd>(cut.target, p, k);
        for (int y = top; y < 250; ++y)
            for (int x = 0; x < 26; ++x)
                ASSERT_EQ(cut.pixels[y * 26 + x], full.pixels[y * 26 + x]) << i << " at " << x << "," << y;
    }
    // Long, nearly parallel edges that tie over most of their rows.
    for (int i = 0; i < 200; ++i) {
        NuArray<NuPoint> p;
        // The edges run for some 1900 rows within 26 columns, so neighbours share the same pixel
        // column for long stretches and their order cannot be read from x alone.
        const NuPoint apex{r(0, 25), r(0, 40)};
        p.Append(apex);
        p.Append(NuPoint{r(0, 25), r(1900, 1999)});
        if (i % 2)
            p.Append(NuPoint{r(0, 25), r(1900, 1999)});
        p.Append(NuPoint{r(0, 25), r(1950, 1999)});
        Canvas full(26, 2000), cut(26, 2000);
        const int top = r(1890, 1990);
        cut.Clip(0, top, 25, 1999);
        FillPolygon<OpInvert>(full.target, p, NuColor{0, 0, 0, 200});
        FillPolygon<OpInvert>(cut.target, p, NuColor{0, 0, 0, 200});
        ASSERT_TRUE(std::equal(cut.pixels.begin() + top * 26, cut.pixels.end(), full.pixels.begin() + top * 26))
            << i;
    }
    // A huge polygon above a small bitmap ends at once.
    Canvas small(8, 8);
    // From INT32_MIN down to row 0 there are 2^31 rows, too many to walk one by one, and the
    // outline's height exceeds a signed 32-bit integer.
    NuArray<NuPoint> huge;
    huge.Append(NuPoint{0, INT32_MIN});
    huge.Append(NuPoint{7, 7});
    huge.Append(NuPoint{-3, INT32_MAX});
    FillPolygon<OpCopy>(small.target, huge, NuColor{1, 2, 3, 255});
    // In row 7 the span runs from slightly left of the canvas to the vertex at x = 7, so column 6
    // must be filled.
    EXPECT_NE(small.pixels[7 * 8 + 6], 0u);
}

} // namespace
