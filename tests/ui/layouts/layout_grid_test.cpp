/*
 * Checks how a grid layout fills its cells, sizes columns and rows, and keeps its bookkeeping
 * right when controls or cells go away. AddControl puts a control in the insertion cell and moves
 * that cell on, row by row, so the order of the calls decides the position. Arrange sizes the
 * columns from fixed widths and horizontal ratios, places the controls and returns the area left
 * below the last row; MeasureMinimal adds the same needs to accumulators. Most expected numbers
 * include the style's spacing of 4 between columns and after rows.
 */
#include "tests/ui/layouts/layout_fixtures.h"

namespace {

using GridLayout = LayoutTest;

TEST_F(GridLayout, FillsCellByCellAndRowByRow) {
    auto* grid = new NuLayoutGrid(&owner, 2, 0);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* b = Box(10, 10);
    LayoutTestControl* c = Box(10, 10);
    grid->AddControl(a);
    grid->AddControl(b);
    grid->AddControl(c);
    ASSERT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetCell(0, 0), a);
    EXPECT_EQ(grid->GetCell(0, 1), b);
    EXPECT_EQ(grid->GetCell(1, 0), c);
    EXPECT_EQ(grid->GetInsertionRow(), 1);
    EXPECT_EQ(grid->GetInsertionColumn(), 1);
    EXPECT_EQ(c->GetHorizontalSpan(), 1);
    EXPECT_EQ(c->GetVerticalSpan(), 1);
}

TEST_F(GridLayout, WidthDistributionServesWeightedColumnsInOrder) {
    auto* grid = new NuLayoutGrid(&owner, 3, 0);
    // Row 0 gives the weights, row 1 the widths of the weighted columns.
    LayoutTestControl* fixed = Box(50, 10);
    LayoutTestControl* one = Box(5, 10, 1, 0);
    LayoutTestControl* three = Box(5, 10, 3, 0);
    grid->AddControl(fixed);
    grid->AddControl(one);
    grid->AddControl(three);
    // Leaves cell (1, 0) empty, so the next two boxes land in the weighted columns and act as
    // their lower limits of 30 and 20.
    grid->NextCell();
    grid->AddControl(Box(30, 10));
    grid->AddControl(Box(20, 10));
    NuRect area{0, 0, 199, 99};
    // Of 200 pixels, 50 are fixed and 8 are gaps, which leaves 142. Each weighted column takes its
    // share of what is still left by the weight still left: 1 * 142 / 4 gives 35 with the fraction
    // dropped, then 107 and weight 3 remain, so the last column also gets the lost fraction.
    const NuRect rest = grid->Arrange(&owner, area);
    ExpectPlaced(*fixed, {0, 0, 50, 10}, "fixed 50");
    ExpectPlaced(*one, {54, 0, 35, 10}, "max(142 / 4, 30) = 35");
    ExpectPlaced(*three, {93, 0, 107, 10}, "max(3 * 107 / 3, 20) = 107");
    EXPECT_EQ(rest, (NuRect{0, 28, 199, 99}));
    // Arrange changes the caller's rectangle as well as returning it: two rows of 10, each
    // followed by a gap of 4, move the top to 28.
    EXPECT_EQ(area.top, 28);
}

TEST_F(GridLayout, SpanRuleWithoutWeightsGivesTheRemainderToTheFirstColumn) {
    auto* grid = new NuLayoutGrid(&owner, 3, 0);
    LayoutTestControl* wide = Box(100, 10);
    grid->AddControl(wide);
    grid->SetColumnSpan(wide, 3, true);
    LayoutTestControl* cells[3] = {Box(20, 10), Box(20, 10), Box(20, 10)};
    for (LayoutTestControl* cell : cells)
        grid->AddControl(cell);
    NuRect area{0, 0, 299, 99};
    grid->Arrange(&owner, area);
    // Widths 34, 33, 33.
    EXPECT_EQ(cells[0]->GetX(), 0);
    // The span has moved the insertion cell past the covered columns, so the three boxes fill row
    // 1. 100 / 3 gives 33 with 1 over, and the second column starts at 34 + 4 = 38, the third at
    // 38 + 33 + 4 = 75.
    EXPECT_EQ(cells[1]->GetX(), 38);
    EXPECT_EQ(cells[2]->GetX(), 75);
    ExpectPlaced(*wide, {0, 0, 100, 10}, "spanning control");

    NuLayout::Accumulators sums;
    grid->MeasureMinimal(&owner, sums);
    // The gaps inside the span are not taken off its need of 100, so the grid asks for 108, not
    // 100.
    EXPECT_EQ(sums.remainingWidth, 34 + 33 + 33 + 2 * 4);
}

