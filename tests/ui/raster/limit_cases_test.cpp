// The geometry families at and past their limits (no pixels, empty and
// one-pixel clips, coordinates near the integer limits, source ranges that
// are not finite) draw the same pixels whatever an earlier call left on the
// stack, and nothing outside the clip: a family that read a local it never
// wrote would draw another pixel now and then. Each case draws twice, over
// a stack filled with other bytes; the bitmaps are exact-size heap blocks,
// so the address sanitizer's build reports any access outside them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/array.h"
#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/block_transfer.h"
#include "ui/raster/circle_outline.h"
#include "ui/raster/filled_shapes.h"
#include "ui/raster/fractional_line.h"
#include "ui/raster/integer_line.h"
#include "ui/raster/polygon_fill.h"
#include "ui/raster/rectangle_outline.h"
#include "ui/raster/stretch_blit.h"

namespace {

using namespace nu_raster;
using raster_test::Canvas;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

using IntLineFn = void(const NuRasterTarget&, NuPoint, NuPoint, const NuColor&);
IntLineFn* const kIntLines[kColorOpCount] = NU_RASTER_OP_TABLE(Line);

// Leaves `byte` in the stack that the next call's frames take.
__attribute__((noinline)) void FillStack(uint8_t byte) {
    // Only this much stack is covered; frames that reach deeper see whatever was there before.
    uint8_t area[16 * 1024];
    std::memset(area, byte, sizeof area);
    // The array escapes into the empty statement, so its fill stays.
    __asm__ volatile("" : : "r"(area) : "memory");
}

// The clip edges are inclusive, so a right edge below the left one means an empty clip.
struct Bitmap {
    int32_t width, height, left, top, right, bottom;
};
// In order: no pixels at all, a single pixel, a whole 9x7 bitmap, a one-pixel clip at (3,2), an
// empty clip with left 5 and right 4, and a clip that touches the right and bottom borders but not
// the others.
const Bitmap kBitmaps[] = {
    {0, 0, 0, 0, -1, -1}, {1, 1, 0, 0, 0, 0}, {9, 7, 0, 0, 8, 6},
    {9, 7, 3, 2, 3, 2},   {9, 7, 5, 0, 4, 6}, {9, 7, 4, 3, 8, 6},
};

// The contents depend on the pixel index alone, so two calls with the same bitmap give equal
// canvases. The multiplier is odd, so no two pixels of a canvas hold the same value and a
// misplaced copy shows up.
Canvas Prefilled(const Bitmap& b) {
    Canvas c(b.width, b.height);
    for (size_t i = 0; i < c.pixels.size(); ++i)
        c.pixels[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    c.target.clipLeft = b.left;
    c.target.clipTop = b.top;
    c.target.clipRight = b.right;
    c.target.clipBottom = b.bottom;
    return c;
}

// A drawing call with everything bound except the target and the operation, so one case can run on
// every bitmap, for every operation, and twice over.
struct Case {
    std::string what;
    std::function<void(const NuRasterTarget&, int op)> draw;
};

// Builds the list once: 390 cases from the rectangles, 95 from circles and integer lines, 36
// fractional lines and 5 polygons, 526 in all. The lambdas run after this function has returned,
// so they capture by value; a captured reference to a local table would dangle.
std::vector<Case> Cases(const NuRasterSource& wide, const NuRasterSource& narrow) {
    const NuColor k{40, 90, 200, 150};
    // The first rectangle is 2^32 pixels wide, more than 32 bits can hold. The next two sit in the
    // far corners of the range, where adding or subtracting 1 can overflow. Then come one that
    // surrounds the 9x7 bitmap, a single pixel, and one with its edges reversed.
    const NuRect rects[] = {{kMin, kMin, kMax, kMax}, {kMax - 1, kMax - 1, kMax, kMax}, {kMin, kMin, kMin + 1, kMin + 1},
                            {-3, -2, 11, 9},          {4, 3, 4, 3},                     {6, 5, 2, 1}};
    // The largest radius drawn walks its whole arc, so only the circles take it.
    const int32_t radii[] = {-5, 0, 1, 4, kMaxRadius + 1, kMax};
    // Used as source origins, circle centres and line ends, so each family meets sums such as a
    // centre at kMax plus a radius.
    const NuPoint points[] = {{4, 3}, {kMin, kMin}, {kMax, kMax}, {kMax, 3}, {-1, kMin}};
    // Converting a double to an integer type that cannot hold it is undefined in C++, and most of
    // these are such values. The last point misses the 32-bit range by half a pixel on each axis.
    // Infinity paired with itself gives a NaN difference.
    const NuPointF fractional[] = {{4.5, 3.25}, {-1e300, 3}, {1e308, -1e308}, {std::nan(""), 2}, {HUGE_VAL, 0},
                                   {2147483647.5, -2147483648.5}};
    // Each row is x0, y0, x1, y1. It holds a plain range, huge ones, NaN, infinities, a
    // zero-length range and a reversed one. From -3e38 to 3e38 both ends are finite, but their
    // difference exceeds the largest float and becomes infinite.
    const float ranges[7][4] = {{0, 0, 4, 3},          {-1e30f, 2, 1e30f, 3}, {kNaN, 0, 4, 3}, {0, -kInf, 4, kInf},
                               {3.5f, 2.5f, 3.5f, 2.5f}, {4, 3, 0, 0},          {-3e38f, -3e38f, 3e38f, 3e38f}};
    // Whole-number first and last positions for the two repeating stretches, with an empty-looking
    // pair (2, 2), a reversed pair and the full 32-bit span among them.
    const int32_t rows[5][2] = {{0, 3}, {kMin, kMax}, {2, 2}, {3, 0}, {kMax, kMax}};
    std::vector<Case> cases;
    auto add = [&](std::string what, std::function<void(const NuRasterTarget&, int)> draw) {
        cases.push_back(Case{std::move(what), std::move(draw)});
    };
    for (const NuRect& r : rects) {
        const std::string at = " over " + std::to_string(r.left) + "," + std::to_string(r.top) + " " +
                               std::to_string(r.right) + "," + std::to_string(r.bottom);
        add("rectangle" + at, [=](const NuRasterTarget& t, int op) { kRectangle[op](t, r, k); });
        for (const int32_t radius : radii) {
            const std::string of = at + " radius " + std::to_string(radius);
            add("round rectangle" + of, [=](const NuRasterTarget& t, int op) { kRoundRectangle[op](t, r, radius, k); });
            add("filled round rectangle" + of,
                [=](const NuRasterTarget& t, int op) { kFillRoundRectangle[op](t, r, radius, k); });
        }
        // The braces hold copies of the two sources, which last for the loop; the lambdas below
        // copy `s` again.
        for (const NuRasterSource& s : {wide, narrow}) {
            const std::string from = at + " from " + std::to_string(s.width) + "x" + std::to_string(s.height);
            for (const NuPoint& p : points)
                add("block transfer" + from, [=](const NuRasterTarget& t, int op) {
                    // The transfer gets its own copy on each call, so nothing it writes to the
                    // rectangle can carry over from the first drawing to the second.
                    NuRect copy = r;
                    kBitBlt[op](t, copy, s, p.x, p.y, k);
                });
            for (size_t i = 0; i < 7; ++i) {
                const float x0 = ranges[i][0], y0 = ranges[i][1], x1 = ranges[i][2], y1 = ranges[i][3];
                // Seven ranges share five row pairs: ranges 5 and 6 use pairs 0 and 1 again.
                const int32_t first = rows[i % 5][0], last = rows[i % 5][1];
                const std::string range = from + " range " + std::to_string(i);
                add("stretch" + range,
                    [=](const NuRasterTarget& t, int op) { kStretchBlt[op](t, r, s, x0, y0, x1, y1, k); });
                // The integer pair replaces the y values here, while x keeps its float range; the
                // next case does the reverse.
                add("stretch, rows repeated" + range,
                    [=](const NuRasterTarget& t, int op) { kStretchBltH[op](t, r, s, x0, first, x1, last, k); });
                add("stretch, columns repeated" + range,
                    [=](const NuRasterTarget& t, int op) { kStretchBltV[op](t, r, s, first, y0, last, y1, k); });
            }
        }
    }
    for (const NuPoint& c : points) {
        // Unlike the list for rounded rectangles, this one includes kMaxRadius itself, so both
        // sides of that limit are drawn.
        for (const int32_t radius : {-5, 0, 1, 4, kMaxRadius, kMaxRadius + 1, kMax}) {
            const std::string at = " at " + std::to_string(c.x) + "," + std::to_string(c.y) + " radius " +
                                   std::to_string(radius);
            add("circle" + at, [=](const NuRasterTarget& t, int op) { kCircle[op](t, c, radius, k); });
            add("filled circle" + at, [=](const NuRasterTarget& t, int op) { kFillCircle[op](t, c, radius, k); });
        }
        // All ordered pairs are taken, a point with itself included, so zero-length lines at the
        // extremes are among them.
        for (const NuPoint& d : points)
            add("line", [=](const NuRasterTarget& t, int op) { kIntLines[op](t, c, d, k); });
    }
    for (const NuPointF& a : fractional)
        for (const NuPointF& b : fractional)
            add("fractional line", [=](const NuRasterTarget& t, int op) { kLineF[op](t, a, b, k); });
    // Heights the row walk covers quickly: far-out rows above the clip are
    // skipped only where no two edges meet there.
    const std::vector<std::vector<NuPoint>> polygons = {
        {{kMin, 0}, {kMax, 3}, {4, 6}},
        {{0, -5000000}, {8, 6}, {-3, 6}},
        {{kMax, -20}, {kMin, -20}, {kMax, 40}, {kMin, 40}},
        {{4, 3}},
        {{1, 1}, {7, 1}, {7, 5}, {1, 5}, {4, 3}, {4, 3}},
    };
    // Among the five are a four-sided one whose edges cross and span the full 32-bit width, one
    // with a single vertex and so no area, and one that lists (4,3) twice, which makes an edge of
    // zero length.
    for (const auto& polygon : polygons)
        add("polygon of " + std::to_string(polygon.size()), [=](const NuRasterTarget& t, int op) {
            // The list is rebuilt in every call, so both drawings start from an untouched array.
            NuArray<NuPoint> list;
            for (const NuPoint& p : polygon)
                list.Append(p);
            kFillPolygon[op](t, list, k);
        });
    return cases;
}

TEST(LimitCasesTest, TheSamePixelsOverAnyStackAndNoneOutsideTheClip) {
    Canvas wide(5, 4), narrow(1, 3);
    // A fixed pattern, different in every pixel, so a read from the wrong source position changes
    // the result.
    for (size_t i = 0; i < wide.pixels.size(); ++i)
        wide.pixels[i] = 0x01F3A5C7u * static_cast<uint32_t>(i + 3);
    narrow.pixels = {0xFF102030u, 0x80FFFFFFu, 0x00405060u};
    // Assigning to the vector may move its storage, so the pointer is set again before Source() is
    // taken from this canvas.
    narrow.target.pixels = narrow.pixels.data();
    const std::vector<Case> cases = Cases(wide.Source(), narrow.Source());
    for (const Bitmap& b : kBitmaps)
        for (const Case& c : cases)
            for (int op = 1; op < kColorOpCount; ++op) {
                Canvas once = Prefilled(b), again = Prefilled(b);
                // Kept from before the first drawing, as the reference for pixels that must not
                // change.
                const std::vector<uint32_t> before = once.pixels;
                // Nothing may come between the fill and the drawing: another call would write its
                // own frames over the bytes just laid down.
                FillStack(0x00);
                c.draw(once.target, op);
                FillStack(0xFF);
                c.draw(again.target, op);
                // The message is put together only after both drawings, so its calls do not
                // disturb the prepared stack.
                const std::string where = c.what + ", op " + std::to_string(op) + ", bitmap " +
                                          std::to_string(b.width) + "x" + std::to_string(b.height) + " clip " +
                                          std::to_string(b.left) + "," + std::to_string(b.top) + " " +
                                          std::to_string(b.right) + "," + std::to_string(b.bottom);
                // A pixel that depended on an unset local would tend to differ between a stack of
                // zeros and one of 0xFF bytes.
                ASSERT_EQ(once.pixels, again.pixels) << where;
                // Checking the first canvas is enough, since the assertion above has shown the
                // second to be equal. A bitmap without pixels skips the loop.
                for (int32_t y = 0; y < b.height; ++y)
                    for (int32_t x = 0; x < b.width; ++x) {
                        if (!once.target.Inside(x, y)) {
                            ASSERT_EQ(once.pixels[size_t(y) * b.width + x], before[size_t(y) * b.width + x])
                                << where << " at " << x << "," << y;
                        }
                    }
            }
}

}  // namespace
