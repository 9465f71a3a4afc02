// The cells a bar meter draws for a stretch of values, and the ranges that
// choose their colours.
#include <gtest/gtest.h>

#include <string>

#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/bar_meter_ranges.h"

namespace {

constexpr NuColor kBackground{0, 0, 0, 0};
constexpr NuColor kRed{0, 0, 200, 255};      // highlight: 200 - 64 = 136
constexpr NuColor kBlue{100, 0, 0, 255};     // highlight: 100 + 64 = 164

uint32_t Pixel(const NuColor& c) {
    return (uint32_t(c.alpha) << 24) | (uint32_t(c.red) << 16) | (uint32_t(c.green) << 8) | c.blue;
}

// One letter per row (vertical meter) or column (horizontal) of the
// bitmap's middle: '.' untouched, 'C' the colour, 'H' its highlight, 'B' the
// second colour, 'h' its highlight.
std::string Cells(const NuBitmap& bitmap, bool vertical) {
    const int32_t n = vertical ? bitmap.GetHeight() : bitmap.GetWidth();
    std::string out;
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t p = vertical ? bitmap.GetRow(i)[1] : bitmap.GetRow(1)[i];
        if (p == Pixel(kBackground))
            out += '.';
        else if (p == Pixel(kRed))
            out += 'C';
        else if (p == Pixel(NuBarMeterRanges::Highlight(kRed)))
            out += 'H';
        else if (p == Pixel(kBlue))
            out += 'B';
        else if (p == Pixel(NuBarMeterRanges::Highlight(kBlue)))
            out += 'h';
        else
            out += '?';
    }
    return out;
}

NuBarMeterRanges::Geometry Meter(int32_t width, int32_t height, int32_t cellSize) {
    NuBarMeterRanges::Geometry g;
    g.cellSize = cellSize;
    g.content = NuRect{0, 0, width - 1, height - 1};
    return g;
}

std::string Draw(int32_t width, int32_t height, int32_t cellSize, double from, double to) {
    NuBitmap bitmap(NuSize{width, height}, false);
    bitmap.Fill(kBackground);
    NuDrawerToNuBitmap drawer(&bitmap);
    NuBarMeterRanges::DrawBar(Meter(width, height, cellSize), drawer, from, to, kRed);
    return Cells(bitmap, height >= width);
}

}  // namespace

TEST(BarMeterCells, PixelExactBars) {
    struct Case {
        int32_t width, height, cell;
        double from, to;
        const char* expected;  // top row first, or left column first
    };
    const Case cases[] = {
        // Vertical, cell 2: 9 / 2 = 4 cells, one-pixel rows with gaps.
        {4, 10, 2, 0.0, 1.0, ".C.C.C.C.C"},
        {4, 10, 2, 0.0, 0.5, ".....C.C.C"},
        {4, 10, 2, 0.5, 0.5, ".....C...."},
        // Beyond the maximum the bar reaches the end; below the minimum it
        // starts at the bottom.
        {4, 10, 2, -3.0, 7.0, ".C.C.C.C.C"},
        // Nothing for to below from, for to at the minimum, and for a range
        // wholly above the maximum.
        {4, 10, 2, 0.6, 0.5, ".........."},
        {4, 10, 2, 0.0, 0.0, ".........."},
        {4, 10, 2, 1.5, 2.0, ".........."},
        // Vertical, cell 4: three lines and a gap per cell (16 / 4 = 4).
        {4, 17, 4, 0.0, 1.0, "H.HCH.HCH.HCH.HCH"},
        {4, 17, 4, 0.0, 0.5, "......HCH.HCH.HCH"},
        // Horizontal, cell 2.
        {10, 4, 2, 0.0, 0.5, "C.C.C....."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Draw(c.width, c.height, c.cell, c.from, c.to), c.expected)
            << c.width << " x " << c.height << " cell " << c.cell << ": " << c.from << " .. " << c.to;
}

TEST(BarMeterCells, HighlightShadesTowardsTheMiddle) {
    struct Case {
        NuColor in, out;
    };
    const Case cases[] = {
        {{0, 0, 200, 7}, {0, 0, 136, 7}},
        {{50, 25, 100, 255}, {82, 41, 164, 255}},
        {{0, 0, 0, 255}, {64, 64, 64, 255}},
    };
    for (const Case& c : cases) {
        const NuColor h = NuBarMeterRanges::Highlight(c.in);
        EXPECT_EQ(Pixel(h), Pixel(c.out));
    }
}

TEST(BarMeterRanges, TwoColoursSplitAtTheThreshold) {
    // Vertical, 21 rows: 10 cells of 2; 0.2 .. 0.8 covers rows 16 .. 4,
    // the first colour up to 0.5 (row 10) and the second from there.
    NuBitmap bitmap(NuSize{4, 21}, false);
    bitmap.Fill(kBackground);
    NuDrawerToNuBitmap drawer(&bitmap);
    NuBarMeterRanges::Range2Colors range;
    range.SetOwnColors(kRed, kBlue);
    range.SetFrom(0.2);
    range.SetTo(0.8);
    NuBarMeterRanges::Geometry meter = Meter(4, 21, 2);
    range.Update();
    range.Paint(meter, drawer);
    EXPECT_EQ(Cells(bitmap, true), "....B.B.B.B.C.C.C....");
}

TEST(BarMeterRanges, SourcesEnablingAndPaintOrder) {
    double level = 0.5;
    NuBarMeterRanges::RangeColor first;
    first.SetOwnColor(kRed);
    first.BindTo(&level);
    NuBarMeterRanges::RangeColor second;
    second.SetOwnColor(kBlue);
    second.SetFrom(0.5);
    second.SetTo(0.5);
    NuBarMeterRanges::Range* ranges[] = {&first, &second};
    auto paint = [&]() {
        NuBitmap bitmap(NuSize{4, 10}, false);
        bitmap.Fill(kBackground);
        NuDrawerToNuBitmap drawer(&bitmap);
        NuBarMeterRanges::PaintContent(Meter(4, 10, 2), drawer, ranges, 2);
        return Cells(bitmap, true);
    };
    // The background is style colour 1 of a drawer without style: nothing.
    EXPECT_EQ(paint(), ".....B.C.C");
    level = 1.0;
    EXPECT_EQ(paint(), ".C.C.B.C.C");
    second.SetEnabled(false);
    second.SetTo(1.0);
    EXPECT_EQ(paint(), ".C.C.C.C.C");
    EXPECT_EQ(second.GetTo(), 0.5);  // a disabled range is not updated
    first.BindTo(nullptr);
    EXPECT_EQ(paint(), "..........");
}

TEST(BarMeterCells, DegenerateMetersDrawNothing) {
    NuBitmap bitmap(NuSize{4, 10}, false);
    bitmap.Fill(kBackground);
    NuDrawerToNuBitmap drawer(&bitmap);
    NuBarMeterRanges::Geometry noCells = Meter(4, 10, 0);
    NuBarMeterRanges::DrawBar(noCells, drawer, 0.0, 1.0, kRed);
    NuBarMeterRanges::Geometry noSpan = Meter(4, 10, 2);
    noSpan.maximum = noSpan.minimum;
    NuBarMeterRanges::DrawBar(noSpan, drawer, 0.0, 1.0, kRed);
    EXPECT_EQ(Cells(bitmap, true), "..........");
}