TEST_F(GridLayout, SpanRuleWithAWeightedColumn) {
    NuControl container;
    auto* grid = new NuLayoutGrid(&container, 2, 0);
    auto make = [&](int32_t w, int32_t rx) {
        auto* control = new LayoutTestControl(&container);
        control->SetSize(w, 10);
        control->SetMinimalSize(w, 10);
        control->SetLayoutRatio(rx, 0);
        return control;
    };
    LayoutTestControl* wide = make(100, 0);
    grid->AddControl(wide);
    grid->SetColumnSpan(wide, 2, true);
    grid->AddControl(make(20, 0));
    grid->AddControl(make(30, 1));
    // Measure: column 0 fixed 20, column 1 weight 1 width 30; the span needs
    // 100: the weighted column gets 1 * (100 - 20) / 1 = 80.
    NuLayout::Accumulators sums;
    grid->MeasureMinimal(&container, sums);
    // The span raises the weighted column from 30 to 80 and leaves the fixed one at 20.
    EXPECT_EQ(sums.remainingWidth, 20 + 4 + 80);
    EXPECT_EQ(sums.consumedHeight, 4 + 10 + 4 + 10);
    EXPECT_EQ(sums.spareTop, 4);
}

TEST_F(GridLayout, VerticalFillSharesTheHeightByRowWeight) {
    auto* grid = new NuLayoutGrid(&owner, 1, 0);
    grid->SetVerticalFill(1);
    LayoutTestControl* fixed = Box(10, 20);
    LayoutTestControl* first = Box(10, 5, 0, 1);
    LayoutTestControl* second = Box(10, 5, 0, 1);
    grid->AddControl(fixed);
    grid->AddControl(first);
    grid->AddControl(second);
    NuRect area{0, 0, 99, 99};
    // The height of 100 less the fixed 20 and two gaps leaves 72, so two rows of weight 1 get 36
    // each. The gap after the last row is not part of that sum, which is why the returned top is
    // 104, beyond the bottom of 99.
    const NuRect rest = grid->Arrange(&owner, area);
    EXPECT_EQ(grid->GetRow(0)->height, 20);
    EXPECT_EQ(grid->GetRow(1)->height, 36);
    EXPECT_EQ(grid->GetRow(2)->height, 36);
    ExpectPlaced(*first, {0, 24, 10, 36}, "first weighted row");
    ExpectPlaced(*second, {0, 64, 10, 36}, "second weighted row");
    EXPECT_EQ(rest.top, 104);
    EXPECT_EQ(grid->GetStretchDirections() & 2, 2);
    grid->SetVerticalFill(0);
    EXPECT_EQ(grid->GetStretchDirections() & 2, 0) << "without vertical fill never vertical";
}

