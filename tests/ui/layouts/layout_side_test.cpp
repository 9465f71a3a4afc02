/*
 * Checks how side bands and linear layouts place, measure and stretch their children. A test
 * typically attaches a layout to an owner, adds controls, and then calls Arrange for positions or
 * MeasureMinimal for accumulated sizes. Rectangles have inclusive edges, so {0, 0, 199, 99} is 200
 * by 100, while a PlacedBox holds a position and a size. The expected pixels rest on a spacing of
 * 4, both between children and between a band and the area it leaves.
 */
#include "tests/ui/layouts/layout_fixtures.h"

namespace {

using SideLayout = LayoutTest;

TEST_F(SideLayout, TopBandCellsFollowFixedWidthsAndTheStretchSpace) {
    auto* top = new NuLayoutTop(&owner);
    LayoutTestControl* a = Box(50, 20);
    LayoutTestControl* b = Box(30, 10);
    LayoutTestControl* c = Box(10, 15, 1, 0);
    for (NuControl* control : {static_cast<NuControl*>(a), static_cast<NuControl*>(b), static_cast<NuControl*>(c)})
        top->AddControl(control);
    // The ratio may still change after the child was added, since it is read when arranging. The
    // height stays 20 because this child is itself the thickest and so sets the band's thickness.
    a->SetLayoutRatio(0, 1);
    NuRect area{0, 0, 199, 99};
    const NuRect rest = top->Arrange(&owner, area);
    // The band is as thick as the thickest child (20) plus one gap.
    EXPECT_EQ(rest, (NuRect{0, 24, 199, 99}));
    ExpectPlaced(*a, {0, 0, 50, 20}, "first: fixed width, stretching height");
    // Centring rounds down: (20 - 10) / 2 = 5 here, and (20 - 15) / 2 = 2 for the third child.
    ExpectPlaced(*b, {54, 5, 30, 10}, "second: centred vertically");
    ExpectPlaced(*c, {88, 2, 112, 15}, "third: takes the stretch space 112 (88..199)");
}

TEST_F(SideLayout, ShareByRatioGivesRemaindersToLaterChildren) {
    auto* row = new NuLayoutHorizontal(&owner);
    LayoutTestControl* one = Box(1, 10, 1, 0);
    LayoutTestControl* two = Box(1, 10, 2, 0);
    row->AddControl(one);
    row->AddControl(two);
    // B = two gaps = 8, so S = 103 - 8 + 4 + 1 = 100.
    NuRect area{0, 0, 103, 9};
    EXPECT_EQ(row->Arrange(&owner, area), NuLayout::kEmptyRect);
    // One third of 100 is cut to 33, and the last child receives the remaining 67 instead of a
    // rounded 66. It starts at 33 + 4 = 37.
    ExpectPlaced(*one, {0, 0, 33, 10}, "ratio 1");
    ExpectPlaced(*two, {37, 0, 67, 10}, "ratio 2");
}

TEST_F(SideLayout, MinimalRunLengthGivesEveryStretchingChildItsMinimum) {
    NuLayoutHorizontal row(nullptr);
    LayoutTestControl* a = Box(30, 10, 1, 0);
    LayoutTestControl* b = Box(50, 10, 3, 0);
    row.AddControl(a);
    row.AddControl(b);
    const NuLayout::MinimalSizeComputer computer;
    // The stretch space must be large enough for the most demanding child: 30 * 4 / 1 = 120 for
    // the first against 50 * 4 / 3, about 67, for the second. Adding the fixed length 20 and
    // taking off one gap of 4 gives 136.
    EXPECT_EQ(row.MinimalWidth(20, 4, computer), 136);
    EXPECT_EQ(row.MinimalWidth(20, 0, computer), 16) << "without ratios only the fixed length less a gap";
    // A fixed length of 2 less a gap of 4 would be -2, which is raised to 0.
    EXPECT_EQ(row.MinimalWidth(2, 0, computer), 0) << "never below 0";
}

// The expected sums list consumed width and height, remaining width and height, then the spares
// left, top, right and bottom. A band consumes its thickness plus a gap on one axis and raises the
// remaining size on the other. In the top then left case, the left band's 24 comes out of the
// remaining width of 40, leaving 16.
TEST_F(SideLayout, MeasureGoldenTable) {
    struct Step {
        int direction;  // 0..3 side bands, 10 horizontal, 11 vertical
        int32_t width, height;
        int32_t ratioX, ratioY;
    };
    const struct {
        const char* what;
        std::vector<Step> layouts;
        NuLayout::Accumulators expected;
    } cases[] = {
        {"a left band of 40 alone: the owner becomes 40 wide", {{0, 40, 30, 0, 0}}, {44, 0, 0, 30, 4, 0, 0, 0}},
        {"a right band", {{2, 40, 30, 0, 0}}, {44, 0, 0, 30, 0, 0, 4, 0}},
        {"a top band", {{1, 40, 30, 0, 0}}, {0, 34, 40, 0, 0, 4, 0, 0}},
        {"top then bottom keep both vertical spares", {{1, 40, 30, 0, 0}, {3, 20, 10, 0, 0}},
         {0, 48, 40, 0, 0, 4, 0, 4}},
        {"top then left: the left band clears the vertical spares", {{1, 40, 30, 0, 0}, {0, 20, 10, 0, 0}},
         {24, 34, 16, 10, 0, 0, 0, 0}},
        {"horizontal layout: a band of its thickness without spares", {{10, 40, 30, 0, 0}},
         {0, 34, 40, 0, 0, 0, 0, 0}},
        {"vertical layout", {{11, 40, 30, 0, 0}}, {44, 0, 0, 30, 0, 0, 0, 0}},
        {"stretching child measured at its minimum", {{1, 40, 30, 1, 1}}, {0, 34, 40, 0, 0, 4, 0, 0}},
    };
    for (const auto& c : cases) {
        NuControl container;
        std::vector<NuLayout*> layouts;
        for (const Step& step : c.layouts) {
            NuLayout* layout = nullptr;
            if (step.direction < 4)
                layout = new NuLayoutSide(&container, step.direction);
            else
                layout = new NuLayoutClient(&container, step.direction - 10);
            auto* child = new LayoutTestControl(&container);
            child->SetSize(step.width, step.height);
            child->SetMinimalSize(step.width, step.height);
            child->SetLayoutRatio(step.ratioX, step.ratioY);
            layout->AddControl(child);
        }
        // One set of sums runs through all layouts of a case, in the order they were attached, so
        // a later band can change what an earlier one recorded.
        NuLayout::Accumulators sums;
        for (int32_t i = 0; i < container.GetLayoutCount(); ++i)
            container.GetLayoutAt(i)->MeasureMinimal(&container, sums);
        EXPECT_EQ(sums, c.expected) << c.what;
    }
}

// The two children differ in both extents, which makes alignment visible. Top and bottom bands
// centre a child across their thickness of 40, so the first sits 10 down. Left and right bands
// keep children at their left edge: the narrower second child of the right band starts at 170,
// like the first. The rest of that band ends at 200 - 30 - 4 - 1 = 165.
TEST_F(SideLayout, ArrangeGoldenTable) {
    const struct {
        const char* what;
        int direction;
        NuRect rest;
        PlacedBox first, second;
    } cases[] = {
        {"left", 0, {34, 0, 199, 99}, {0, 0, 30, 20}, {0, 24, 20, 40}},
        {"top", 1, {0, 44, 199, 99}, {0, 10, 30, 20}, {34, 0, 20, 40}},
        {"right", 2, {0, 0, 165, 99}, {170, 0, 30, 20}, {170, 24, 20, 40}},
        {"bottom", 3, {0, 0, 199, 55}, {0, 70, 30, 20}, {34, 60, 20, 40}},
    };
    for (const auto& c : cases) {
        NuControl container;
        auto* band = new NuLayoutSide(&container, c.direction);
        auto* first = new LayoutTestControl(&container);
        first->SetSize(30, 20);
        first->SetLayoutRatio(0, 0);
        auto* second = new LayoutTestControl(&container);
        second->SetSize(20, 40);
        second->SetLayoutRatio(0, 0);
        band->AddControl(first);
        band->AddControl(second);
        NuRect area{0, 0, 199, 99};
        EXPECT_EQ(band->Arrange(&container, area), c.rest) << c.what;
        ExpectPlaced(*first, c.first, c.what);
        ExpectPlaced(*second, c.second, c.what);
    }
}

// A band whose visible children have no thickness must not take even its gap, or an empty toolbar
// would shift everything after it by 4. The hidden child's 50 does not count either.
TEST_F(SideLayout, BandsWithoutThicknessChangeNothing) {
    auto* top = new NuLayoutTop(&owner);
    top->AddControl(Box(30, 0));
    LayoutTestControl* hidden = Box(30, 50);
    hidden->SetVisible(false);
    top->AddControl(hidden);
    NuRect area{0, 0, 99, 99};
    EXPECT_EQ(top->Arrange(&owner, area), (NuRect{0, 0, 99, 99}));
    NuLayout::Accumulators sums;
    top->MeasureMinimal(&owner, sums);
    EXPECT_EQ(sums, NuLayout::Accumulators{});

    auto* empty = new NuLayoutLeft(&owner);
    area = NuRect{0, 0, 99, 99};
    EXPECT_EQ(empty->Arrange(&owner, area), (NuRect{0, 0, 99, 99}));
}

TEST_F(SideLayout, ACollapsedChildTakesNoShareInAVerticalRun) {
    auto* column = new NuLayoutVertical(&owner);
    LayoutTestControl* collapsed = Box(20, 30, 0, 1);
    // Being collapsed overrides the ratio of 1, so only the other child stretches: 100 - 8 - 4 =
    // 88, starting at 8 + 4 = 12.
    collapsed->SetCollapsedFlag(true);
    collapsed->SetCollapsedSize(0, 8);
    LayoutTestControl* stretching = Box(20, 10, 0, 1);
    column->AddControl(collapsed);
    column->AddControl(stretching);
    NuRect area{0, 0, 19, 99};
    column->Arrange(&owner, area);
    // The collapsed child keeps its collapsed height of 8 and its stored
    // height; the other takes all of the stretch space.
    EXPECT_EQ(collapsed->GetY(), 0);
    EXPECT_EQ(collapsed->GetHeight(), 30);
    ExpectPlaced(*stretching, {0, 12, 20, 88}, "stretching");
}

// An empty linear layout still claims the whole area when arranged, unlike an empty side band,
// which passes it on untouched. Measuring it must leave sums from earlier layouts alone.
TEST_F(SideLayout, AnEmptyLinearLayoutStillLeavesNothing) {
    auto* row = new NuLayoutHorizontal(&owner);
    NuRect area{0, 0, 99, 99};
    EXPECT_EQ(row->Arrange(&owner, area), NuLayout::kEmptyRect);
    NuLayout::Accumulators sums;
    sums.spareTop = 3;
    row->MeasureMinimal(&owner, sums);
    EXPECT_EQ(sums.spareTop, 3) << "without children nothing changes";
}

TEST_F(SideLayout, SharesOfANegativeStretchSpaceAreZero) {
    auto* row = new NuLayoutHorizontal(&owner);
    LayoutTestControl* fixed = Box(80, 10);
    LayoutTestControl* stretching = Box(30, 10, 1, 0);
    row->AddControl(fixed);
    row->AddControl(stretching);
    NuRect area{0, 0, 49, 9};
    // The stretch space is 50 - 80 - 4 = -34. The share is cut to 0 rather than raised to the
    // child's minimum of 30, and the child lands beyond the area's right edge.
    row->Arrange(&owner, area);
    EXPECT_EQ(stretching->GetX(), 84);
    EXPECT_EQ(stretching->GetWidth(), 0);
}

TEST_F(SideLayout, SpacesAndGapsSeparateChildren) {
    auto* row = new NuLayoutHorizontal(&owner);
    row->SetSpace(2);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* b = Box(10, 10);
    row->AddControl(a);
    row->AddControl(b);
    NuXMLItem element("control");
    element.SetAttribute("space", "5");
    // The child's own space is read after it was added, because adding a control resets that space
    // to 0, as the second AddControl below shows.
    row->LoadChildFromXml(*a, element);
    EXPECT_EQ(a->GetLayoutSpace(), 5);
    NuRect area{0, 0, 99, 9};
    row->Arrange(&owner, area);
    // The child's space adds to the layout's space and the style's gap instead of replacing them:
    // 10 + 5 + 4 + 2 = 21.
    EXPECT_EQ(b->GetX(), 10 + 5 + 4 + 2);
    row->AddControl(a);
    EXPECT_EQ(a->GetLayoutSpace(), 0) << "AddControl loses a space read before it";
}

// A plastic child derives one extent from the other through its aspect, here width over height. In
// a band, the thickness depends on the child and the child on the thickness, so the minimum is
// worked out from the owner first.
TEST_F(SideLayout, APlasticChildGetsItsExtentFromTheBandThickness) {
    auto* top = new NuLayoutTop(&owner);
    LayoutTestControl* plastic = Box(10, 20);
    plastic->SetPlastic(true);
    plastic->aspect = 2;
    plastic->SetLayoutRatio(0, 0);
    // The vertical border of 1 counts on both sides: it adds 2 to the thickness and is taken off
    // again before the width is derived.
    plastic->SetLayoutBorder(0, 1);
    top->AddControl(plastic);
    NuRect area{0, 0, 199, 99};
    top->Arrange(&owner, area);
    // A single plastic child's minimal height follows the width (200 / 2);
    // the band is then 102 thick and its width 2 * (102 - 2).
    EXPECT_EQ(plastic->GetMinimalHeight(), 100);
    EXPECT_EQ(plastic->GetWidth(), 200);
    EXPECT_EQ(plastic->GetHeight(), 100);

    // Measuring has no area to go by, so it starts from the owner's minimal client width instead
    // of the 200 used above: 60 / 2 = 30.
    owner.SetMinClientSize(60, 0);
    NuLayout::Accumulators sums;
    top->MeasureMinimal(&owner, sums);
    EXPECT_EQ(plastic->GetMinimalHeight(), 30) << "from the owner's minimal client width";
}

TEST_F(SideLayout, TheOwnersMinimalClientSizeIsScaledForASinglePlasticChild) {
    Style().scale = 1.5;
    auto* left = new NuLayoutLeft(&owner);
    LayoutTestControl* plastic = Box(10, 20);
    plastic->SetPlastic(true);
    plastic->aspect = 2;
    left->AddControl(plastic);
    owner.SetMinClientSize(0, 20);
    NuLayout::Accumulators sums;
    left->MeasureMinimal(&owner, sums);
    // The minimal client height is scaled before the aspect applies: 20 * 1.5 = 30, and 30 * 2 =
    // 60.
    EXPECT_EQ(plastic->GetMinimalWidth(), 60);
}

TEST_F(SideLayout, AnInvalidDirectionFailsOnlyWithChildrenAndChangesNothing) {
    auto* band = new NuLayoutSide(&owner, 7);
    NuRect area{0, 0, 99, 99};
    NuLayout::Accumulators sums;
    // Without children the direction is not looked at, so arranging and measuring return quietly.
    EXPECT_EQ(band->Arrange(&owner, area), (NuRect{0, 0, 99, 99}));
    band->MeasureMinimal(&owner, sums);
    LayoutTestControl* child = Box(10, 10);
    // A plastic child reveals the order of work: its minimal size would change and plasticCalls
    // would rise if the direction were checked only after the child had been measured.
    child->SetPlastic(true);
    child->aspect = 1;
    band->AddControl(child);
    int32_t code = -1;
    const NuString expected("Invalid side-layout direction.");
    EXPECT_EQ(ThrownMessage([&] { band->Arrange(&owner, area); }, &code), expected);
    EXPECT_EQ(code, kNuErrorGeneral);
    EXPECT_EQ(ThrownMessage([&] { band->MeasureMinimal(&owner, sums); }), expected);
    EXPECT_EQ(ThrownMessage([&] { band->MeasureCurrent(&owner, sums); }), expected);
    EXPECT_EQ(area, (NuRect{0, 0, 99, 99}));
    EXPECT_EQ(sums, NuLayout::Accumulators{});
    EXPECT_EQ(child->GetMinimalWidth(), 10);
    EXPECT_EQ(child->GetMinimalHeight(), 10);
    EXPECT_EQ(child->plasticCalls, 0);
    EXPECT_EQ(band->GetStretchDirections(), 0);
}

// Directions are bits, 1 for horizontal and 2 for vertical. A bit survives only if the child
// allows it, its ratio on that axis is not 0 and, for a side band, the axis runs along the band.
// For the bottom band, a child allowing only 2 therefore yields 0.
TEST_F(SideLayout, StretchDirectionsGoldenTable) {
    const struct {
        const char* what;
        int kind;  // 0..3 side, 10/11 linear
        int32_t ratioX, ratioY;
        uint8_t own;
        bool visible;
        uint8_t expected;
    } cases[] = {
        {"top band, stretching along", 1, 1, 1, 3, true, 1},
        {"top band never across", 1, 0, 1, 3, true, 0},
        {"bottom band, child cannot stretch", 3, 1, 1, 2, true, 0},
        {"left band, stretching along", 0, 1, 1, 3, true, 2},
        {"right band never across", 2, 1, 0, 3, true, 0},
        {"invisible children do not count", 1, 1, 1, 3, false, 0},
        {"horizontal layout: both", 10, 1, 1, 3, true, 3},
        {"vertical layout: own directions limit", 11, 1, 1, 1, true, 1},
        {"vertical layout: ratio limits", 11, 0, 1, 3, true, 2},
    };
    for (const auto& c : cases) {
        NuControl container;
        // The cast gives both branches of the conditional the common type NuLayout*, which two
        // different layout classes would not supply by themselves.
        NuLayout* layout = c.kind < 4 ? static_cast<NuLayout*>(new NuLayoutSide(&container, c.kind))
                                      : new NuLayoutClient(&container, c.kind - 10);
        auto* child = new LayoutTestControl(&container);
        child->SetLayoutRatio(c.ratioX, c.ratioY);
        child->stretch = c.own;
        child->SetVisible(c.visible);
        layout->AddControl(child);
        EXPECT_EQ(layout->GetStretchDirections(), c.expected) << c.what;
    }
}

}  // namespace
