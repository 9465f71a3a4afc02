/*
 * Checks how a splitter divides its room among columns and rows, each a band with a size and a
 * minimum. Sizes act as weights: a layout scales them to the room left between the bars, raises
 * bands to their minimums where others can give, and places the cell windows. The sizing and
 * dragging rules are static functions on arrays of bands and are tested as tables, while the other
 * tests reach them through layout, mouse events, descriptions and saved state. Cells are addressed
 * by column first, then row.
 */
#include "ui/controls/splitter.h"

#include <cmath>

#include "io/xml_item.h"
#include "tests/ui/controls/controls_fixtures.h"
#include "ui/draw/drawer.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/window.h"

namespace {

using Splitter = ControlsTest;

// A cell window with a fixed minimal client size.
class CellBox : public NuControl {
public:
    // Being given the splitter as parent makes the box its child, but it fills a cell only after
    // SetCellWindow or a loaded description has put it there.
    CellBox(NuControl* parent, int32_t minWidth, int32_t minHeight) : NuControl(parent) {
        SetMinClientSize(minWidth, minHeight);
    }
};

// Builds the bands from pairs of size and minimum, so the tables below can state both in one line.
NuArray<NuSplitter::Band> Bands(std::initializer_list<std::pair<double, int32_t>> list) {
    NuArray<NuSplitter::Band> bands;
    for (const auto& [size, minimum] : list)
        bands.Append(NuSplitter::Band{size, minimum});
    return bands;
}

TEST_F(Splitter, TwoEqualColumnsShareAnOddWidthAndTheBarFollowsTheFirst) {
    NuSplitter splitter(nullptr, NuString("s"), false);
    splitter.SetSizes(2, 1);
    auto* left = new CellBox(&splitter, 0, 0);
    auto* right = new CellBox(&splitter, 0, 0);
    splitter.SetCellWindow(0, 0, left);
    splitter.SetCellWindow(1, 0, right);
    // These are only weights until Layout runs. It scales them to the 201 pixels beside the 4
    // pixel bar, so both become 100.5.
    splitter.GetColumn(0).size = 100.0;
    splitter.GetColumn(1).size = 100.0;
    splitter.SetSize(201 + 4, 50);
    splitter.Layout();
    EXPECT_DOUBLE_EQ(splitter.GetColumn(0).size, 100.5);
    EXPECT_DOUBLE_EQ(splitter.GetColumn(1).size, 100.5);
    // Sizes keep their fractions, and pixels are cut off only on placing. Column 0 ends at trunc(0
    // + 100.5 - 1) = 99, and the bar follows at 100 to 103.
    EXPECT_EQ(left->GetX(), 0);
    EXPECT_EQ(left->GetWidth(), 100) << "column 0 covers x 0..99";
    EXPECT_EQ(right->GetX(), 104);
    EXPECT_EQ(right->GetWidth(), 100) << "trunc(104 + 100.5 - 1) ends it at 203";
    EXPECT_EQ(left->GetHeight(), 50);

    // Neither an index nor the answer for no bar, -2 shows that both results are written even on a
    // miss.
    int32_t column = -2;
    int32_t row = -2;
    splitter.HitTestSeparator(99, 10, false, column, row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(row, -1);
    splitter.HitTestSeparator(100, 10, false, column, row);
    EXPECT_EQ(column, 0) << "the bar begins at 100";
    splitter.HitTestSeparator(103, 10, false, column, row);
    EXPECT_EQ(column, 0);
    splitter.HitTestSeparator(104, 10, false, column, row);
    EXPECT_EQ(column, -1);
    EXPECT_EQ(splitter.GetCursor(101, 10), kStdCursorArrowLR);
    EXPECT_EQ(splitter.GetCursor(50, 10), 0);
}

TEST_F(Splitter, FitSizesScalesAndRaisesBandsToTheirMinimumsOnlyWhenOthersCanGive) {
    // The weights 0.5 and 9.5 sum to 1 + 9.5 = 10.5, so the first gets 20 * 0.5 / 10.5, about
    // 0.95, and is raised to its minimum of 1. The band of 10 with minimum 30 takes the missing 20
    // from its neighbour, 90 to 70. Minimums of 40 + 40 don't fit into 50, so the proportional 25
    // each stay.
    const struct {
        const char* what;
        int32_t total;
        NuArray<NuSplitter::Band> bands;
        std::initializer_list<double> expected;
    } cases[] = {
        {"proportional", 300, Bands({{100, 1}, {200, 1}}), {100, 200}},
        {"weights below 1 count as 1 in the sum", 20, Bands({{0.5, 1}, {9.5, 1}}), {1.0, 20 * 9.5 / 10.5}},
        {"a small band takes its minimum from the others", 100, Bands({{10, 30}, {90, 1}}), {30, 70}},
        {"too little room: proportional sizes stay", 50, Bands({{50, 40}, {50, 40}}), {25, 25}},
        {"no room gives each band one pixel", 0, Bands({{10, 1}, {10, 1}}), {1, 1}},
        {"a damaged weight becomes one pixel", 10, Bands({{std::nan(""), 1}, {10, 1}}), {1, 100.0 / 11}},
    };
    // Taken by value because FitSizes rewrites the bands in place and the table is const.
    for (auto c : cases) {
        NuSplitter::FitSizes(c.total, c.bands);
        int32_t i = 0;
        // The message is built after the comparison has advanced i, so i - 1 names the band just
        // checked.
        for (double size : c.expected)
            EXPECT_DOUBLE_EQ(c.bands[i++].size, size) << c.what << " band " << i - 1;
    }
}

TEST_F(Splitter, DraggingStopsAtMinimumsAndNeverLeavesANegativeBand) {
    // A drag changes just the two bands beside the bar and keeps their sum. For the second bar 150
    // - (100 + 4) = 46 is left for its first band, and 200 - 46 = 154 for the next. When 20 pixels
    // can't hold two minimums of 30, the first band takes all 20 and the second gets 0, not -10.
    const struct {
        const char* what;
        int32_t position;
        NuArray<NuSplitter::Band> bands;
        int32_t index;
        std::initializer_list<double> expected;
    } cases[] = {
        {"plain move", 60, Bands({{100, 10}, {100, 10}}), 0, {60, 140}},
        {"beyond the next bar stops at its minimum", 500, Bands({{100, 10}, {100, 20}}), 0, {180, 20}},
        {"left of the splitter stops at the first minimum", -50, Bands({{100, 10}, {100, 20}}), 0, {10, 190}},
        {"second bar counts the bars and bands before it", 150, Bands({{100, 1}, {100, 1}, {100, 1}}), 1,
         {100, 46, 154}},
        {"too small for both minimums", 5, Bands({{10, 30}, {10, 30}}), 0, {20, 0}},
        {"an index without a next band changes nothing", 5, Bands({{10, 1}}), 0, {10}},
    };
    for (auto c : cases) {
        // The position is the bar's leading edge in splitter coordinates, and the 4 is the
        // thickness counted for each bar before it.
        NuSplitter::DragSeparator(c.position, 4, c.index, c.bands);
        int32_t i = 0;
        for (double size : c.expected) {
            EXPECT_DOUBLE_EQ(c.bands[i].size, size) << c.what << " band " << i;
            EXPECT_GE(c.bands[i].size, 0.0) << c.what;
            ++i;
        }
    }
}

TEST_F(Splitter, MinimumsComeFromTheCellWindowsAndTheBars) {
    NuSplitter splitter(nullptr, NuString(), true);
    splitter.SetSizes(2, 2);
    splitter.SetCellWindow(0, 0, new CellBox(&splitter, 30, 10));
    splitter.SetCellWindow(0, 1, new CellBox(&splitter, 50, 5));
    splitter.SetCellWindow(1, 1, new CellBox(&splitter, 20, 40));
    int32_t width = 0;
    int32_t height = 0;
    // Each band needs the largest minimum among its cells plus one pixel: column 0 has max(30, 50)
    // + 1 = 51, row 1 has max(5, 40) + 1 = 41. The total adds the bar between them, 4 pixels for
    // columns and 3 for rows.
    splitter.GetMinimalSize(width, height);
    EXPECT_EQ(splitter.GetColumn(0).minimum, 51);
    EXPECT_EQ(splitter.GetColumn(1).minimum, 21);
    EXPECT_EQ(splitter.GetRow(0).minimum, 11);
    EXPECT_EQ(splitter.GetRow(1).minimum, 41);
    EXPECT_EQ(width, 51 + 21 + 4);
    EXPECT_EQ(height, 11 + 41 + 3);
    EXPECT_EQ(splitter.GetControlType(), 3) << "framed is a panel";
    EXPECT_EQ(NuSplitter(nullptr, NuString(), false).GetControlType(), 1);

    // A cell emptied without a window is 1 by 1; the weights stay.
    const double weight = splitter.GetColumn(1).size;
    splitter.SetCellWindow(1, 1, nullptr);
    EXPECT_EQ(splitter.GetCell(1, 1).minimalWidth, 1);
    EXPECT_EQ(splitter.GetColumn(1).size, weight);
    // Out-of-grid cells are ignored.
    splitter.SetCellWindow(5, 0, nullptr);
}

TEST_F(Splitter, ABandFollowsItsWindowsMinimumThatGrewAfterItWentIn) {
    NuSplitter splitter(nullptr, NuString(), true);
    splitter.SetSizes(2, 1);
    auto* tree = new CellBox(&splitter, 30, 10);
    splitter.SetCellWindow(0, 0, tree);
    splitter.SetCellWindow(1, 0, new CellBox(&splitter, 20, 10));
    // A row of buttons added later, or a larger scale.
    tree->SetMinClientSize(120, 60);
    // The splitter took the box in with 30 x 10, and the box has grown since. The pass has to ask
    // the window again and not rely on the size known from SetCellWindow.
    NuWindow::ComputeMinimalSizes(splitter);
    EXPECT_EQ(splitter.GetColumn(0).minimum, 121);
    EXPECT_EQ(splitter.GetRow(0).minimum, 61);
    EXPECT_EQ(splitter.GetMinimalWidth(), 121 + 21 + 4);
    // Placed narrower than that, the other column gives the width.
    splitter.SetPosition(0, 0);
    // Equal columns would get (200 - 4) / 2 = 98 each, too little for the minimum of 121. The
    // first is raised to it and the second keeps 75, still above its own 21.
    splitter.SetSize(200, 80);
    splitter.Layout();
    EXPECT_GE(tree->GetWidth(), 120);
}

TEST_F(Splitter, SetSizesKeepsRemainingCellsAndDropsOthersWithoutDestroyingThem) {
    NuSplitter splitter(nullptr, NuString(), false);
    splitter.SetSizes(2, 2);
    auto* a = new CellBox(&splitter, 0, 0);
    auto* d = new CellBox(&splitter, 0, 0);
    splitter.SetCellWindow(0, 0, a);
    splitter.SetCellWindow(1, 1, d);
    // Cell (0, 0) exists in both grids and keeps its window; column 1 is gone, so the window of
    // cell (1, 1) loses its place in the grid.
    splitter.SetSizes(1, 3);
    EXPECT_EQ(splitter.GetColumnCount(), 1);
    EXPECT_EQ(splitter.GetRowCount(), 3);
    EXPECT_EQ(splitter.GetCell(0, 0).window, a);
    EXPECT_EQ(splitter.GetCell(0, 1).window, nullptr);
    // A band that is new after resizing the grid starts with a weight of 100.
    EXPECT_EQ(splitter.GetRow(2).size, 100.0);
    EXPECT_EQ(splitter.GetChildCount(), 2) << "the dropped window stays a child";
    // A negative count gives an empty grid, and the layout that follows has to cope with having no
    // columns.
    splitter.SetSizes(-3, 1);
    EXPECT_EQ(splitter.GetColumnCount(), 0);
    splitter.Layout();
}

TEST_F(Splitter, DraggingACrossingMovesBothBarsAndIsConsumed) {
    NuSplitter splitter(nullptr, NuString(), false);
    splitter.SetSizes(2, 2);
    splitter.SetSize(204, 203);
    splitter.Layout();
    // Columns 100 + 4 + 100, rows 100 + 3 + 100: the crossing at (100..103, 100..102).
    EXPECT_EQ(splitter.GetCursor(101, 101), kStdCursorSize);
    EXPECT_EQ(splitter.GetCursor(50, 101), kStdCursorArrowUD);
    // The press lands one pixel past the leading edge of both bars, and the drag remembers that
    // offset for each direction.
    EXPECT_TRUE(splitter.ProcessEvent(MouseEvent(NuSystemEvent::LeftDown, 101, 101)));
    EXPECT_EQ(splitter.GetDraggedColumn(), 0);
    EXPECT_EQ(splitter.GetDraggedRow(), 0);
    // Events go straight to ProcessEvent here, so the test itself sets the flag for the held
    // button before it sends the move.
    splitter.GetFlags().leftButtonDown = true;
    // Less the offset of 1, the bars go to 60 and 140. The 200 pixels of each direction are shared
    // anew, 60 + 140 for the columns and 140 + 60 for the rows.
    EXPECT_TRUE(splitter.ProcessEvent(MouseEvent(NuSystemEvent::MouseMove, 61, 141)));
    EXPECT_DOUBLE_EQ(splitter.GetColumn(0).size, 60) << "the grab offset of 1 is kept";
    EXPECT_DOUBLE_EQ(splitter.GetColumn(1).size, 140);
    EXPECT_DOUBLE_EQ(splitter.GetRow(0).size, 140);
    EXPECT_DOUBLE_EQ(splitter.GetRow(1).size, 60);
    // The point (0, 0) is on no bar; while a drag runs, the position isn't asked at all.
    EXPECT_EQ(splitter.GetCursor(0, 0), kStdCursorSize) << "the drag decides the cursor";
    EXPECT_TRUE(splitter.ProcessEvent(MouseEvent(NuSystemEvent::LeftUp, 61, 141)));
    EXPECT_EQ(splitter.GetDraggedColumn(), -1);
    EXPECT_EQ(splitter.GetDraggedRow(), -1);

    // A press beside the bars is consumed and starts nothing.
    EXPECT_TRUE(splitter.ProcessEvent(MouseEvent(NuSystemEvent::LeftDown, 10, 10)));
    // The press was handled although it hit no bar, so a true result from ProcessEvent doesn't
    // mean that a drag has begun.
    EXPECT_EQ(splitter.GetDraggedColumn(), -1);
    EXPECT_FALSE(splitter.ProcessEvent(MouseEvent(NuSystemEvent::KeyDown, 0, 0)));
}

TEST_F(Splitter, BarsArePaintedAfterEveryBandButTheLast) {
    NuSplitter splitter(nullptr, NuString(), false);
    splitter.SetSizes(3, 2);
    // Sized so that each column gets exactly 50 and each row 40 pixels, which keeps the expected
    // bar edges whole numbers.
    splitter.SetSize(3 * 50 + 2 * 4, 2 * 40 + 3);
    splitter.Layout();
    NuDrawer drawer;
    splitter.PaintContent(drawer);
    // Three columns and two rows have 2 + 1 bars. The style records them in painting order, column
    // bars first; the count is asserted because the entries are read by index next.
    ASSERT_EQ(style->bars.GetCount(), 3);
    EXPECT_EQ(style->bars[0].rect.left, 50);
    EXPECT_EQ(style->bars[0].rect.right, 53);
    EXPECT_EQ(style->bars[0].rect.bottom, 82);
    EXPECT_EQ(style->bars[0].direction, 2);
    // The second bar comes after two columns and one bar: 50 + 4 + 50 = 104.
    EXPECT_EQ(style->bars[1].rect.left, 104);
    EXPECT_EQ(style->bars[2].rect.top, 40);
    EXPECT_EQ(style->bars[2].rect.bottom, 42);
    EXPECT_EQ(style->bars[2].direction, 1);
    EXPECT_FALSE(style->bars[2].pressed);
}

TEST_F(Splitter, DescriptionFillsTheCellsRowByRow) {
    NuSplitter splitter(nullptr, NuString(), true);
    NuControl* children[3];
    for (auto& child : children)
        child = new CellBox(&splitter, 10, 10);
    // A child's layout ratio becomes the weight of its column and its row. Set before loading,
    // since the load reads it.
    children[1]->SetLayoutRatio(300, 50);
    NuXMLItem item(NuString("splitter"));
    item.SetAttribute(NuString("columns"), NuString("2"));
    item.SetAttribute(NuString("rows"), NuString("2"));
    item.SetAttribute(NuString("background"), NuString("1"));
    // The children must exist by now: loading deals them out in their order, a row at a time, and
    // with three children for four cells the last cell stays empty.
    splitter.LoadFromXml(item);
    // A framed splitter is type 3; the background attribute turns that into 4.
    EXPECT_EQ(splitter.GetControlType(), 4);
    EXPECT_EQ(splitter.GetCell(0, 0).window, children[0]);
    EXPECT_EQ(splitter.GetCell(1, 0).window, children[1]);
    EXPECT_EQ(splitter.GetCell(0, 1).window, children[2]);
    EXPECT_EQ(splitter.GetCell(1, 1).window, nullptr);
    // Only the second child stands in column 1, so its 300 holds. Row 0 has two children, and the
    // default ratio of the first is overwritten by the 50 of the second.
    EXPECT_DOUBLE_EQ(splitter.GetColumn(1).size, 300.0);
    EXPECT_DOUBLE_EQ(splitter.GetRow(0).size, 50.0) << "the later child of row 0 decides";
    EXPECT_DOUBLE_EQ(splitter.GetRow(1).size, 100.0);
}

TEST_F(Splitter, ADamagedDescriptionGetsABoundedGrid) {
    NuSplitter splitter(nullptr, NuString(), true);
    NuXMLItem item(NuString("splitter"));
    item.SetAttribute(NuString("columns"), NuString("2000000000"));
    item.SetAttribute(NuString("rows"), NuString("-5"));
    splitter.LoadFromXml(item);
    // The column count is cut to 256 and the negative row count to 0, so a damaged number can't
    // ask for an enormous grid.
    EXPECT_EQ(splitter.GetColumnCount(), 256);
    EXPECT_EQ(splitter.GetRowCount(), 0);
}

TEST_F(Splitter, StateRestoresProportionallyInAnotherSizeAndIgnoresBadValues) {
    NuSplitter first(nullptr, NuString("split"), false);
    first.SetSizes(2, 1);
    first.SetSize(304, 20);
    first.Layout();
    // Set after the layout, which would otherwise scale them. They already fill the 304 - 4 = 300
    // pixels, in a ratio of 1 to 3.
    first.GetColumn(0).size = 75.0;
    first.GetColumn(1).size = 225.0;
    NuXMLItem element(NuString("split"));
    EXPECT_TRUE(first.SaveState(element));
    EXPECT_EQ(element.GetAttribute(NuString("columns0"), NuString()), NuString("75"));
    EXPECT_EQ(element.GetAttribute(NuString("columns1"), NuString()), NuString("225"));
    // The single row has no bar beside it and holds the full height of 20. Its key begins with
    // row, while the keys of the columns begin with columns; saving and loading have to use the
    // same names.
    EXPECT_EQ(element.GetAttribute(NuString("row0"), NuString()), NuString("20"));

    NuSplitter second(nullptr, NuString("split"), false);
    second.SetSizes(2, 1);
    second.SetSize(604, 40);
    // Loading before the layout lets the saved pixels act as weights: 75 and 225 scale to the 600
    // pixels here and give 150 and 450, and the row grows from 20 to 40.
    second.LoadState(element);
    second.Layout();
    EXPECT_DOUBLE_EQ(second.GetColumn(0).size, 150.0);
    EXPECT_DOUBLE_EQ(second.GetColumn(1).size, 450.0);
    EXPECT_DOUBLE_EQ(second.GetRow(0).size, 40.0);

    // Negative, huge and missing values leave the sizes as they were;
    // unreadable text loads as 0.
    element.SetAttribute(NuString("columns0"), NuString("-80"));
    element.SetAttribute(NuString("columns1"), NuString("1e300"));
    element.SetAttribute(NuString("row0"), NuString("abc"));
    second.LoadState(element);
    // Each band is judged by itself: both columns keep their sizes, while the row in the same
    // element does take its loaded 0.
    EXPECT_DOUBLE_EQ(second.GetColumn(0).size, 150.0);
    EXPECT_DOUBLE_EQ(second.GetColumn(1).size, 450.0);
    EXPECT_DOUBLE_EQ(second.GetRow(0).size, 0.0);
    // A lone band of weight 0 gets 0 of the 40 pixels, as 0 * 40 / 1 is still 0, and is then
    // raised to the one pixel minimum. It doesn't grow to fill the height.
    second.Layout();
    EXPECT_DOUBLE_EQ(second.GetRow(0).size, 1.0) << "a zero band keeps one pixel";
}

TEST_F(Splitter, HelpTextNamesTheSplitterAndItsTwoGestures) {
    NuSplitter splitter(nullptr, NuString(), false);
    NuXMLItem help(NuString("help"));
    splitter.GetHelpText(help);
    EXPECT_TRUE(splitter.HasTypeHelp());
    EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Splitter"));
    // Asserted because the first sub-item is read next; the two entries stand for the two
    // gestures.
    ASSERT_EQ(help.GetSubItemCount(), 2);
    EXPECT_EQ(help.GetSubItemAt(0)->GetText(),
              NuString("<control>Drag a separator</control> to resize a row or column."));
}

}  // namespace