TEST_F(GridLayout, HorizontalSpanAttributeLeavesTheCoveredCellsEmpty) {
    auto* grid = new NuLayoutGrid(&owner, 3, 0);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* b = Box(10, 10);
    LayoutTestControl* c = Box(10, 10);
    NuXMLItem spanning("control");
    spanning.SetAttribute("hspan", "2");
    spanning.SetAttribute("vspan", "2");
    grid->AddControl(a);
    // The control already sits in (0, 0) when its attributes are read, so a span of 2 has to move
    // the insertion cell on from (0, 1) to (0, 2).
    grid->LoadChildFromXml(*a, spanning);
    grid->AddControl(b);
    grid->AddControl(c);
    EXPECT_EQ(grid->GetCell(0, 1), nullptr);
    EXPECT_EQ(grid->GetCell(0, 2), b);
    EXPECT_EQ(grid->GetCell(1, 0), c) << "vspan skips no cell";
    EXPECT_EQ(a->GetHorizontalSpan(), 2);
    EXPECT_EQ(a->GetVerticalSpan(), 2);
}

TEST_F(GridLayout, SpansAreClippedToTheGrid) {
    auto* grid = new NuLayoutGrid(&owner, 3, 0);
    grid->AddControl(Box(10, 10));
    LayoutTestControl* wide = Box(10, 10, 1, 1);
    grid->AddControl(wide);
    // The spans are set on the control, not through the grid, so the insertion cell stays at (0,
    // 2) and the next box shares the row. Arrange has to cut the span at the last column: 14..99
    // is 86 pixels.
    wide->SetSpans(40, 40);
    NuRect area{0, 0, 99, 99};
    grid->AddControl(Box(10, 10));
    grid->Arrange(&owner, area);
    // Columns 1 and 2 only, one row only.
    ExpectPlaced(*wide, {14, 0, 86, 10}, "clipped span");

    NuXMLItem huge("control");
    huge.SetAttribute("hspan", "100000");
    huge.SetAttribute("vspan", "-3");
    LayoutTestControl* other = Box(10, 10);
    grid->AddControl(other);
    // Reading the span moves the insertion cell past the covered cells. With the limit of 32 that
    // is about 11 rows of three; an unlimited 100000 would mean more than 33000.
    grid->LoadChildFromXml(*other, huge);
    EXPECT_EQ(other->GetHorizontalSpan(), 32);
    EXPECT_EQ(other->GetVerticalSpan(), 1);
    EXPECT_LE(grid->GetRowCount(), 13);
}

TEST_F(GridLayout, RowsOfInvisibleControlsAreSkipped) {
    auto* grid = new NuLayoutGrid(&owner, 1, 0);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* hidden = Box(10, 10);
    hidden->SetVisible(false);
    hidden->SetPosition(-7, -7);
    LayoutTestControl* c = Box(10, 10);
    grid->AddControl(a);
    grid->AddControl(hidden);
    grid->AddControl(c);
    NuRect area{0, 0, 99, 99};
    grid->Arrange(&owner, area);
    EXPECT_EQ(c->GetY(), 14) << "no gap for the empty row";
    EXPECT_EQ(hidden->GetY(), -7) << "not placed";
}

TEST_F(GridLayout, AllPlasticRowsChangeNoAccumulator) {
    auto* grid = new NuLayoutGrid(&owner, 2, 0);
    LayoutTestControl* plastic = Box(10, 10);
    plastic->SetPlastic(true);
    plastic->aspect = 1;
    grid->AddControl(plastic);
    NuLayout::Accumulators sums;
    // A start value other than zero shows that the sums are left alone, not cleared.
    sums.remainingWidth = 3;
    grid->MeasureMinimal(&owner, sums);
    NuLayout::Accumulators expected;
    expected.remainingWidth = 3;
    EXPECT_EQ(sums, expected);
}

TEST_F(GridLayout, AnEmptyLastColumnAfterAFixedOneTakesWhatIsLeft) {
    auto* grid = new NuLayoutGrid(&owner, 2, 0);
    grid->AddControl(Box(50, 10));
    LayoutTestControl* marker = Box(0, 10);
    // The marker has no width of its own, so placing it at the right turns the column's end into
    // an X that can be checked.
    marker->SetLayoutPlacement(NuControl::kPlaceRight);
    grid->AddControl(marker);
    NuRect area{0, 0, 199, 99};
    grid->Arrange(&owner, area);
    EXPECT_EQ(marker->GetX(), 199) << "the second column runs 54..199";
}

