/*
 * Checks which clips count as fitting a target's pixels, and that a checking build aborts when a
 * pixel, a run or a whole drawing call steps outside. The death tests are compiled when NDEBUG is
 * undefined or NU_RASTER_CHECKS is defined; otherwise one skipped test stands in for them.
 */
#include <gtest/gtest.h>

#include "tests/ui/raster/raster_test_support.h"
#include "ui/raster/fill_rectangle.h"
#include "ui/raster/filled_shapes.h"
#include "ui/raster/raster_target.h"

namespace {

using raster_test::Canvas;

TEST(RasterCheckTest, AClipIsWithinThePixelsOrEmpty) {
    struct Row {
        int32_t left, top, right, bottom;
        bool within;
    };
    // Edges are inclusive, so 7 and 5 are the last column and row of the 8 x 6 canvas. A clip
    // whose right is below its left, or bottom below its top, counts as empty and passes even with
    // an edge outside, as with -9 to -10.
    const Row rows[] = {
        {0, 0, 7, 5, true},   {2, 1, 2, 1, true},   {3, 0, 2, 5, true},  {-9, 0, -10, 5, true},
        {0, 9, 7, 8, true},   {-1, 0, 7, 5, false}, {0, -1, 7, 5, false}, {0, 0, 8, 5, false},
        {0, 0, 7, 6, false},  {5, 2, 900, 3, false},
    };
    for (const Row& r : rows) {
        Canvas c(8, 6);
        // Set field by field, so that edges outside the pixels reach the check as they are.
        c.target.clipLeft = r.left;
        c.target.clipTop = r.top;
        c.target.clipRight = r.right;
        c.target.clipBottom = r.bottom;
        EXPECT_EQ(c.target.ClipWithinPixels(), r.within) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
}

#if defined(NDEBUG) && !defined(NU_RASTER_CHECKS)

TEST(RasterCheckTest, ChecksExistInDebugBuildsOnly) { GTEST_SKIP() << "a release build trusts the clip"; }

#else

// A pixel or a run outside the clip stops a debug build at once.
TEST(RasterCheckDeathTest, PixelsAndRunsOutsideTheClipAbort) {
    // In this style the child process runs the test again from its start, instead of going on from
    // a fork in the middle.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Canvas c(8, 6);
    c.Clip(2, 1, 5, 4);
    EXPECT_NE(c.target.At(2, 1), nullptr);
    EXPECT_NE(c.target.Span(2, 5, 4), nullptr);
    EXPECT_NE(c.target.Span(6, 5, 0), nullptr) << "an empty run is checked nowhere";
    // Columns 1 and 6 and rows 0 and 5 each miss the clip by one pixel; the runs below overstep it
    // on the left, the right and the bottom.
    EXPECT_DEATH(c.target.At(1, 2), "raster check failed");
    EXPECT_DEATH(c.target.At(6, 2), "raster check failed");
    EXPECT_DEATH(c.target.At(3, 0), "raster check failed");
    EXPECT_DEATH(c.target.At(3, 5), "raster check failed");
    EXPECT_DEATH(c.target.Span(1, 4, 2), "raster check failed");
    EXPECT_DEATH(c.target.Span(3, 6, 2), "raster check failed");
    EXPECT_DEATH(c.target.Span(3, 4, 5), "raster check failed");
}

// A clip beyond the pixels (only a fault elsewhere leaves one: SetClip cuts
// to the pixels) stops a family before it writes past them.
TEST(RasterCheckDeathTest, AClipBeyondThePixelsAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Canvas c(6, 4);
    // Six columns end at 5. The rectangle reaches past 6, so the clip alone bounds the fill.
    c.target.clipRight = 6;
    NuRect r = {0, 0, 9, 9};
    EXPECT_DEATH(nu_raster::FillRectangle<nu_raster::OpCopy>(c.target, r, NuColor{1, 2, 3, 4}), "raster check failed");
    // The right edge is valid again, which leaves the top as the one bad edge. The circle reaches
    // up to row 1 - 3 = -2 and so meets it.
    c.target.clipRight = 5;
    c.target.clipTop = -1;
    EXPECT_DEATH(nu_raster::FillCircle<nu_raster::OpAlphablend>(c.target, NuPoint{2, 1}, 3, NuColor{1, 2, 3, 4}),
                 "raster check failed");
}

#endif

}  // namespace
