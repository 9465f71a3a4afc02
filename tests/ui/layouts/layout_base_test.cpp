/*
 * Tests the rules shared by all layouts. Layouts belong to a control, place other controls and
 * keep a link in both directions, which has to be undone whichever side is destroyed first.
 * Placing puts one control into a cell by its ratios, borders and placement bits, while the size
 * computers report the room it needs. Limits on stored numbers, reading from XML, plastic controls
 * and stretch directions are covered as well. Most controls come from the fixture, whose owner
 * holds them.
 */
#include "tests/ui/layouts/layout_fixtures.h"

namespace {

using LayoutBase = LayoutTest;

TEST_F(LayoutBase, PlaceInCellFollowsRatiosBordersAndPlacement) {
    const struct {
        const char* what;
        // Cell edges are inclusive, so {0, 0, 9, 9} is 10 pixels wide. Centring halves the free
        // room and truncates toward zero: (10 - 5) / 2 = 2, (10 - 11) / 2 = 0, (10 - 13) / 2 = -1.
        NuRect cell;
        int32_t width, height;
        // A ratio above 0 stretches the control over the cell less its border on both sides: 100 -
        // 2 * 3 = 94 wide and 50 - 2 * 2 = 46 high. A ratio of 0 keeps the size.
        int32_t ratioX, ratioY;
        // Bits: 1 left, 2 right, 4 top, 8 bottom. An axis with no bit set is centred. For right
        // and bottom the start is edge - border - size, so 109 - 3 - 30 = 76, and the last pixel
        // is 105 where the border alone would allow 106.
        uint8_t placement;
        int32_t borderX, borderY;
        bool collapsed;
        PlacedBox expected;
    } cases[] = {
        {"centre 5 in 0..9", {0, 0, 9, 9}, 5, 5, 0, 0, 0, 0, 0, false, {2, 2, 5, 5}},
        {"centre 11 in 0..9 truncates toward zero", {0, 0, 9, 9}, 11, 11, 0, 0, 0, 0, 0, false, {0, 0, 11, 11}},
        {"centre 13 in 0..9", {0, 0, 9, 9}, 13, 13, 0, 0, 0, 0, 0, false, {-1, -1, 13, 13}},
        {"left and top with border", {10, 20, 109, 69}, 30, 10, 0, 0, 1 | 4, 3, 2, false, {13, 22, 30, 10}},
        {"right and bottom end one pixel further in", {10, 20, 109, 69}, 30, 10, 0, 0, 2 | 8, 3, 2, false,
         {76, 57, 30, 10}},
        {"left wins over right, top over bottom", {0, 0, 99, 99}, 10, 10, 0, 0, 1 | 2 | 4 | 8, 0, 0, false,
         {0, 0, 10, 10}},
        {"stretching both ways with borders", {10, 20, 109, 69}, 30, 10, 1, 1, 0, 3, 2, false, {13, 22, 94, 46}},
        {"stretch x only, default placement", {0, 0, 99, 49}, 30, 10, 100, 0, 1, 0, 0, false, {0, 20, 100, 10}},
        {"collapsed keeps its height", {0, 0, 99, 49}, 30, 10, 1, 1, 1, 0, 0, true, {0, 0, 100, 10}},
    };
    for (const auto& c : cases) {
        LayoutTestControl* box = Box(c.width, c.height, c.ratioX, c.ratioY);
        box->SetLayoutPlacement(c.placement);
        box->SetLayoutBorder(c.borderX, c.borderY);
        box->SetCollapsedFlag(c.collapsed);
        NuLayout::PlaceInCell(*box, c.cell);
        ExpectPlaced(*box, c.expected, c.what);
    }
}

TEST_F(LayoutBase, PlaceInCellUsesTheCollapsedSizeAndPlacesPlasticControlsAsStretching) {
    LayoutTestControl* collapsed = Box(30, 40);
    collapsed->SetCollapsedFlag(true);
    collapsed->SetCollapsedSize(12, 6);
    collapsed->SetLayoutPlacement(0);
    // The free room is measured with the collapsed size: (100 - 12) / 2 = 44 and (100 - 6) / 2 =
    // 47.
    NuLayout::PlaceInCell(*collapsed, NuRect{0, 0, 99, 99});
    // Centred by its collapsed size; the collapsed width becomes its width,
    // the height is kept.
    ExpectPlaced(*collapsed, {44, 47, 12, 40}, "collapsed");

    LayoutTestControl* plastic = Box(30, 40);
    plastic->SetPlastic(true);
    // The cell is 50 by 20 pixels and the plastic box takes all of it in place of its own 30 by
    // 40.
    NuLayout::PlaceInCell(*plastic, NuRect{5, 5, 54, 24});
    ExpectPlaced(*plastic, {5, 5, 50, 20}, "plastic");
}

TEST_F(LayoutBase, PlaceInCellUpdatesTheWindowOffset) {
    NuControl* inner = Box(10, 10);
    auto* leaf = new LayoutTestControl(inner);
    leaf->SetSize(4, 4);
    // New controls stretch by default; ratios of 0 keep the leaf at its own size.
    leaf->SetLayoutRatio(0, 0);
    NuLayout::PlaceInCell(*inner, NuRect{20, 30, 29, 39});
    // Window offsets add up along the parents. The inner control is placed first, so the leaf gets
    // 20 + 1 = 21 and 30 + 2 = 32.
    NuLayout::PlaceInCell(*leaf, NuRect{1, 2, 4, 5});
    EXPECT_EQ(inner->GetWindowOffset().x, 20);
    EXPECT_EQ(inner->GetWindowOffset().y, 30);
    EXPECT_EQ(leaf->GetWindowOffset().x, 21);
    EXPECT_EQ(leaf->GetWindowOffset().y, 32);
}

// Both computers add the border twice per axis, 2 * 3 to the width and 2 * 2 to the height, so a
// 50 by 30 box needs 56 by 34.
TEST_F(LayoutBase, SizeComputers) {
    const struct {
        const char* what;
        int32_t width, height, minimalWidth, minimalHeight;
        int32_t ratioX, ratioY;
        bool plastic, collapsed;
        int32_t collapsedWidth, collapsedHeight;
        // The size needed now. It is the control's size, but a plastic control counts with its
        // minimal size and a collapsed one with its collapsed size, if it has one: 12 + 6 = 18.
        int32_t current[2];
        // The least acceptable size. A fixed control cannot shrink, so the larger of size and
        // minimum counts: 70 + 6 = 76. A stretching one needs only its minimum, 20 + 6 = 26. A
        // collapsed one takes the larger of minimal and collapsed width, and its height is 0
        // without even the border.
        int32_t minimal[2];
    } cases[] = {
        {"fixed: never below the current size", 50, 30, 20, 10, 0, 0, false, false, 0, 0, {56, 34}, {56, 34}},
        {"fixed: minimal larger", 50, 30, 70, 40, 0, 0, false, false, 0, 0, {56, 34}, {76, 44}},
        {"stretching: minimal size only", 50, 30, 20, 10, 1, 1, false, false, 0, 0, {56, 34}, {26, 14}},
        {"plastic: minimal size in both", 50, 30, 20, 10, 0, 0, true, false, 0, 0, {26, 14}, {26, 14}},
        {"collapsed with a collapsed size", 50, 30, 20, 10, 0, 0, false, true, 12, 6, {18, 10}, {26, 0}},
        {"collapsed size above the minimum", 50, 30, 5, 10, 0, 0, false, true, 12, 6, {18, 10}, {18, 0}},
        {"collapsed without one", 50, 30, 20, 10, 0, 0, false, true, 0, 0, {56, 34}, {56, 0}},
    };
    const NuLayout::CurrentSizeComputer current;
    const NuLayout::MinimalSizeComputer minimal;
    for (const auto& c : cases) {
        LayoutTestControl* box = Box(c.width, c.height, c.ratioX, c.ratioY);
        box->SetMinimalSize(c.minimalWidth, c.minimalHeight);
        box->SetLayoutBorder(3, 2);
        box->SetPlastic(c.plastic);
        box->SetCollapsedFlag(c.collapsed);
        box->SetCollapsedSize(c.collapsedWidth, c.collapsedHeight);
        EXPECT_EQ(current.GetWidth(*box), c.current[0]) << c.what;
        EXPECT_EQ(current.GetHeight(*box), c.current[1]) << c.what;
        EXPECT_EQ(minimal.GetWidth(*box), c.minimal[0]) << c.what;
        EXPECT_EQ(minimal.GetHeight(*box), c.minimal[1]) << c.what;
    }
}

TEST_F(LayoutBase, NewControlsStretchBothWaysWithNoBorderAndAreNotPlaced) {
    NuControl control;
    EXPECT_EQ(control.GetLayoutRatioX(), 100);
    EXPECT_EQ(control.GetLayoutRatioY(), 100);
    EXPECT_EQ(control.GetLayoutBorderX(), 0);
    EXPECT_EQ(control.GetLayoutBorderY(), 0);
    EXPECT_EQ(control.GetLayoutPlacement(), 1);
    EXPECT_EQ(control.GetLayoutSpace(), 0);
    // A control belongs to no layout until AddControl is called; being the child of another
    // control is not enough.
    EXPECT_FALSE(control.IsLayoutPlaced());
    EXPECT_EQ(control.GetPlacingLayout(), nullptr);
    EXPECT_EQ(control.GetLayoutCount(), 0);
}

TEST_F(LayoutBase, NegativeRatiosReadAsZeroAndHugeValuesAreBounded) {
    NuControl control;
    control.SetLayoutRatio(-5, -1);
    EXPECT_EQ(control.GetLayoutRatioX(), 0);
    EXPECT_EQ(control.GetLayoutRatioY(), 0);
    // The two ratios are limited independently, so a bad one does not spoil the other.
    control.SetLayoutRatio(3, -7);
    EXPECT_EQ(control.GetLayoutRatioX(), 3);
    EXPECT_EQ(control.GetLayoutRatioY(), 0);
    // Damaged values stay within a million, so no pass can overflow.
    control.SetLayoutRatio(2000000000, 1000000);
    EXPECT_EQ(control.GetLayoutRatioX(), 1000000);
    EXPECT_EQ(control.GetLayoutRatioY(), 1000000);
    // Borders may be negative, unlike ratios, and are limited to a million in both directions.
    control.SetLayoutBorder(-2000000000, 2000000000);
    EXPECT_EQ(control.GetLayoutBorderX(), -1000000);
    EXPECT_EQ(control.GetLayoutBorderY(), 1000000);
    control.SetLayoutSpace(2000000000);
    EXPECT_EQ(control.GetLayoutSpace(), 1000000);
}

TEST_F(LayoutBase, AddAndRemoveKeepTheEntryBookkeeping) {
    auto* layout = new NuLayout(&owner);
    ASSERT_EQ(owner.GetLayoutCount(), 1);
    EXPECT_EQ(owner.GetLayoutAt(0), layout);

    LayoutTestControl* a = Box(10, 10);
    a->SetLayoutBorder(7, 8);
    a->SetLayoutSpace(9);
    // Adding writes to the control: it is marked as placed, linked to this layout and loses its
    // space of 9.
    layout->AddControl(a);
    EXPECT_TRUE(a->IsLayoutPlaced());
    EXPECT_EQ(a->GetPlacingLayout(), layout);
    EXPECT_EQ(a->GetLayoutBorderX(), 7) << "default borders -1 leave the borders";
    EXPECT_EQ(a->GetLayoutBorderY(), 8);
    EXPECT_EQ(a->GetLayoutSpace(), 0) << "AddControl resets the space";

    // Only -1 means "leave the border alone". 0 is a real default and overwrites the 7 below.
    layout->SetDefaultBorders(0, 2);
    LayoutTestControl* b = Box(10, 10);
    b->SetLayoutBorder(7, 8);
    layout->AddControl(b);
    EXPECT_EQ(b->GetLayoutBorderX(), 0);
    EXPECT_EQ(b->GetLayoutBorderY(), 2);
    ASSERT_EQ(layout->GetChildCount(), 2);

    // Removing unlinks the control but does not delete it, so it can still be queried afterwards.
    // The remaining child moves up to index 0.
    layout->RemoveControl(a);
    EXPECT_FALSE(a->IsLayoutPlaced());
    EXPECT_EQ(a->GetPlacingLayout(), nullptr);
    ASSERT_EQ(layout->GetChildCount(), 1);
    EXPECT_EQ(layout->GetChild(0), b);
}

TEST_F(LayoutBase, RemovingAControlThatIsNoChildThrowsAndChangesNothing) {
    auto* first = new NuLayout(&owner);
    auto* second = new NuLayout(&owner);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* stranger = Box(10, 10);
    first->AddControl(a);
    second->AddControl(stranger);
    // Starts at a value that is not expected, so the comparison shows that the exception really
    // supplied a code.
    int32_t code = -1;
    // The stranger is a valid child of another layout. The search has to fail before any link is
    // cleared, or the second layout would list a control that no longer points back to it.
    EXPECT_EQ(ThrownMessage([&] { first->RemoveControl(stranger); }, &code), NuString("Index out of range."));
    EXPECT_EQ(code, kNuErrorGeneral);
    EXPECT_TRUE(stranger->IsLayoutPlaced());
    EXPECT_EQ(stranger->GetPlacingLayout(), second);
    ASSERT_EQ(first->GetChildCount(), 1);
    EXPECT_EQ(first->GetChild(0), a);
}

TEST_F(LayoutBase, LayoutsStandInConstructionOrderAndDieWithTheirOwner) {
    auto* inner = new NuControl(&owner);
    auto* one = new NuLayoutTop(inner);
    auto* two = new NuLayoutLeft(inner);
    // A layout without an owner is registered nowhere, so the count below stays at 2.
    NuLayout standalone(nullptr);
    ASSERT_EQ(inner->GetLayoutCount(), 2);
    EXPECT_EQ(inner->GetLayoutAt(0), one);
    EXPECT_EQ(inner->GetLayoutAt(1), two);

    // A control of the outer owner placed by a layout of the inner one:
    // deleting the inner control (and its layouts) frees it again.
    LayoutTestControl* outside = Box(10, 10);
    one->AddControl(outside);
    auto* child = new LayoutTestControl(inner);
    two->AddControl(child);
    // This also ends one, two and child, so none of these pointers may be used afterwards. The
    // outside control belongs to the outer owner and survives; its link must be cleared or it
    // would point to a deleted layout.
    delete inner;
    EXPECT_FALSE(outside->IsLayoutPlaced());
    EXPECT_EQ(outside->GetPlacingLayout(), nullptr);
}

TEST_F(LayoutBase, ADestroyedChildLeavesItsLayout) {
    auto* layout = new NuLayoutTop(&owner);
    LayoutTestControl* a = Box(10, 10);
    LayoutTestControl* b = Box(20, 10);
    layout->AddControl(a);
    layout->AddControl(b);
    // The control takes itself out of the layout's list while it is destroyed. Otherwise the next
    // pass would reach a dead pointer.
    delete a;
    ASSERT_EQ(layout->GetChildCount(), 1);
    EXPECT_EQ(layout->GetChild(0), b);
}

TEST_F(LayoutBase, DestroyingChildrenDeletesTheLayouts) {
    auto* layout = new NuLayoutTop(&owner);
    LayoutTestControl* a = Box(10, 10);
    layout->AddControl(a);
    // Layouts go together with the children, so both pointers above are dead after this call and
    // only the owner is asked.
    owner.DestroyChildren(0);
    EXPECT_EQ(owner.GetLayoutCount(), 0);
    EXPECT_EQ(owner.GetChildCount(), 0);
}

TEST_F(LayoutBase, LayoutAttributesReadAsIntegers) {
    const struct {
        // Reading takes an optional minus and digits from the very start and stops at the first
        // other character. "7px" therefore gives 7, while " 3" gives 0 because of its leading
        // blank. Results are held within a million either way, even for numbers that do not fit 32
        // bits.
        const char* text;
        int32_t expected;
    } cases[] = {
        {"12", 12}, {"-5", -5}, {"7px", 7}, {"abc", 0}, {"", 0}, {"-", 0}, {" 3", 0}, {"1000000", 1000000},
        {"99999999999", 1000000}, {"-99999999999", -1000000},
    };
    for (const auto& c : cases) {
        NuXMLItem item("layout");
        item.SetAttribute("layoutspace", c.text);
        item.SetAttribute("deflayoutborderx", c.text);
        item.SetAttribute("deflayoutbordery", c.text);
        NuLayout layout(nullptr);
        layout.LoadFromXml(item);
        EXPECT_EQ(layout.GetSpace(), c.expected) << c.text;
        EXPECT_EQ(layout.GetDefaultBorderX(), c.expected) << c.text;
        EXPECT_EQ(layout.GetDefaultBorderY(), c.expected) << c.text;
    }
    NuXMLItem empty("layout");
    NuLayout layout(nullptr);
    // A value other than the default, to tell "left alone" from "reset". The borders keep their
    // initial -1, which means no default border.
    layout.SetSpace(3);
    layout.LoadFromXml(empty);
    EXPECT_EQ(layout.GetSpace(), 3) << "absent attributes leave the fields";
    EXPECT_EQ(layout.GetDefaultBorderX(), -1);
    EXPECT_EQ(layout.GetDefaultBorderY(), -1);
}

TEST_F(LayoutBase, PlasticExtentGoesThroughTheFrame) {
    // The frame takes 2 pixels on each side, 4 per axis. The aspect applies to the client area
    // only; used on the outer height it would give 24 * 3 = 72.
    Style().frame = 2;
    LayoutTestControl* box = Box(10, 10);
    box->SetPlastic(true);
    box->aspect = 3;
    // Outer height 24 -> client 20 -> client width 60 -> outer 64.
    EXPECT_EQ(NuLayout::GetPlasticExtent(*box, true, 24), 64);
    // Outer width 64 -> client 60 -> client height 20 -> outer 24.
    EXPECT_EQ(NuLayout::GetPlasticExtent(*box, false, 64), 24);
}

TEST_F(LayoutBase, APlasticControlWithoutRuleFails) {
    LayoutTestControl* box = Box(10, 10);
    // The control is plastic but has no aspect set, so no extent can be derived. The call throws
    // and does not fall back to the current size.
    box->SetPlastic(true);
    int32_t code = -1;
    EXPECT_EQ(ThrownMessage([&] { NuLayout::GetPlasticExtent(*box, true, 10); }, &code),
              NuString("Service \"compute plastic control size\" is not implemented."));
    EXPECT_EQ(code, kNuErrorNotImplemented);
}

TEST_F(LayoutBase, TheBaseLeavesAreaAndSumsAlone) {
    NuLayout layout(nullptr);
    // A child is present, so the unchanged results below come from the base class doing nothing
    // and not from an empty layout.
    layout.AddControl(Box(10, 10));
    NuRect area{1, 2, 30, 40};
    EXPECT_EQ(layout.Arrange(&owner, area), (NuRect{1, 2, 30, 40}));
    NuLayout::Accumulators sums;
    // A marker value shows that neither measuring pass resets the sums it is given.
    sums.remainingWidth = 5;
    layout.MeasureMinimal(&owner, sums);
    layout.MeasureCurrent(&owner, sums);
    NuLayout::Accumulators expected;
    expected.remainingWidth = 5;
    EXPECT_EQ(sums, expected);
    EXPECT_EQ(layout.GetStretchDirections(), 0);
}

// The control combines the bits of its layouts. The top layout with a stretching child supplies 1,
// the left one adds 2, and together they give 3.
TEST_F(LayoutBase, ControlStretchDirectionsAreThoseOfItsLayouts) {
    NuControl container;
    EXPECT_EQ(container.GetStretchDirections(), 0);
    auto* top = new NuLayoutTop(&container);
    auto* child = new LayoutTestControl(&container);
    // A ratio of 1 is enough: for the direction it counts whether a child stretches, not how
    // strongly.
    child->SetLayoutRatio(1, 1);
    top->AddControl(child);
    EXPECT_EQ(container.GetStretchDirections(), 1);
    auto* left = new NuLayoutLeft(&container);
    auto* other = new LayoutTestControl(&container);
    other->SetLayoutRatio(1, 1);
    left->AddControl(other);
    EXPECT_EQ(container.GetStretchDirections(), 3);
}

}  // namespace
