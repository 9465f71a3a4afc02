/*
 * Checks two layouts that handle space in special ways: one shows a single visible page out of
 * several, the other only cuts a border off the area and holds no controls. Arranging a switch
 * looks at visible pages, whereas its measuring and its stretch directions take in hidden ones
 * too, so the owner's minimal size does not depend on which page is shown. Expected rectangles
 * have inclusive edges.
 */
#include "tests/ui/layouts/layout_fixtures.h"

namespace {

using SwitchLayout = LayoutTest;

// With a fixed page the rest starts at 100 + 4 - 1 = 103 across and 50 + 4 - 1 = 53 down.
// Stretching across only leaves the full width below the page, and stretching both ways leaves
// nothing.
TEST_F(SwitchLayout, ArrangeGoldenTable) {
    const struct {
        const char* what;
        bool firstVisible, secondVisible;
        int32_t ratioX, ratioY;
        NuRect rest;
        PlacedBox placed;
    } cases[] = {
        {"hidden first, fixed second", false, true, 0, 0, {103, 53, 399, 299}, {0, 0, 100, 50}},
        {"stretching both ways fills and leaves nothing", false, true, 1, 1, NuLayout::kEmptyRect,
         {0, 0, 400, 300}},
        {"stretching across only", false, true, 1, 0, {0, 53, 399, 299}, {0, 0, 400, 50}},
        {"no visible child", false, false, 0, 0, {0, 0, 399, 299}, {-1, -1, 100, 50}},
    };
    for (const auto& c : cases) {
        NuControl container;
        auto* pages = new NuLayoutSwitch(&container);
        auto* first = new LayoutTestControl(&container);
        first->SetSize(70, 70);
        first->SetVisible(c.firstVisible);
        // No arranged child ends up at -1, so a position still at -1 afterwards proves that the
        // layout did not touch the page.
        first->SetPosition(-1, -1);
        auto* second = new LayoutTestControl(&container);
        second->SetSize(100, 50);
        second->SetLayoutRatio(c.ratioX, c.ratioY);
        second->SetVisible(c.secondVisible);
        second->SetPosition(-1, -1);
        pages->AddControl(first);
        pages->AddControl(second);
        NuRect area{0, 0, 399, 299};
        EXPECT_EQ(pages->Arrange(&container, area), c.rest) << c.what;
        ExpectPlaced(*second, c.placed, c.what);
        EXPECT_EQ(first->GetX(), -1) << c.what;
    }
}

TEST_F(SwitchLayout, MeasuresAsTheLargestOfAllPages) {
    auto* pages = new NuLayoutSwitch(&owner);
    LayoutTestControl* hidden = Box(100, 50);
    hidden->SetVisible(false);
    pages->AddControl(hidden);
    pages->AddControl(Box(80, 70));
    LayoutTestControl* plastic = Box(1, 1);
    plastic->SetPlastic(true);
    plastic->aspect = 1;
    pages->AddControl(plastic);
    // The preset values show what a switch does to earlier sums: it clears the spare but keeps the
    // consumed width.
    NuLayout::Accumulators sums;
    sums.spareTop = 4;
    sums.consumedWidth = 9;
    pages->MeasureMinimal(&owner, sums);
    // Width and height are maximised separately over the pages: 100 comes from the hidden one and
    // 70 from the second. At aspect 1 the plastic page needs only 70 in width, so it does not
    // show.
    EXPECT_EQ(sums.remainingWidth, 100);
    EXPECT_EQ(sums.remainingHeight, 70);
    EXPECT_EQ(sums.spareTop, 0);
    EXPECT_EQ(sums.consumedWidth, 9);

    // At aspect 2 the plastic page needs 70 * 2 = 140 in width, which now exceeds 100.
    plastic->aspect = 2;
    pages->MeasureMinimal(&owner, sums);
    EXPECT_EQ(sums.remainingWidth, 140) << "a plastic page's width for the largest height";
}

TEST_F(SwitchLayout, StretchDirectionsOfAllPages) {
    auto* pages = new NuLayoutSwitch(&owner);
    EXPECT_EQ(pages->GetStretchDirections(), 0);
    LayoutTestControl* a = Box(10, 10);
    a->stretch = 1;
    a->SetVisible(false);
    LayoutTestControl* b = Box(10, 10);
    b->stretch = 2;
    pages->AddControl(a);
    pages->AddControl(b);
    // The hidden page's horizontal bit 1 joins the visible page's vertical bit 2, whereas a side
    // band ignores invisible children.
    EXPECT_EQ(pages->GetStretchDirections(), 3);
}


}  // namespace