TEST_F(GridLayout, AGridWithoutPositiveRowsReturnsTheAreaUnchanged) {
    auto* grid = new NuLayoutGrid(&owner, 2, 3);
    NuRect area{5, 6, 99, 99};
    EXPECT_EQ(grid->Arrange(&owner, area), (NuRect{5, 6, 99, 99}));
}

TEST_F(GridLayout, MeasureCountsWidthsAndWeightsAndColumnGroups) {
    const struct {
        const char* what;
        int32_t groups;
        int32_t expectedWidth;
    } cases[] = {
        // Columns: 80 fixed, weight 1 width 30, 40 fixed, weight 2 width 10.
        // Weighted: T = 3, Q = max(30 * 3 / 1, 10 * 3 / 2) = 90: widths 30
        // and 60.
        {"no groups", 0, 80 + 30 + 40 + 60 + 3 * 4},
        // Groups {0, 2} and {1, 3} do not mix: unchanged.
        {"groups of two, not mixing", 2, 80 + 30 + 40 + 60 + 3 * 4},
        // Group {0, 3} mixes: column 3 becomes fixed at max(80, 60).
        {"groups of three, mixing", 3, 80 + 30 + 40 + 80 + 3 * 4},
        {"a group count of the column count is off", 4, 80 + 30 + 40 + 60 + 3 * 4},
    };
    for (const auto& c : cases) {
        NuControl container;
        auto* grid = new NuLayoutGrid(&container, 4, 0);
        // A column's group is its index modulo the group count. Only a group holding both fixed
        // and weighted columns is aligned: with three groups, column 3 joins column 0 and grows
        // from 60 to 80, while the fixed 80 and 40 of group {0, 2} stay different.
        grid->SetColumnGroupCount(c.groups);
        const int32_t widths[4] = {80, 30, 40, 10};
        const int32_t ratios[4] = {0, 1, 0, 2};
        for (int i = 0; i < 4; ++i) {
            auto* control = new LayoutTestControl(&container);
            control->SetMinimalSize(widths[i], 10);
            control->SetLayoutRatio(ratios[i], 0);
            grid->AddControl(control);
        }
        NuLayout::Accumulators sums;
        grid->MeasureMinimal(&container, sums);
        EXPECT_EQ(sums.remainingWidth, c.expectedWidth) << c.what;
    }
}

TEST_F(GridLayout, ColumnGroupsAlignMixedColumnsInTheArrange) {
    auto* grid = new NuLayoutGrid(&owner, 4, 0);
    grid->SetColumnGroupCount(2);
    // Group {0, 2}: fixed 40 and weighted: the weighted column becomes fixed
    // at 40. Group {1, 3}: both fixed.
    LayoutTestControl* a = Box(40, 10);
    LayoutTestControl* b = Box(10, 10);
    LayoutTestControl* c = Box(5, 10, 1, 0);
    LayoutTestControl* d = Box(10, 10);
    for (LayoutTestControl* control : {a, b, c, d})
        grid->AddControl(control);
    NuRect area{0, 0, 299, 99};
    // Without groups, column 2 would take all the spare width, 300 - 60 - 12 = 228. Aligned, it
    // starts at 40 + 4 + 10 + 4 = 58 and is 40 wide, and column 3 follows at 58 + 40 + 4 = 102.
    grid->Arrange(&owner, area);
    ExpectPlaced(*c, {58, 0, 40, 10}, "aligned with column 0");
    EXPECT_EQ(d->GetX(), 102);
}

