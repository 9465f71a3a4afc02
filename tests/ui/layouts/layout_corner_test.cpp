/*
 * Checks how a corner layout splits a rectangle between four edges, four corner cells and the
 * inner area that Arrange returns. Rectangles include their last pixel, so {0, 0, 199, 99} is 200
 * wide and 100 high. A control gets into a corner through LoadChildFromXml with a target; into an
 * edge it goes that way or by AddControl on the edge itself. Empty parts take no room and no gap.
 */
#include "tests/ui/layouts/layout_fixtures.h"

namespace {

using CornerLayout = LayoutTest;

NuXMLItem Target(const char* value) {
    NuXMLItem item("control");
    item.SetAttribute("target", value);
    return item;
}

TEST_F(CornerLayout, AVerticalScrollBarInTheRightEdge) {
    Style().spacing = 3;
    auto* corner = new NuLayoutCorner(&owner);
    corner->SetSpace(2);
    LayoutTestControl* bar = Box(16, 10, 0, 1);
    corner->rightEdge.AddControl(bar);
    NuRect area{0, 0, 199, 99};
    const NuRect inner = corner->Arrange(&owner, area);
    // R = 16 + 3 = 19, g = 3 + 2 = 5: the inner area ends at r - 24.
    EXPECT_EQ(inner, (NuRect{0, 0, 199 - 24, 99}));
    // The right column is 19 wide and ends at 199, so it starts at 199 - 19 + 1 = 181. The bar
    // covers 181..196 and the edge's spacing of 3 takes the rest. Its vertical ratio of 1
    // stretches it from 10 to the full 100.
    ExpectPlaced(*bar, {181, 0, 16, 100}, "right edge column 181..199");

    NuLayout::Accumulators sums;
    corner->MeasureMinimal(&owner, sums);
    // Measuring counts just the column, 16 + 3 = 19. The gap of 5 that Arrange also takes off is
    // not added while the corners are empty.
    EXPECT_EQ(sums.consumedWidth, 19);
    EXPECT_EQ(sums.consumedHeight, 0);
    EXPECT_EQ(sums.remainingHeight, 10) << "the column's minimum";
    EXPECT_EQ(corner->GetStretchDirections(), 2);
}

TEST_F(CornerLayout, ATopLeftCornerWidensTheEdgesAndShortensThem) {
    auto* corner = new NuLayoutCorner(&owner);
    LayoutTestControl* knob = Box(20, 10);
    corner->LoadChildFromXml(*knob, Target("corner0"));
    EXPECT_EQ(knob->GetLayoutPlacement(), 0) << "corners centre their control";
    LayoutTestControl* ruler = Box(5, 6, 1, 0);
    corner->topEdge.AddControl(ruler);
    LayoutTestControl* side = Box(7, 5, 0, 1);
    corner->leftEdge.AddControl(side);
    NuRect area{0, 0, 199, 99};
    // The knob's width of 20 beats the left edge's 11, and its height of 10 equals the top edge's
    // 6 + 4, so the corner cell is 20 by 10. Both edges start one gap beyond it, which leaves the
    // ruler 200 - 24 = 176.
    const NuRect inner = corner->Arrange(&owner, area);
    // L = max(7 + 4, 20) = 20, T = max(6 + 4, 10) = 10; g = 4.
    EXPECT_EQ(ruler->GetX(), 24) << "top edge starts at l + 20 + g";
    EXPECT_EQ(ruler->GetWidth(), 176);
    EXPECT_EQ(side->GetY(), 14) << "left edge starts at t + 10 + g";
    ExpectPlaced(*knob, {0, 0, 20, 10}, "corner cell 0..19 x 0..9");
    EXPECT_EQ(inner, (NuRect{24, 14, 199, 99}));
}

TEST_F(CornerLayout, MeasureCountsOneGapPerCornerAcross) {
    // Across, a gap counts once if the top pair holds a corner and once if the bottom pair does;
    // down, once each for the left and the right pair. Two top corners therefore need 20 + 20 + 4
    // across but 10 + 4 + 4 down.
    const struct {
        const char* what;
        const char* targets[4];
        int32_t consumedWidth, consumedHeight;
    } cases[] = {
        {"top-left and top-right: hg one gap, vg two", {"corner0", "corner1", nullptr, nullptr}, 20 + 20 + 4,
         10 + 8},
        {"all four", {"corner0", "corner1", "corner2", "corner3"}, 20 + 20 + 8, 10 + 10 + 8},
        {"bottom-left only", {"corner2", nullptr, nullptr, nullptr}, 20 + 4, 10 + 4},
        {"none", {nullptr, nullptr, nullptr, nullptr}, 0, 0},
    };
    for (const auto& c : cases) {
        NuControl container;
        auto* corner = new NuLayoutCorner(&container);
        for (const char* target : c.targets) {
            if (target == nullptr)
                continue;
            auto* control = new LayoutTestControl(&container);
            control->SetMinimalSize(20, 10);
            corner->LoadChildFromXml(*control, Target(target));
        }
        NuLayout::Accumulators sums;
        sums.spareLeft = 9;
        corner->MeasureCurrent(&container, sums);
        EXPECT_EQ(sums.consumedWidth, c.consumedWidth) << c.what;
        EXPECT_EQ(sums.consumedHeight, c.consumedHeight) << c.what;
        EXPECT_EQ(sums.spareLeft, 0) << c.what;
    }
}

TEST_F(CornerLayout, AnEdgeOfInvisibleChildrenMeasuresZero) {
    auto* corner = new NuLayoutCorner(&owner);
    LayoutTestControl* hidden = Box(16, 10);
    hidden->SetVisible(false);
    corner->bottomEdge.AddControl(hidden);
    NuRect area{0, 0, 99, 99};
    // A visible child would cost the bottom edge 10 + 4 = 14 and a further gap beside it; a hidden
    // one must cost neither.
    EXPECT_EQ(corner->Arrange(&owner, area), (NuRect{0, 0, 99, 99}));
    const NuLayoutCorner::EdgeSizes edges = corner->MeasureEdges(&owner);
    EXPECT_EQ(edges.bottom, 0);
}

TEST_F(CornerLayout, TargetsMatchWithoutRegardToCase) {
    auto* corner = new NuLayoutCorner(&owner);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* b = Box(10, 10);
    corner->LoadChildFromXml(*a, Target("CORNER2"));
    corner->LoadChildFromXml(*b, Target("Bottom"));
    EXPECT_EQ(corner->GetCorner(NuLayoutCorner::kBottomLeft), a);
    EXPECT_EQ(a->GetPlacingLayout(), corner);
    ASSERT_EQ(corner->bottomEdge.GetChildCount(), 1);
    EXPECT_EQ(b->GetPlacingLayout(), &corner->bottomEdge);
}

TEST_F(CornerLayout, BadTargetsFailAndChangeNothing) {
    auto* corner = new NuLayoutCorner(&owner);
    LayoutTestControl* held = Box(10, 10);
    corner->LoadChildFromXml(*held, Target("corner1"));
    LayoutTestControl* child = Box(10, 10);
    NuXMLItem none("control");
    EXPECT_EQ(ThrownMessage([&] { corner->LoadChildFromXml(*child, none); }),
              NuString("Could not find required attribute (target)."));
    int32_t code = -1;
    EXPECT_EQ(ThrownMessage([&] { corner->LoadChildFromXml(*child, Target("middle")); }, &code),
              NuString("Invalid target for corner layout."));
    EXPECT_EQ(code, kNuErrorGeneral);
    // Both failed loads must leave the child free and the held corner as it was, so the target has
    // to be settled before any slot changes.
    EXPECT_FALSE(child->IsLayoutPlaced());
    EXPECT_EQ(corner->GetChildCount(), 1);
    EXPECT_EQ(corner->GetCorner(NuLayoutCorner::kTopRight), held);
    for (NuLayout* edge : std::initializer_list<NuLayout*>{&corner->leftEdge, &corner->topEdge,
                                                          &corner->rightEdge, &corner->bottomEdge})
        EXPECT_EQ(edge->GetChildCount(), 0);
    corner->AddControl(child);
    EXPECT_FALSE(child->IsLayoutPlaced()) << "AddControl does nothing";
}

TEST_F(CornerLayout, ReassignedAndDestroyedCornerControlsLeaveNoTrace) {
    auto* corner = new NuLayoutCorner(&owner);
    LayoutTestControl* first = Box(10, 10);
    LayoutTestControl* second = Box(12, 12);
    corner->LoadChildFromXml(*first, Target("corner3"));
    corner->LoadChildFromXml(*second, Target("corner3"));
    EXPECT_FALSE(first->IsLayoutPlaced()) << "the previous control leaves the layout";
    EXPECT_EQ(corner->GetChildCount(), 1);
    corner->LoadChildFromXml(*second, Target("corner0"));
    EXPECT_EQ(corner->GetCorner(NuLayoutCorner::kBottomRight), nullptr) << "one corner per control";
    EXPECT_EQ(corner->GetChildCount(), 1);

    // The layout outlives the control here, so destroying the control must empty its slot; a
    // pointer left behind would be used by the Arrange below.
    delete second;
    EXPECT_EQ(corner->GetCorner(NuLayoutCorner::kTopLeft), nullptr);
    EXPECT_EQ(corner->GetChildCount(), 0);
    NuRect area{0, 0, 99, 99};
    EXPECT_EQ(corner->Arrange(&owner, area), (NuRect{0, 0, 99, 99}));
}

TEST_F(CornerLayout, DeletingTheLayoutFreesEdgeAndCornerControls) {
    auto* inner = new NuControl(&owner);
    auto* corner = new NuLayoutCorner(inner);
    // Both controls are children of owner while the layout belongs to inner, so they outlive
    // ClearLayouts and can still be asked about their placement.
    LayoutTestControl* edgeControl = Box(10, 10);
    LayoutTestControl* cornerControl = Box(10, 10);
    corner->topEdge.AddControl(edgeControl);
    corner->LoadChildFromXml(*cornerControl, Target("corner1"));
    inner->ClearLayouts();
    EXPECT_FALSE(edgeControl->IsLayoutPlaced());
    EXPECT_EQ(edgeControl->GetPlacingLayout(), nullptr);
    EXPECT_FALSE(cornerControl->IsLayoutPlaced());
    EXPECT_EQ(cornerControl->GetPlacingLayout(), nullptr);
}

TEST_F(CornerLayout, EdgeChildrenReadTheirSpace) {
    auto* corner = new NuLayoutCorner(&owner);
    LayoutTestControl* a = Box(10, 10, 0, 0);
    LayoutTestControl* b = Box(10, 10, 0, 0);
    NuXMLItem item = Target("top");
    item.SetAttribute("space", "6");
    corner->LoadChildFromXml(*a, item);
    corner->LoadChildFromXml(*b, Target("top"));
    EXPECT_EQ(a->GetLayoutSpace(), 6);
    NuRect area{0, 0, 99, 99};
    corner->Arrange(&owner, area);
    // The control a starts at 0 and is 10 wide; its own space of 6 and the style's 4 follow, so b
    // starts at 20.
    EXPECT_EQ(b->GetX(), 10 + 6 + 4);
}

}  // namespace