namespace {

using OccupyBorderLayout = LayoutTest;

// Left and top are applied first, and the far edge is then kept from falling below them. In the
// second case the right edge would be 9 - 8 = 1 and is raised to 8, leaving a single column
// instead of an inverted rectangle.
TEST_F(OccupyBorderLayout, ArrangeNeverInvertsTheArea) {
    const struct {
        int32_t left, top, right, bottom;
        NuRect area, expected;
    } cases[] = {
        {10, 5, 20, 5, {0, 0, 99, 49}, {10, 5, 79, 44}},
        {8, 0, 8, 0, {0, 0, 9, 9}, {8, 0, 8, 9}},
        {0, 30, 0, 30, {0, 0, 9, 49}, {0, 30, 9, 30}},
        {0, 0, 0, 0, {3, 4, 5, 6}, {3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        NuLayoutOccupyBorder border(nullptr, c.left, c.top, c.right, c.bottom);
        NuRect area = c.area;
        EXPECT_EQ(border.Arrange(&owner, area), c.expected) << c.left << " " << c.top;
    }
}

TEST_F(OccupyBorderLayout, MeasureOfAnEmptyOwner) {
    auto* border = new NuLayoutOccupyBorder(&owner, 5, 5, 5, 5);
    NuLayout::Accumulators sums;
    border->MeasureMinimal(&owner, sums);
    NuLayout::Accumulators expected;
    // Each axis consumes both of its borders, 5 + 5 = 10, even with no controls in the owner.
    expected.consumedWidth = 10;
    expected.consumedHeight = 10;
    expected.remainingHeight = 10;
    EXPECT_EQ(sums, expected);
}

TEST_F(OccupyBorderLayout, AttributesReadTheFourWidths) {
    NuXMLItem item("layout");
    item.SetAttribute("x1", "1");
    item.SetAttribute("y1", "2");
    item.SetAttribute("x2", "3");
    item.SetAttribute("y2", "4");
    NuLayoutOccupyBorder border(nullptr, 0, 0, 0, 0);
    border.LoadFromXml(item);
    EXPECT_EQ(border.GetLeft(), 1);
    EXPECT_EQ(border.GetTop(), 2);
    EXPECT_EQ(border.GetRight(), 3);
    EXPECT_EQ(border.GetBottom(), 4);
    // Loading again into the same object shows that only attributes present in the item overwrite
    // a width.
    NuXMLItem partial("layout");
    partial.SetAttribute("y2", "9");
    border.LoadFromXml(partial);
    EXPECT_EQ(border.GetLeft(), 1) << "absent widths keep their values";
    EXPECT_EQ(border.GetBottom(), 9);
}

TEST_F(OccupyBorderLayout, TakesNoControls) {
    auto* border = new NuLayoutOccupyBorder(&owner, 1, 1, 1, 1);
    LayoutTestControl* child = Box(10, 10);
    // Starting from -1 ensures that the code checked below was really set by the exception.
    int32_t code = -1;
    EXPECT_EQ(ThrownMessage([&] { border->AddControl(child); }, &code),
              NuString("Service \"add control to occupy-space layout\" is not implemented."));
    EXPECT_EQ(code, 1);
    // The refusal must come before any bookkeeping, so the layout stays empty and the control is
    // not marked as placed.
    EXPECT_EQ(border->GetChildCount(), 0);
    EXPECT_FALSE(child->IsLayoutPlaced());
    EXPECT_EQ(border->GetStretchDirections(), 0);
}

}  // namespace