TEST_F(GridLayout, RemovingTheLastControlOfARowRemovesTheRowAndKeepsTheInsertionCellInside) {
    auto* grid = new NuLayoutGrid(&owner, 2, 0);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* b = Box(10, 10);
    LayoutTestControl* c = Box(10, 10);
    LayoutTestControl* d = Box(10, 10);
    LayoutTestControl* e = Box(10, 10);
    for (LayoutTestControl* control : {a, b, c, d, e})
        grid->AddControl(control);
    ASSERT_EQ(grid->GetInsertionRow(), 2);
    ASSERT_EQ(grid->GetInsertionColumn(), 1);

    // A row above the insertion row: the insertion row moves up with it.
    grid->RemoveControl(a);
    EXPECT_EQ(grid->GetRowCount(), 3) << "row 0 still holds b";
    // Removing b empties row 0, so the rows below move up: e goes from (2, 0) to (1, 0), and the
    // insertion cell from (2, 1) to (1, 1), still just after e.
    grid->RemoveControl(b);
    EXPECT_EQ(grid->GetRowCount(), 2);
    EXPECT_EQ(grid->GetInsertionRow(), 1);
    EXPECT_EQ(grid->GetInsertionColumn(), 1);
    EXPECT_EQ(grid->GetCell(1, 0), e);

    // The insertion row itself: back to its column 0, never below row 0.
    grid->RemoveControl(e);
    EXPECT_EQ(grid->GetRowCount(), 1);
    // The insertion row may lie one past the last row; the next AddControl then creates it.
    EXPECT_EQ(grid->GetInsertionRow(), 1);
    EXPECT_EQ(grid->GetInsertionColumn(), 0);
    grid->RemoveControl(c);
    grid->RemoveControl(d);
    EXPECT_EQ(grid->GetRowCount(), 0);
    EXPECT_EQ(grid->GetInsertionRow(), 0);
    EXPECT_EQ(grid->GetInsertionColumn(), 0);

    grid->AddControl(a);
    EXPECT_EQ(grid->GetCell(0, 0), a);
    EXPECT_EQ(a->GetPlacingLayout(), grid);
    EXPECT_EQ(e->GetPlacingLayout(), nullptr);
}

TEST_F(GridLayout, RemovingANonChildThrowsAndLeavesTheCells) {
    auto* grid = new NuLayoutGrid(&owner, 2, 0);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* stranger = Box(10, 10);
    grid->AddControl(a);
    EXPECT_EQ(ThrownMessage([&] { grid->RemoveControl(stranger); }), NuString("Index out of range."));
    EXPECT_EQ(grid->GetCell(0, 0), a);
    EXPECT_EQ(grid->GetRowCount(), 1);
    EXPECT_EQ(grid->GetChildCount(), 1);
}

TEST_F(GridLayout, ColumnCountsAreKeptWithinOneToThirtyTwo) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {{"0", 1}, {"33", 32}, {"-5", 1}, {"7", 7}, {"junk", 1}, {"99999999999", 32}};
    // Text that is no number ends at 1, and one too large for 32 bits still ends at 32. The
    // constructor keeps the same upper limit, as the last check shows.
    for (const auto& c : cases) {
        NuXMLItem item("layout");
        item.SetAttribute("columns", c.text);
        NuLayoutGrid grid(nullptr, 1, 0);
        grid.LoadFromXml(item);
        EXPECT_EQ(grid.GetColumnCount(), c.expected) << c.text;
    }
    NuLayoutGrid direct(nullptr, 100, 0);
    EXPECT_EQ(direct.GetColumnCount(), 32);
}

TEST_F(GridLayout, GridAttributes) {
    NuXMLItem item("layout");
    item.SetAttribute("columns", "3");
    item.SetAttribute("rows", "2");
    item.SetAttribute("verticalfill", "257");
    item.SetAttribute("columnspancount", "2");
    item.SetAttribute("layoutspace", "6");
    NuLayoutGrid grid(nullptr, 1, 0);
    grid.LoadFromXml(item);
    EXPECT_EQ(grid.GetColumnCount(), 3);
    EXPECT_EQ(grid.GetRowCount(), 2);
    EXPECT_TRUE(grid.IsVerticalFill()) << "the low 8 bits of 257";
    EXPECT_EQ(grid.GetColumnGroupCount(), 2);
    EXPECT_EQ(grid.GetSpace(), 6);

    // The second load goes to the same grid, so 256, whose low 8 bits are 0, must switch off the
    // fill that 257 switched on.
    NuXMLItem off("layout");
    off.SetAttribute("verticalfill", "256");
    off.SetAttribute("rows", "4000000000");
    grid.LoadFromXml(off);
    EXPECT_FALSE(grid.IsVerticalFill());
    EXPECT_EQ(grid.GetRowCount(), 65536) << "a damaged row count stays bounded";
}

