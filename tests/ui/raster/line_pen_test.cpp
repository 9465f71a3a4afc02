/*
 * Checks how polylines and line-to calls split into segments and move the integer pen. The line
 * function passed as template argument only records its end points, so no pixels are involved and
 * the recorded list can be compared exactly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui/raster/line_pen.h"

namespace {

struct Segment {
    NuPoint a, b;
};
// The recorder is a plain function with no state of its own, so the list is shared by the whole
// file and must be cleared before each use.
std::vector<Segment>& Segments() {
    static std::vector<Segment> s;
    return s;
}
void RecordLine(NuBitmap&, NuPoint a, NuPoint b, const NuColor&) { Segments().push_back({a, b}); }

bool Same(NuPoint a, NuPoint b) { return a.x == b.x && a.y == b.y; }

TEST(LinePen, PolyLineAndLineToRules) {
    const NuPoint A{1, 2}, B{5, 6}, C{9, 1};
    struct Case {
        const char* name;
        std::vector<NuPoint> points;
        std::vector<Segment> want;
        NuPoint pen;
    };
    // No case contains this point, so an empty polyline that moved the pen would be noticed.
    const NuPoint start{-7, -7};
    // A point equal to the one before adds no segment: [A, A, B] yields just A to B. The pen ends
    // on the last point given, even for [A], which draws nothing.
    const Case cases[] = {
        {"[A, A, B]", {A, A, B}, {{A, B}}, B},
        {"[A]", {A}, {}, A},
        {"[]", {}, {}, start},
        {"[A, B, C] shares B", {A, B, C}, {{A, B}, {B, C}}, C},
        {"[A, B, A] is not closed", {A, B, A}, {{A, B}, {B, A}}, A},
    };
    for (const Case& k : cases) {
        NuBitmap target(NuSize{4, 4}, false);
        target.SetPenPosition(start);
        target.SetPenPositionF(NuPointF{0.5, 0.25});
        Segments().clear();
        nu_raster::PolyLine<&RecordLine>(target, k.points.data(), int32_t(k.points.size()), NuColor{});
        // Stops the test on a wrong count, as the loop below indexes the recorded list by the
        // expected one.
        ASSERT_EQ(Segments().size(), k.want.size()) << k.name;
        for (size_t i = 0; i < k.want.size(); ++i) {
            EXPECT_TRUE(Same(Segments()[i].a, k.want[i].a)) << k.name;
            EXPECT_TRUE(Same(Segments()[i].b, k.want[i].b)) << k.name;
        }
        EXPECT_TRUE(Same(target.GetPenPosition(), k.pen)) << k.name;
        EXPECT_EQ(target.GetPenPositionF().x, 0.5) << "the fractional pen stays";
    }
    NuBitmap target(NuSize{4, 4}, false);
    target.SetPenPosition(A);
    Segments().clear();
    // The pen already stands on A. The next call then shows that it stayed there, as its segment
    // must start at A.
    nu_raster::LineTo<&RecordLine>(target, A, NuColor{});
    EXPECT_TRUE(Segments().empty()) << "to the pen draws nothing";
    nu_raster::LineTo<&RecordLine>(target, B, NuColor{});
    ASSERT_EQ(Segments().size(), 1u);
    EXPECT_TRUE(Same(Segments()[0].a, A));
    EXPECT_TRUE(Same(target.GetPenPosition(), B));
}

} // namespace
