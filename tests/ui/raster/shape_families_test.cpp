/*
 * Checks the outlined and filled circles, rounded rectangles and rectangles in three ways. Each
 * operation's instance is run beside the same shape code over the model's pixel, from one random
 * state, and the canvases must match. Golden tests copy a marker colour onto zeros and read the
 * coverage back from alpha. Write counts come from RecordOp, whose shared list must be cleared
 * before each drawing. The random cases come from one generator shared by the tests, so the cases
 * a test sees depend on which tests ran before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/circle_outline.h"
#include "ui/raster/filled_shapes.h"
#include "ui/raster/rectangle_outline.h"

using namespace raster_test;
using namespace nu_raster;

namespace {

// CoverageMap recognises a written pixel by blue 1, so the two must change together. Alpha alone
// would not do, because a pixel written with coverage 0 has the same alpha as an untouched one.
const NuColor kMark{1, 2, 3, 255};

// The coverage map of a Copy drawing of an opaque colour onto zeros: -1 where
// nothing was written, else the written alpha (the coverage).
std::vector<std::vector<int>> CoverageMap(Canvas& c) {
    std::vector<std::vector<int>> m(c.target.height, std::vector<int>(c.target.width, -1));
    for (int y = 0; y < c.target.height; ++y)
        for (int x = 0; x < c.target.width; ++x)
            if (c.At(x, y).blue == 1)
                m[y][x] = c.At(x, y).alpha;
    return m;
}

// Turns a row into text so that a failure shows the whole row at once: -1, 149, 255 becomes ". 149
// 255 ".
std::string Row(const std::vector<int>& r) {
    std::string s;
    for (int v : r)
        s += (v < 0 ? std::string(".") : std::to_string(v)) + " ";
    return s;
}

void ExpectMap(Canvas& c, const std::vector<std::vector<int>>& want, const char* what) {
    const auto got = CoverageMap(c);
    for (size_t y = 0; y < want.size(); ++y)
        EXPECT_EQ(Row(got[y]), Row(want[y])) << what << " row " << y;
}

// Returned by reference so that CompareWithModel can save the state and put it back.
std::mt19937& Rng() {
    static std::mt19937 rng(12345);
    return rng;
}

int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(Rng()); }

NuColor RandColor() { return NuColor{uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255)), uint8_t(Rand(0, 255))}; }

Canvas RandomCanvas() {
    Canvas c(37, 29);
    for (auto& p : c.pixels)
        p = Rng()();
    // Three canvases in four get a clip. Clip limits it to the canvas, so -2 becomes 0 and 40
    // becomes 36, but left 20 with right 10 stays as an empty clip.
    if (Rand(0, 3) != 0)
        c.Clip(Rand(-2, 20), Rand(-2, 15), Rand(10, 40), Rand(8, 32));
    return c;
}

// The sides are not put in order, so inverted rectangles and ones reaching past the canvas are
// among the cases.
NuRect RandRect() { return NuRect{Rand(-10, 40), Rand(-10, 35), Rand(-10, 45), Rand(-10, 40)}; }

// Every instance of a family equals the family's frame over the model.
template <class Fn, class Draw>
void CompareWithModel(Fn* const (&table)[kColorOpCount], Fn* const (&model)[kColorOpCount], Draw draw) {
    // Starts at 1 because entry 0 of the model table is null.
    for (int op = 1; op <= 16; ++op) {
        for (int i = 0; i < 120; ++i) {
            Canvas a = RandomCanvas();
            Canvas b(a);
            // The state is saved after the canvas is filled and restored before the second call,
            // so both calls draw the same position, size and colour. Without it two different
            // shapes would be compared. The generator then stands where one call leaves it, so the
            // next case is a new one.
            const std::mt19937 state = Rng();
            draw(table[op], a, op);
            Rng() = state;
            draw(model[op], b, op);
            ASSERT_EQ(a.pixels, b.pixels) << "op " << op << " case " << i;
        }
    }
}

// RASTER_MODEL_TABLE takes the address of family<ModelOp<N>>, so each wrapper needs the operation
// as its one template parameter and exactly the signature of the matching function type.
template <class Op>
void CircleM(const NuRasterTarget& t, const NuPoint& c, int32_t r, const NuColor& k) { Circle<Op>(t, c, r, k); }
template <class Op>
void FillCircleM(const NuRasterTarget& t, const NuPoint& c, int32_t r, const NuColor& k) { FillCircle<Op>(t, c, r, k); }
template <class Op>
void RoundM(const NuRasterTarget& t, const NuRect& rc, int32_t r, const NuColor& k) { RoundRectangle<Op>(t, rc, r, k); }
template <class Op>
void FillRoundM(const NuRasterTarget& t, const NuRect& rc, int32_t r, const NuColor& k) {
    FillRoundRectangle<Op>(t, rc, r, k);
}
template <class Op>
void RectM(const NuRasterTarget& t, const NuRect& rc, const NuColor& k) { Rectangle<Op>(t, rc, k); }

// The index is the operation number: entry 5 here is compared with entry 5 of kCircle. The order
// in the macro must therefore follow that of the family's table.
CircleFn* const kCircleModel[kColorOpCount] = RASTER_MODEL_TABLE(CircleM);
FillCircleFn* const kFillCircleModel[kColorOpCount] = RASTER_MODEL_TABLE(FillCircleM);
RoundRectangleFn* const kRoundModel[kColorOpCount] = RASTER_MODEL_TABLE(RoundM);
FillRoundRectangleFn* const kFillRoundModel[kColorOpCount] = RASTER_MODEL_TABLE(FillRoundM);
RectangleFn* const kRectModel[kColorOpCount] = RASTER_MODEL_TABLE(RectM);

TEST(ShapeFamilies, EveryInstanceEqualsTheFrameOverTheModel) {
    CompareWithModel(kCircle, kCircleModel, [](CircleFn* f, Canvas& c, int) {
        // The ranges take in negative and zero radii and centres off the canvas, where both sides
        // must also agree.
        f(c.target, NuPoint{Rand(-10, 45), Rand(-10, 40)}, Rand(-3, 25), RandColor());
    });
    CompareWithModel(kFillCircle, kFillCircleModel, [](FillCircleFn* f, Canvas& c, int) {
        f(c.target, NuPoint{Rand(-10, 45), Rand(-10, 40)}, Rand(-3, 25), RandColor());
    });
    CompareWithModel(kRoundRectangle, kRoundModel,
                     [](RoundRectangleFn* f, Canvas& c, int) { f(c.target, RandRect(), Rand(-2, 20), RandColor()); });
    CompareWithModel(kFillRoundRectangle, kFillRoundModel, [](FillRoundRectangleFn* f, Canvas& c, int) {
        f(c.target, RandRect(), Rand(-2, 20), RandColor());
    });
    CompareWithModel(kRectangle, kRectModel,
                     [](RectangleFn* f, Canvas& c, int) { f(c.target, RandRect(), RandColor()); });
}

TEST(CircleOutline, GoldenCoverages) {
    struct Px {
        int dx, dy, cov;
    };
    struct Case {
        int r;
        std::vector<Px> px;
    };
    // In each column dx the arc lies at sqrt(r * r - dx * dx), and the fraction goes to the outer
    // pixel, the rest to the inner one. For radius 5 and dx 2 that is 4.583, so (2, 5) gets 148
    // and (2, 4) gets 107. At dx 3 the root is exactly 4, so (3, 5) is still written, with
    // coverage 0.
    const Case cases[] = {
        {1, {{0, 1, 255}, {1, 0, 255}, {1, 1, 0}}},
        {2, {{0, 2, 255}, {2, 0, 255}, {1, 2, 186}, {2, 1, 186}, {1, 1, 69}}},
        {5, {{0, 5, 255}, {5, 0, 255}, {1, 5, 229}, {1, 4, 26}, {2, 5, 148}, {2, 4, 107}, {3, 5, 0}, {3, 4, 255},
             {5, 1, 229}, {4, 1, 26}, {5, 2, 148}, {4, 2, 107}, {5, 3, 0}, {4, 3, 255}, {4, 4, 0}}},
        {10, {{7, 8, 36}, {8, 7, 36}, {7, 7, 219}}},
    };
    for (const Case& k : cases) {
        Canvas c(31, 31);
        Circle<OpCopy>(c.target, NuPoint{15, 15}, k.r, kMark);
        const auto m = CoverageMap(c);
        for (const Px& p : k.px)
            for (int sx : {1, -1})
                for (int sy : {1, -1})
                    EXPECT_EQ(m[15 + sy * p.dy][15 + sx * p.dx], p.cov)
                        << "radius " << k.r << " (" << sx * p.dx << ", " << sy * p.dy << ")";
        int written = 0;
        for (auto& row : m)
            written += int(std::count_if(row.begin(), row.end(), [](int v) { return v >= 0; }));
        if (k.r == 5) {
            // The sum is 56: four axis points, sixteen pixels for each of the columns 1 to 3
            // (outer and inner, in eight mirrors), and the four diagonal pixels (4, 4) with
            // coverage 0.
            EXPECT_EQ(written, 4 + 3 * 16 + 4) << "radius 5 writes nothing else";
        }
    }
}

TEST(CircleOutline, EveryPixelIsWrittenOnceUpToTheWalksLimit) {
    // One quadrant of each circle about (0, 0), the others being mirrors.
    const int size = 3001;
    std::vector<uint32_t> buffer(size_t(size) * size);
    for (int r = 1; r <= 3000; ++r) {
        // The clip keeps columns and rows 0 to r, one quadrant. RecordOp stores addresses without
        // touching the pixels, so the buffer needs no clearing between radii.
        NuRasterTarget t{buffer.data(), size, size, 0, 0, r, r};
        Recorded().clear();
        Circle<RecordOp>(t, NuPoint{0, 0}, r, kMark);
        std::vector<const uint32_t*> p;
        for (auto& w : Recorded())
            p.push_back(w.pixel);
        std::sort(p.begin(), p.end());
        ASSERT_EQ(std::adjacent_find(p.begin(), p.end()), p.end()) << "radius " << r;
    }
    // Where the walk ends decides the last step: on the diagonal up to 24764,
    // one column short at 24765, whose last four pixels are written again.
    auto lastStep = [](int32_t r) {
        // Follows the walk without drawing: it goes on while s.n is more than one above i. A
        // result of 0 means that both meet on the diagonal, -1 that s.n has already dropped below
        // i. The square of 24765 is 613305225 and still fits in 32 bits.
        int32_t i = 1;
        ArcStep s = ArcStepAt(r * r, i);
        while (s.n > i + 1)
            s = ArcStepAt(r * r, ++i);
        return s.n - i;
    };
    EXPECT_EQ(lastStep(24764), 0);
    EXPECT_EQ(lastStep(24765), -1);
}

TEST(CircleOutline, RadiusZeroNegativeAndClipping) {
    Canvas c(9, 9, 0xff808080u);
    Circle<OpAlphablend>(c.target, NuPoint{4, 4}, 0, NuColor{0, 0, 0, 128});
    // Four blends of alpha 128 toward black.
    int v = 128;
    // The factor 127 is 255 - 128, and each blend rounds down: 128, 63, 31, 15, 7. The four axis
    // points fall on one pixel at radius 0, so a single write would leave 63.
    for (int i = 0; i < 4; ++i)
        v = (v * 127) >> 8;
    EXPECT_EQ(c.At(4, 4).red, v);
    EXPECT_EQ(c.At(4, 3).red, 128);
    Canvas n(20, 20);
    Circle<OpCopy>(n.target, NuPoint{10, 10}, -3, kMark);
    // 46341 is the smallest radius whose square, 2147488281, no longer fits in a signed 32-bit
    // integer.
    Circle<OpCopy>(n.target, NuPoint{10, 10}, 46341, kMark);
    EXPECT_EQ(n.pixels, std::vector<uint32_t>(400, 0)) << "negative and oversized radii draw nothing";
    // A clipped circle keeps exactly the inside pixels.
    Canvas whole(31, 31), cut(31, 31);
    Circle<OpCopy>(whole.target, NuPoint{15, 15}, 9, kMark);
    // The circle covers 6 to 24 both ways, so this clip cuts it at the right and the top, while
    // its left and bottom edges lie outside the circle.
    cut.Clip(3, 10, 18, 26);
    Circle<OpCopy>(cut.target, NuPoint{15, 15}, 9, kMark);
    for (int y = 0; y < 31; ++y)
        for (int x = 0; x < 31; ++x) {
            const bool in = x >= 3 && x <= 18 && y >= 10 && y <= 26;
            EXPECT_EQ(cut.pixels[y * 31 + x], in ? whole.pixels[y * 31 + x] : 0u) << x << "," << y;
        }
}

TEST(FilledCircle, GoldenCoverages) {
    Canvas c(31, 31);
    FillCircle<OpCopy>(c.target, NuPoint{15, 15}, 1, kMark);
    auto m = CoverageMap(c);
    // The two iterators select columns 13 to 17. A rim pixel gets 255 * (r + 1 - distance),
    // rounded down: the corner is 1.414 from the centre, so 255 * 0.586 gives 149.
    EXPECT_EQ(Row({m[14].begin() + 13, m[14].begin() + 18}), Row({-1, 149, 255, 149, -1}));
    EXPECT_EQ(Row({m[15].begin() + 13, m[15].begin() + 18}), Row({-1, 255, 255, 255, -1}));
    EXPECT_EQ(Row({m[16].begin() + 13, m[16].begin() + 18}), Row({-1, 149, 255, 149, -1}));

    Canvas c2(31, 31);
    FillCircle<OpCopy>(c2.target, NuPoint{15, 15}, 2, kMark);
    m = CoverageMap(c2);
    const std::vector<std::vector<int>> r2 = {{-1, -1, 194, 255, 194, -1, -1}, {-1, 194, 255, 255, 255, 194, -1},
                                              {-1, 255, 255, 255, 255, 255, -1}, {-1, 194, 255, 255, 255, 194, -1},
                                              {-1, -1, 194, 255, 194, -1, -1}};
    for (int dy = -2; dy <= 2; ++dy)
        EXPECT_EQ(Row({m[15 + dy].begin() + 12, m[15 + dy].begin() + 19}), Row(r2[dy + 2])) << dy;

    Canvas c10(31, 31);
    FillCircle<OpCopy>(c10.target, NuPoint{15, 15}, 10, kMark);
    m = CoverageMap(c10);
    // Columns reached on each side of the centre, by distance from the centre row: row 0 has 21
    // pixels, row 10 only 7, the seven listed in the checks that follow.
    const int half[] = {10, 10, 10, 10, 9, 9, 8, 8, 7, 5, 3};
    for (int dy = -10; dy <= 10; ++dy) {
        const auto& row = m[15 + dy];
        const int count = int(std::count_if(row.begin(), row.end(), [](int v) { return v >= 0; }));
        EXPECT_EQ(count, 2 * half[dy < 0 ? -dy : dy] + 1) << dy;
    }
    EXPECT_EQ(Row({m[5].begin() + 12, m[5].begin() + 19}), Row({142, 204, 242, 255, 242, 204, 142}));
    EXPECT_EQ(Row({m[25].begin() + 12, m[25].begin() + 19}), Row({142, 204, 242, 255, 242, 204, 142}));

    Canvas none(9, 9);
    // Unlike the outline, which writes its centre at radius 0, the filled circle draws nothing
    // there.
    FillCircle<OpCopy>(none.target, NuPoint{4, 4}, 0, kMark);
    FillCircle<OpCopy>(none.target, NuPoint{4, 4}, -2, kMark);
    EXPECT_EQ(none.pixels, std::vector<uint32_t>(81, 0));
}

TEST(FilledCircle, ClippedRowsTakeTheRimRuleOfTheirPlace) {
    // Clip starting below the centre row: the first drawn row has rim
    // coverage at its two ends only; the last drawn row everywhere.
    Canvas c(31, 31);
    c.Clip(0, 17, 30, 30);
    FillCircle<OpCopy>(c.target, NuPoint{15, 15}, 10, kMark);
    Canvas w(31, 31);
    FillCircle<OpCopy>(w.target, NuPoint{15, 15}, 10, kMark);
    const auto m = CoverageMap(c), full = CoverageMap(w);
    // Row 25 is the circle's last, 15 + 10. The clip may remove rows but must not change the
    // coverage of those that remain.
    for (int y = 17; y <= 25; ++y)
        EXPECT_EQ(Row(m[y]), Row(full[y])) << y;
    // One clip row: rim coverage everywhere.
    Canvas one(31, 31);
    one.Clip(0, 15, 30, 15);
    FillCircle<OpCopy>(one.target, NuPoint{15, 15}, 10, kMark);
    // The rim rule has to stop at 255 here, since the centre lies far inside the circle.
    EXPECT_EQ(CoverageMap(one)[15][15], 255);
    EXPECT_EQ(CoverageMap(one)[15][5], int(RimCoverage(10, 10, 0)));
    for (int y = 0; y < 31; ++y)
        if (y != 15) {
            EXPECT_EQ(Row(CoverageMap(one)[y]), Row(std::vector<int>(31, -1)));
        }
}

// The corner arcs have radius 4 and centres at 4 and 5. Two columns from a centre the arc lies at
// sqrt(12) = 3.464, which gives 118 outside and 137 inside. On the diagonal pixel (1, 1) the value
// is 164, from sqrt(7) = 2.646; its inner partner falls on a pixel that already has 137 and is not
// written again.
const std::vector<std::vector<int>> kRound9 = {
    {-1, -1, 118, 222, 255, 255, 222, 118, -1, -1}, {-1, 164, 137, 33, -1, -1, 33, 137, 164, -1},
    {118, 137, -1, -1, -1, -1, -1, -1, 137, 118},   {222, 33, -1, -1, -1, -1, -1, -1, 33, 222},
    {255, -1, -1, -1, -1, -1, -1, -1, -1, 255},     {255, -1, -1, -1, -1, -1, -1, -1, -1, 255},
    {222, 33, -1, -1, -1, -1, -1, -1, 33, 222},     {118, 137, -1, -1, -1, -1, -1, -1, 137, 118},
    {-1, 164, 137, 33, -1, -1, 33, 137, 164, -1},   {-1, -1, 118, 222, 255, 255, 222, 118, -1, -1}};

TEST(RoundRectangleOutline, GoldenCoverages) {
    // Radius 100 must be cut to half the side, 9 / 2 = 4, and so give the same map.
    for (int radius : {4, 100}) {
        Canvas c(10, 10);
        RoundRectangle<OpCopy>(c.target, NuRect{0, 0, 9, 9}, radius, kMark);
        ExpectMap(c, kRound9, radius == 4 ? "radius 4" : "radius 100");
    }
    Canvas c(12, 8);
    RoundRectangle<OpCopy>(c.target, NuRect{0, 0, 11, 7}, 3, kMark);
    const int _ = -1;
    ExpectMap(c,
              {{_, 60, 211, 255, 255, 255, 255, 255, 255, 211, 60, _},
               {60, 195, 44, _, _, _, _, _, _, 44, 195, 60},
               {211, 44, _, _, _, _, _, _, _, _, 44, 211},
               {255, _, _, _, _, _, _, _, _, _, _, 255},
               {255, _, _, _, _, _, _, _, _, _, _, 255},
               {211, 44, _, _, _, _, _, _, _, _, 44, 211},
               {60, 195, 44, _, _, _, _, _, _, 44, 195, 60},
               {_, 60, 211, 255, 255, 255, 255, 255, 255, 211, 60, _}},
              "(0, 0, 11, 7) radius 3");
    // At radius 1 the corners are written with coverage 0 instead of being skipped, so a Copy
    // changes them. The map shows that as 0 and not as an untouched pixel.
    Canvas r1(7, 6);
    RoundRectangle<OpCopy>(r1.target, NuRect{0, 0, 6, 5}, 1, kMark);
    ExpectMap(r1,
              {{0, 255, 255, 255, 255, 255, 0},
               {255, _, _, _, _, _, 255},
               {255, _, _, _, _, _, 255},
               {255, _, _, _, _, _, 255},
               {255, _, _, _, _, _, 255},
               {0, 255, 255, 255, 255, 255, 0}},
              "(0, 0, 6, 5) radius 1");
}

TEST(RoundRectangleOutline, WritesCountedPerPixel) {
    struct Case {
        NuRect rect;
        int radius;
        int corner; // writes of the corner (left, top)
    };
    // With radius 0 a horizontal and a vertical side both write the corner. The third rectangle is
    // two columns wide, so its radius 7 is cut to 1 / 2 = 0 and its corner is written twice as
    // well.
    const Case cases[] = {{{0, 0, 9, 9}, 4, 0}, {{0, 0, 9, 9}, 0, 2}, {{0, 0, 1, 9}, 7, 2}};
    for (const Case& k : cases) {
        Canvas c(10, 10);
        Recorded().clear();
        RoundRectangle<RecordOp>(c.target, k.rect, k.radius, kMark);
        std::vector<int> count(100, 0);
        for (auto& w : Recorded())
            ++count[w.pixel - c.pixels.data()];
        EXPECT_EQ(count[0], k.corner) << k.radius;
        // Column of the right side and index of the bottom row's first pixel, so r, b and b + r
        // are the other three corners. They are left out of the check because they may be written
        // twice.
        const int r = k.rect.right, b = k.rect.bottom * 10;
        for (int i = 0; i < 100; ++i)
            if (i != 0 && i != r && i != b && i != b + r) {
                EXPECT_LE(count[i], 1) << "pixel " << i << " radius " << k.radius;
            }
    }
    // Negative radius and inverted rectangles draw nothing.
    Canvas n(10, 10);
    RoundRectangle<OpCopy>(n.target, NuRect{0, 0, 9, 9}, -1, kMark);
    // Left and right are not swapped here, while Rectangle accepts its corners in either order.
    RoundRectangle<OpCopy>(n.target, NuRect{9, 0, 0, 9}, 2, kMark);
    EXPECT_EQ(n.pixels, std::vector<uint32_t>(100, 0));
}

TEST(FilledRoundRectangle, GoldenCoverages) {
    const int _ = -1;
    for (int radius : {4, 100}) {
        Canvas c(10, 10);
        FillRoundRectangle<OpCopy>(c.target, NuRect{0, 0, 9, 9}, radius, kMark);
        std::vector<std::vector<int>> want(10, std::vector<int>(10, 255));
        // Two columns from the corner's centre the distance is sqrt(4 + 16) = 4.472, so 255 *
        // 0.528 gives 134. At distance 5 the coverage is 0: the top row leaves that pixel out, but
        // rows 1 and 8 still write it at their ends. Between the ends the inner rows are full,
        // even at (1, 1).
        want[0] = want[9] = {_, _, 134, 223, 255, 255, 223, 134, _, _};
        for (int y : {1, 8})
            want[y][0] = want[y][9] = 0;
        for (int y : {2, 7})
            want[y][0] = want[y][9] = 134;
        for (int y : {3, 6})
            want[y][0] = want[y][9] = 223;
        ExpectMap(c, want, "(0, 0, 9, 9)");
    }
    Canvas c1(9, 9);
    FillRoundRectangle<OpCopy>(c1.target, NuRect{2, 2, 6, 6}, 1, kMark);
    auto m = CoverageMap(c1);
    EXPECT_EQ(Row({m[2].begin() + 2, m[2].begin() + 7}), Row({149, 255, 255, 255, 149}));
    EXPECT_EQ(Row({m[4].begin() + 2, m[4].begin() + 7}), Row({255, 255, 255, 255, 255}));
    Canvas c2(9, 9);
    FillRoundRectangle<OpCopy>(c2.target, NuRect{2, 2, 6, 6}, 2, kMark);
    m = CoverageMap(c2);
    // The corner lies 2.828 from its arc's centre and gets 255 * 0.172 = 43. The filled circle of
    // radius 2 leaves the same place untouched.
    const std::vector<std::vector<int>> r2 = {{43, 194, 255, 194, 43}, {194, 255, 255, 255, 194},
                                              {255, 255, 255, 255, 255}, {194, 255, 255, 255, 194},
                                              {43, 194, 255, 194, 43}};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(Row({m[2 + y].begin() + 2, m[2 + y].begin() + 7}), Row(r2[y])) << y;
    Canvas c3(12, 8);
    FillRoundRectangle<OpCopy>(c3.target, NuRect{0, 0, 11, 7}, 3, kMark);
    m = CoverageMap(c3);
    // Distances sqrt(13) = 3.606 and sqrt(10) = 3.162 from the corner's centre give 100 and 213.
    EXPECT_EQ(Row(m[0]), Row({_, 100, 213, 255, 255, 255, 255, 255, 255, 213, 100, _}));
    EXPECT_EQ(Row(m[7]), Row(m[0]));
    EXPECT_EQ(m[1][0], 100);
    EXPECT_EQ(m[1][11], 100);
    EXPECT_EQ(m[2][0], 213);
    EXPECT_EQ(m[3][0], 255);
    // Add of (10, 10, 10) reaches 10 everywhere, never 20.
    Canvas add(12, 8, 0xff000000u);
    FillRoundRectangle<OpAdd>(add.target, NuRect{0, 0, 11, 7}, 3, NuColor{10, 10, 10, 255});
    // The outer ring is left out, as it holds the pixels with partial coverage.
    for (int y = 1; y < 7; ++y)
        for (int x = 1; x < 11; ++x)
            EXPECT_EQ(add.At(x, y).green, 10) << x << "," << y;
    // Negative radius and inverted rectangles draw nothing.
    Canvas n(10, 10);
    FillRoundRectangle<OpCopy>(n.target, NuRect{0, 0, 9, 9}, -1, kMark);
    FillRoundRectangle<OpCopy>(n.target, NuRect{0, 9, 9, 0}, 0, kMark);
    EXPECT_EQ(n.pixels, std::vector<uint32_t>(100, 0));
}

TEST(RectangleOutline, FrameAndCorners) {
    struct Case {
        NuRect rect;
        int cornerWrites, sideWrites;
    };
    // Corners once; a one-row rectangle twice; a one-column one its inner rows twice.
    const Case cases[] = {{{1, 1, 6, 5}, 1, 1}, {{6, 5, 1, 1}, 1, 1}, {{1, 3, 6, 3}, 2, 0}, {{3, 1, 3, 5}, 1, 2}};
    for (const Case& k : cases) {
        Canvas c(8, 8);
        Recorded().clear();
        Rectangle<RecordOp>(c.target, k.rect, kMark);
        std::vector<int> count(64, 0);
        for (auto& w : Recorded())
            ++count[w.pixel - c.pixels.data()];
        const int l = std::min(k.rect.left, k.rect.right), t = std::min(k.rect.top, k.rect.bottom);
        const int b = std::max(k.rect.top, k.rect.bottom), r = std::max(k.rect.left, k.rect.right);
        EXPECT_EQ(count[t * 8 + l], k.cornerWrites);
        EXPECT_EQ(count[b * 8 + r], k.cornerWrites);
        if (b - t >= 2) {
            EXPECT_EQ(count[(t + 1) * 8 + l], k.sideWrites);
        }
    }
    // One pixel larger than the clip on every side: nothing.
    Canvas c(8, 8);
    c.Clip(2, 2, 5, 5);
    // Every side lies one pixel outside the clip, so a side must be dropped and not moved onto the
    // clip's edge.
    Rectangle<OpCopy>(c.target, NuRect{1, 1, 6, 6}, kMark);
    EXPECT_EQ(c.pixels, std::vector<uint32_t>(64, 0));
    Rectangle<OpAddAndOverflow>(c.target, NuRect{2, 2, 5, 5}, NuColor{1, 0, 0, 0});
    EXPECT_EQ(c.At(2, 2).blue, 1);
    EXPECT_EQ(c.At(3, 3).blue, 0);
}

// The edge blends against ((255 - a) p + a c) >> 8, a = ((alpha + 1) 255) >> 8.
TEST(BlendHelpers, MatchThePlainBlendOverRandomClips) {
    for (int i = 0; i < 300; ++i) {
        Canvas c = RandomCanvas();
        Canvas before(c);
        const NuColor k = RandColor();
        const int which = i % 3;
        const int x0 = Rand(-5, 42), x1 = Rand(-5, 42), y0 = Rand(-5, 34), y1 = Rand(-5, 34);
        if (which == 0)
            NuHLineAlphablend(c.target, x0, y0, x1, k);
        else if (which == 1)
            NuVLineAlphablend(c.target, x0, y0, y1, k);
        else
            NuRectangleAlphablend(c.target, NuRect{x0, y0, x1, y1}, k);
        // Brings alpha to the weight used below: 255 stays 255, 128 gives 129 * 255 >> 8 = 128,
        // and 0 gives 0.
        const int a = ((k.alpha + 1) * 255) >> 8;
        const NuRasterTarget& t = c.target;
        for (int y = 0; y < t.height; ++y)
            for (int x = 0; x < t.width; ++x) {
                const bool inClip = x >= t.clipLeft && x <= t.clipRight && y >= t.clipTop && y <= t.clipBottom;
                bool on;
                const int l = std::min(x0, x1), r = std::max(x0, x1), tp = std::min(y0, y1), b = std::max(y0, y1);
                if (which == 0)
                    on = y == y0 && x >= l && x <= r;
                else if (which == 1)
                    on = x == x0 && y >= tp && y <= b;
                else
                    on = ((y == y0 || y == y1) && x >= l && x <= r) || ((x == x0 || x == x1) && y > tp && y < b);
                // Starting from the old pixel also sets the expected alpha: the blends change the
                // three colour channels and must keep the target's alpha.
                NuColor want = before.At(x, y);
                if (on && inClip) {
                    // A one-row rectangle blends its row as top and as bottom, a one-column one
                    // its inner rows as left and as right. The blend is repeated in a loop because
                    // each pass rounds down, so one pass with a larger weight would not give the
                    // same bytes.
                    const int times = which == 2 && y0 == y1 ? 2 : (which == 2 && x0 == x1 && y > tp && y < b ? 2 : 1);
                    for (int n = 0; n < times; ++n) {
                        want.blue = uint8_t(((255 - a) * want.blue + a * k.blue) >> 8);
                        want.green = uint8_t(((255 - a) * want.green + a * k.green) >> 8);
                        want.red = uint8_t(((255 - a) * want.red + a * k.red) >> 8);
                    }
                }
                const NuColor got = c.At(x, y);
                ASSERT_TRUE(got.blue == want.blue && got.green == want.green && got.red == want.red &&
                            got.alpha == want.alpha)
                    << "case " << i << " at " << x << "," << y;
            }
    }
    Canvas w(3, 1, 0xff000000u);
    NuHLineAlphablend(w.target, 2, 0, 0, NuColor{255, 255, 255, 255});
    EXPECT_EQ(w.At(1, 0).red, 254) << "white over black";
}

} // namespace

namespace {

// The Color members write the shapes' coverages through the Color pixel.
TEST(ColorMembers, CircleAndRoundedRectangleCoverages) {
    const NuColor colour{200, 30, 90, 255};
    // The same colour as the word 0xffdc8c3c, with blue 60 (0x3c) in the lowest byte. Both forms
    // must change together.
    const NuColor ground{60, 140, 220, 255};
    auto expect = [&](Canvas& c, const std::vector<std::vector<int>>& pts, const char* what) {
        Canvas want(c.target.width, c.target.height);
        for (auto& p : want.pixels)
            p = 0xffdc8c3cu;
        for (auto& p : pts) {
            // Each point, given as x, y and coverage, is applied once to fresh ground, so a circle
            // that blended a pixel twice would not match.
            NuColor v = ground;
            raster_model::Shape(5, colour, v, p[2]);
            want.Put(p[0], p[1], v);
        }
        EXPECT_EQ(c.pixels, want.pixels) << what;
    };
    Canvas c(21, 21, 0xffdc8c3cu);
    kCircle[5](c.target, NuPoint{10, 10}, 3, colour);
    std::vector<std::vector<int>> pts;
    auto mirror = [&](int dx, int dy, int cov) {
        for (auto q : std::vector<std::pair<int, int>>{{dx, dy}, {dx, -dy}, {-dx, dy}, {-dx, -dy}, {dy, dx}, {dy, -dx},
                                                       {-dy, dx}, {-dy, -dx}}) {
            std::vector<int> p{10 + q.first, 10 + q.second, cov};
            // Points on an axis or a diagonal have four different mirrors instead of eight, and
            // the repeats are dropped here.
            if (std::find(pts.begin(), pts.end(), p) == pts.end())
                pts.push_back(p);
        }
    };
    mirror(0, 3, 255);
    // Column 1 of radius 3 lies at sqrt(8) = 2.828, hence 211 and 44; column 2 at sqrt(5) = 2.236,
    // hence 60 and 195.
    mirror(1, 3, 211);
    mirror(1, 2, 44);
    mirror(2, 3, 60);
    mirror(2, 2, 195);
    expect(c, pts, "Color circle of radius 3");

    Canvas r(12, 8, 0xffdc8c3cu);
    kFillRoundRectangle[5](r.target, NuRect{0, 0, 11, 7}, 3, colour);
    NuColor v = ground;
    // The coverages 100 and 213 are those of the golden test for this rectangle and radius. Shape
    // changes v in place, so v goes back to the ground before the second one.
    raster_model::Shape(5, colour, v, 100);
    EXPECT_EQ(r.At(1, 0).red, v.red);
    EXPECT_EQ(r.At(10, 0).green, v.green);
    v = ground;
    raster_model::Shape(5, colour, v, 213);
    EXPECT_EQ(r.At(2, 0).blue, v.blue);
    EXPECT_EQ(r.pixels[0], 0xffdc8c3cu) << "corner untouched";
    EXPECT_EQ(r.pixels[11], 0xffdc8c3cu) << "corner untouched";
}

} // namespace