TEST_F(GridLayout, DroppedColumnsAndRowsReleaseTheirControls) {
    auto* grid = new NuLayoutGrid(&owner, 3, 0);
    LayoutTestControl* controls[5];
    for (auto*& control : controls) {
        control = Box(10, 10);
        grid->AddControl(control);
    }
    // Rows: 0 1 2 / 3 4 _ ; insertion (1, 2).
    grid->SetColumnCount(1);
    EXPECT_EQ(grid->GetChildCount(), 2);
    EXPECT_EQ(grid->GetCell(0, 0), controls[0]);
    EXPECT_EQ(grid->GetCell(1, 0), controls[3]);
    for (int i : {1, 2, 4}) {
        EXPECT_FALSE(controls[i]->IsLayoutPlaced()) << i;
        EXPECT_EQ(controls[i]->GetPlacingLayout(), nullptr) << i;
    }
    // Column 2 of the insertion cell no longer exists, so the cell moves to the start of the next
    // row, not back onto control 3 in (1, 0).
    EXPECT_EQ(grid->GetInsertionRow(), 2);
    EXPECT_EQ(grid->GetInsertionColumn(), 0);

    grid->SetRowCount(1);
    EXPECT_EQ(grid->GetChildCount(), 1);
    EXPECT_FALSE(controls[3]->IsLayoutPlaced());
    EXPECT_EQ(grid->GetInsertionRow(), 1) << "the insertion cell stays inside the grid";
    // A released control is still a child of owner and can be added again.
    grid->AddControl(controls[4]);
    EXPECT_EQ(grid->GetCell(1, 0), controls[4]);
    // Deleting a released control touches the grid no more.
    delete controls[3];
    EXPECT_EQ(grid->GetChildCount(), 2);
}

TEST_F(GridLayout, ADestroyedControlLeavesItsCell) {
    auto* grid = new NuLayoutGrid(&owner, 2, 0);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* b = Box(10, 10);
    grid->AddControl(a);
    grid->AddControl(b);
    delete a;
    EXPECT_EQ(grid->GetCell(0, 0), nullptr);
    EXPECT_EQ(grid->GetCell(0, 1), b);
    NuRect area{0, 0, 99, 99};
    grid->Arrange(&owner, area);
    // The emptied cell is not closed up: b stays in column 1, and column 0 shrinks to 0 but keeps
    // its gap of 4, unlike an empty row.
    EXPECT_EQ(b->GetX(), 4) << "an empty first column has no width";
}

TEST_F(GridLayout, StretchDirections) {
    auto* grid = new NuLayoutGrid(&owner, 2, 0);
    LayoutTestControl* a = Box(10, 10, 0, 1);
    grid->AddControl(a);
    // The vertical ratio counts for nothing without vertical fill. Horizontal stretching, bit 1,
    // needs a visible control that has a horizontal ratio and also allows that direction itself,
    // so b adds it only once its stretch goes from 2 to 3, and hiding b takes it away.
    EXPECT_EQ(grid->GetStretchDirections(), 0);
    LayoutTestControl* b = Box(10, 10, 1, 1);
    b->stretch = 2;
    grid->AddControl(b);
    EXPECT_EQ(grid->GetStretchDirections(), 0) << "own directions limit";
    b->stretch = 3;
    EXPECT_EQ(grid->GetStretchDirections(), 1);
    b->SetVisible(false);
    EXPECT_EQ(grid->GetStretchDirections(), 0);
}

}  // namespace
