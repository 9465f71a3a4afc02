// The control base: identities and id paths, destroying children, the
// enabled rule, captions, the client control, linked controls and the focus
// moves of enabling and hiding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/layouts/test_style.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

std::string S(const NuString& text) { return NuToStdString(text); }

// Records its arrangement in a shared log.
class ArrangingControl : public NuControl {
public:
    ArrangingControl(NuControl* parent, const char* id, std::vector<std::string>& log)
        : NuControl(parent, NuString(id)), log_(log) {}
    // Logs without calling the base, so the log holds just the order of the calls. The log must
    // outlive the control.
    void AdaptSize() override { log_.push_back(NuToStdString(GetID())); }

private:
    std::vector<std::string>& log_;
};

// Counts its layout passes.
class CountingControl : public NuControl {
public:
    using NuControl::NuControl;
    // Counts first and then runs the real layout, so the control still behaves like a plain one.
    void Layout() override {
        ++layouts;
        NuControl::Layout();
    }
    int layouts = 0;
};

// An open 300 x 200 window with four focusable children in a row.
class OpenWindow : public ::testing::Test {
protected:
    // The window system is registered before the window is created and opened. The children are
    // added before Open and sit at x = 10, 70, 130 and 190, each 50 wide, so the last ends at 240,
    // inside the width of 300.
    OpenWindow() : frame(NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false)) {
        NuSetWindows(&windows);
        NuWindow::Create(root, nullptr, NuString("base"), 0, 0, 0, 300, 200);
        root.SetMinClientSize(300, 200);
        for (int i = 0; i < 4; ++i) {
            items[i] = new NuControl(&root, NuString::FromNarrow(("item" + std::to_string(i)).c_str()));
            items[i]->SetPosition(10 + 60 * i, 10);
            items[i]->SetSize(50, 20);
        }
        root.SetParentHandle(frame, 0);
        root.Open();
    }
    // The window is hidden before its host frame goes, and the global pointer is cleared last,
    // before the members it points to are destroyed.
    ~OpenWindow() override {
        root.Hide();
        NuNativeWindow::DestroyFrame(frame);
        NuSetWindows(nullptr);
    }

    // Members are initialised in this order: the system and the style must exist before windows
    // takes their pointers, and root is destroyed before windows. Keep the order when adding
    // members.
    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTestStyle* style = new NuTestStyle();
    NuWindows windows{nullptr, style, system};
    NuWindow root{nullptr, NuString("root")};
    NuControl* items[4] = {};
};

}  // namespace

TEST(ControlBaseTest, ControlsWithoutIdsAreNumberedInCreationOrderAcrossWindows) {
    NuControl first;
    NuWindow window;
    NuControl inside(&window);
    // The counter runs on through the whole process, so the first number depends on what was
    // created earlier. The test reads it and compares the others relative to it.
    const int32_t number = std::stoi(S(first.GetID()));
    // Converting back to text proves the id is nothing but the number, since stoi would ignore
    // trailing characters.
    EXPECT_EQ(S(first.GetID()), std::to_string(number));
    EXPECT_EQ(S(window.GetID()), std::to_string(number + 1));
    EXPECT_EQ(S(inside.GetID()), std::to_string(number + 2));
    NuControl named(nullptr, NuString("named"));
    NuControl next;
    EXPECT_EQ(S(named.GetID()), "named");
    EXPECT_EQ(S(next.GetID()), std::to_string(number + 3)) << "a given id uses no number";
}

TEST(ControlBaseTest, IdPathsJoinTheIdsOutermostFirstAndCutEachOne) {
    const std::string sixty(60, 'w');
    NuControl main(nullptr, NuString("Main"));
    NuControl panel(&main, NuString("Panel"));
    NuControl ok(&panel, NuString("OK"));
    NuControl wide(nullptr, NuString::FromNarrow(sixty.c_str()));
    NuControl leaf(&wide, NuString("Leaf"));
    // The length limits each id and not the whole path: with 56, the sixty letters are cut to 56
    // but _Leaf still follows, giving 61 characters. With 2, Main_Panel_OK becomes Ma_Pa_OK, and
    // -1 cuts nothing.
    const struct {
        const NuControl* control;
        int32_t length;
        std::string path;
    } rows[] = {
        {&ok, 56, "Main_Panel_OK"},
        {&ok, -1, "Main_Panel_OK"},
        {&ok, 2, "Ma_Pa_OK"},
        {&panel, 56, "Main_Panel"},
        {&main, 56, "Main"},
        {&leaf, 56, std::string(56, 'w') + "_Leaf"},
        {&leaf, -1, sixty + "_Leaf"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(S(row.control->GetIDPath(row.length)), row.path) << row.length;
        NuString out;
        // The overload that fills a string must give the same path as the one that returns it.
        row.control->GetIDPath(out, row.length);
        EXPECT_EQ(S(out), row.path);
    }
}

TEST(ControlBaseTest, EnabledNeedsTheControlAndEveryParentAndChildrenEnabledUnlessIndependent) {
    // Independence lifts the childrenEnabled switch only. In the fourth row the parent is
    // independent but disabled itself, so the child is still disabled; in the last row the same
    // independence overrides the grandparent's switch.
    const struct {
        bool ownEnabled;
        bool parentEnabled;
        bool grandChildrenEnabled;
        bool independent;
        bool expected;
    } rows[] = {
        {true, true, true, false, true},   {false, true, true, false, false}, {true, false, true, false, false},
        {true, false, true, true, false},  {true, true, false, false, false}, {true, true, false, true, true},
    };
    for (const auto& row : rows) {
        NuControl grand;
        NuControl parent(&grand);
        NuControl child(&parent);
        child.GetFlags().enabled = row.ownEnabled;
        parent.GetFlags().enabled = row.parentEnabled;
        // The rule looks at every parent up the chain, the one below it
        // deciding through its own independence.
        grand.GetFlags().childrenEnabled = row.grandChildrenEnabled;
        parent.GetFlags().independentEnable = row.independent;
        EXPECT_EQ(child.IsEnabled(), row.expected)
            << row.ownEnabled << row.parentEnabled << row.grandChildrenEnabled << row.independent;
    }
    // The direct parent's switch counts against a dependent child only.
    NuControl parent;
    NuControl child(&parent);
    parent.GetFlags().childrenEnabled = false;
    EXPECT_FALSE(child.IsEnabled());
    child.GetFlags().independentEnable = true;
    EXPECT_TRUE(child.IsEnabled());
    // The switch acts on the children and leaves the control that carries it enabled.
    EXPECT_TRUE(parent.IsEnabled());
}

TEST(ControlBaseTest, DestroyChildrenFromAnIndexKeepsTheFirstAndTheKeptOnes) {
    NuControl parent(nullptr, NuString("p"));
    NuControl* first = new NuControl(&parent, NuString("first"));
    NuControl* gone = new NuControl(&parent, NuString("gone"));
    NuControl* kept = new NuControl(&parent, NuString("kept"));
    // Has no flag of its own to protect it and goes together with its parent.
    new NuControl(gone, NuString("grandchild"));
    new NuControl(&parent, NuString("last"));
    // Honoured when destroying from an index above 0; the call from 0 further down removes this
    // control too.
    kept->GetFlags().keptByDestroyChildren = true;
    parent.BuildTabOrder();
    // The result tells whether the focused control was among those destroyed, not whether any
    // control was.
    EXPECT_FALSE(parent.DestroyChildren(1)) << "no focus was destroyed";
    ASSERT_EQ(parent.GetChildCount(), 2);
    EXPECT_EQ(parent.GetChild(0), first);
    EXPECT_EQ(parent.GetChild(1), kept);
    // The parent's own links are cleared as well, so the tab order must be built again before it
    // is used.
    EXPECT_EQ(parent.GetNextInTabOrder(), nullptr);
    EXPECT_EQ(parent.GetPreviousInTabOrder(), nullptr);

    // From 0 nothing is kept.
    EXPECT_FALSE(parent.DestroyChildren(0));
    EXPECT_EQ(parent.GetChildCount(), 0);
}

// A control inside a window's ring leaves it whole: its neighbours no longer
// point at it once its links are cleared, so deleting it later touches
// nothing that is gone.
TEST(ControlBaseTest, DestroyChildrenInsideATabRingLeavesTheRingWhole) {
    NuControl root(nullptr, NuString("root"));
    NuControl* before = new NuControl(&root, NuString("before"));
    NuControl* page = new NuControl(&root, NuString("page"));
    new NuControl(page, NuString("a"));
    new NuControl(page, NuString("b"));
    NuControl* after = new NuControl(&root, NuString("after"));
    // The ring now runs root, before, page, a, b, after and back to root.
    root.BuildTabOrder();
    // Takes a and b out of the ring, and page as well, although page remains a child of root. Its
    // neighbours are joined to each other.
    page->DestroyChildren(0);
    EXPECT_EQ(page->GetNextInTabOrder(), nullptr);
    EXPECT_EQ(page->GetPreviousInTabOrder(), nullptr);
    std::vector<NuControl*> ring;
    // The limit of ten ends the walk if the links form a loop that misses root, so a broken ring
    // fails the test and does not hang it.
    for (NuControl* c = root.GetNextInTabOrder(); c != nullptr && c != &root && ring.size() < 10;
         c = c->GetNextInTabOrder())
        ring.push_back(c);
    EXPECT_EQ(ring, (std::vector<NuControl*>{before, after}));
    EXPECT_EQ(after->GetPreviousInTabOrder(), before);
    // With its links already null, page has no neighbours to unhook, and the join between before
    // and after must survive.
    delete page;
    EXPECT_EQ(before->GetNextInTabOrder(), after);
}

TEST(ControlBaseTest, DestroyChildrenPastTheEndStillDropsTheClientControlAndTheLayouts) {
    NuControl parent;
    NuControl* child = new NuControl(&parent);
    parent.SetClientControl(child);
    // The layout adds itself to the control in its constructor, so the pointer need not be kept.
    new NuLayoutHorizontal(&parent);
    ASSERT_EQ(parent.GetLayoutCount(), 1);
    parent.BuildTabOrder();
    // Index 5 lies beyond the single child, so no child is destroyed, yet the client control, the
    // layouts and the tab links are still dropped.
    EXPECT_FALSE(parent.DestroyChildren(5));
    EXPECT_EQ(parent.GetChildCount(), 1);
    EXPECT_EQ(parent.GetClientControl(), nullptr);
    // Losing the role of client control does not clear the flag that a layout places the child.
    EXPECT_TRUE(child->IsLayoutPlaced());
    EXPECT_EQ(parent.GetLayoutCount(), 0);
    EXPECT_EQ(parent.GetNextInTabOrder(), nullptr);
}

TEST(ControlBaseTest, AnotherClientControlLeavesThePreviousOneLayoutPlaced) {
    NuControl parent;
    NuControl* a = new NuControl(&parent);
    NuControl* b = new NuControl(&parent);
    parent.SetClientControl(a);
    EXPECT_TRUE(a->IsLayoutPlaced());
    EXPECT_FALSE(b->IsLayoutPlaced());
    parent.SetClientControl(b);
    EXPECT_EQ(parent.GetClientControl(), b);
    // Replacing the client control does not undo the flag on the old one. Code that wants it free
    // again has to clear the flag itself.
    EXPECT_TRUE(a->IsLayoutPlaced());
    EXPECT_TRUE(b->IsLayoutPlaced());
    parent.SetClientControl(nullptr);
    EXPECT_EQ(parent.GetClientControl(), nullptr);
}

TEST(ControlBaseTest, MoveLastLayoutToClampsTheIndexAndShiftsTheRestBack) {
    struct Case {
        int32_t index;
        std::vector<int> order;  // layouts by creation number after the move
    };
    // Layout 3 is the last one and the only one picked up. Index 1 turns 0, 1, 2, 3 into 0, 3, 1,
    // 2; -7 is clamped to 0, and 99 to 3, where nothing moves.
    const Case cases[] = {
        {0, {3, 0, 1, 2}},  {1, {0, 3, 1, 2}}, {2, {0, 1, 3, 2}},
        {3, {0, 1, 2, 3}},  {-7, {3, 0, 1, 2}}, {99, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        NuControl control;
        NuLayout* made[4];
        for (NuLayout*& layout : made)
            layout = new NuLayoutTop(&control);
        control.MoveLastLayoutTo(c.index);
        ASSERT_EQ(control.GetLayoutCount(), 4) << c.index;
        for (int32_t i = 0; i < 4; ++i)
            EXPECT_EQ(control.GetLayoutAt(i), made[c.order[size_t(i)]]) << "index " << c.index << " position " << i;
    }
    // One layout, or none, stays as it is.
    NuControl single;
    NuLayout* only = new NuLayoutTop(&single);
    single.MoveLastLayoutTo(0);
    EXPECT_EQ(single.GetLayoutAt(0), only);
    NuControl empty;
    empty.MoveLastLayoutTo(3);
    EXPECT_EQ(empty.GetLayoutCount(), 0);
}

TEST(ControlBaseTest, TheTabRingHoldsEveryDescendantDepthFirst) {
    NuControl root(nullptr, NuString("r"));
    NuControl* a = new NuControl(&root, NuString("a"));
    NuControl* a1 = new NuControl(a, NuString("a1"));
    NuControl* b = new NuControl(&root, NuString("b"));
    // Hidden controls stay in the ring. Visibility matters when a focus target is searched, so
    // showing a control needs no new ring.
    b->SetVisible(false);
    root.BuildTabOrder();
    // Depth first puts a1 right after its parent a, and root closes the ring. The walk checks the
    // link back at each step, so both directions must agree.
    const NuControl* expected[] = {a, a1, b, &root};
    const NuControl* c = &root;
    for (const NuControl* next : expected) {
        EXPECT_EQ(c->GetNextInTabOrder(), next);
        EXPECT_EQ(next->GetPreviousInTabOrder(), c);
        c = next;
    }
}

TEST_F(OpenWindow, FindPreviousFocusableSkipsWhatCannotTakeTheFocus) {
    items[2]->GetFlags().enabled = false;
    items[1]->SetTabStop(false);
    // Going back from item 3, item 2 is disabled and item 1 is no tab stop, which leaves item 0.
    // From item 0 the search passes the root and wraps round to item 3.
    EXPECT_EQ(items[3]->FindPreviousFocusable(), items[0]);
    EXPECT_EQ(items[0]->FindPreviousFocusable(), items[3]);
    // A broken ring stops at its end.
    NuControl lone;
    EXPECT_EQ(lone.FindPreviousFocusable(), nullptr);
}

TEST_F(OpenWindow, SetEnabledRepaintsOnChangeFollowsTheLinkAndMovesTheFocusOn) {
    NuControl* label = items[3];
    // The link makes item 3 follow the enabled and visible state of item 1, as a label follows its
    // field.
    items[1]->SetLinkedControl(label);
    NuWindow::SetFocus(*items[1]);
    ASSERT_TRUE(items[1]->IsFocused());

    // The focus change's repaint is painted, so the next request is new.
    system->ProcessMessages();
    // Taken after the messages are processed, since a request made while an earlier one is still
    // unpainted might not be counted.
    const int32_t before = items[1]->GetInvalidateCount();
    items[1]->SetEnabled(true);
    EXPECT_EQ(items[1]->GetInvalidateCount(), before) << "the current state repaints nothing";

    items[1]->SetEnabled(false);
    EXPECT_GT(items[1]->GetInvalidateCount(), before);
    EXPECT_FALSE(label->IsEnabledFlag());
    EXPECT_FALSE(items[1]->IsFocused());
    // Item 2 directly follows item 1. The linked item 3 is disabled by the same call and could not
    // take the focus.
    EXPECT_EQ(root.GetFocus(), items[2]) << "the next control in the ring";

    items[1]->SetEnabled(true);
    EXPECT_TRUE(label->IsEnabledFlag());
    EXPECT_EQ(root.GetFocus(), items[2]) << "enabling takes no focus";
}

TEST_F(OpenWindow, SetControlsEnabledFocusesTheFirstFocusableFromEachDisabledControl) {
    NuWindow::SetFocus(*items[2]);
    NuArray<NuControl*> list;
    list.Append(items[0]);
    list.Append(items[2]);
    NuSetControlsEnabled(list, false);
    EXPECT_FALSE(items[0]->IsEnabledFlag());
    EXPECT_FALSE(items[2]->IsEnabledFlag());
    // The focus ends on item 3, the next after the focused item 2, and not on item 1, which
    // follows the other disabled control.
    EXPECT_EQ(root.GetFocus(), items[3]);
    NuSetControlsEnabled(list, true);
    EXPECT_TRUE(items[0]->IsEnabledFlag());
    EXPECT_TRUE(items[2]->IsEnabledFlag());
}

TEST_F(OpenWindow, HidingFollowsTheLinkAndMovesTheFocusOn) {
    items[0]->SetLinkedControl(items[1]);
    NuWindow::SetFocus(*items[0]);
    // Item 1 is next in the ring but is hidden through the link. The focus must not settle on it,
    // so it ends on item 2.
    items[0]->SetVisible(false);
    EXPECT_FALSE(items[1]->IsVisible());
    EXPECT_EQ(root.GetFocus(), items[2]) << "the hidden label is skipped";
    items[0]->SetVisible(true);
    EXPECT_TRUE(items[1]->IsVisible());
}

TEST_F(OpenWindow, DestroyingTheFocusedControlOrItsAncestorLeavesNoFocus) {
    NuControl* inner = new NuControl(items[2], NuString("inner"));
    inner->SetPosition(1, 1);
    inner->SetSize(10, 10);
    // The inner control was added after the window opened, so the ring is built again to include
    // it before it gets the focus.
    root.BuildTabOrder();
    NuWindow::SetFocus(*inner);
    ASSERT_EQ(root.GetFocus(), inner);
    // Destroys items 2 and 3. The focus sits in a child of item 2, which counts as destroying the
    // focus, so the result is true. The fixture's pointers to both items must not be used
    // afterwards.
    EXPECT_TRUE(root.DestroyChildren(2));
    EXPECT_EQ(root.GetFocus(), nullptr);
    EXPECT_EQ(root.GetChildCount(), 2);
}

TEST_F(OpenWindow, CaptionsCompareExactlyAndAChangeRelaysOut) {
    root.SetCaption(NuString("bass"), 2);
    EXPECT_EQ(S(root.GetCaption()), "bass");
    EXPECT_EQ(root.GetCaptionType(), 2);
    // Leaving out the type keeps the stored one, so it is still 2 below.
    root.SetCaption(NuString("Bass"));
    EXPECT_EQ(S(root.GetCaption()), "Bass") << "a change of letter case is a change";
    EXPECT_EQ(root.GetCaptionType(), 2);

    CountingControl* counted = new CountingControl(&root, NuString("counted"));
    counted->SetSize(20, 20);
    counted->SetCaption(NuString("x"), 1);
    // Read after the first SetCaption, so the layouts of the setup do not count.
    const int layouts = counted->layouts;
    counted->SetCaption(NuString("x"), 1);
    EXPECT_EQ(counted->layouts, layouts) << "the same text and type change nothing";
    // The text is the same, but a new type alone is enough for another layout.
    counted->SetCaption(NuString("x"), 2);
    EXPECT_EQ(counted->GetCaptionType(), 2);
    EXPECT_GT(counted->layouts, layouts);
}

TEST(ControlBaseTest, ButtonLookFontAndHelpAreStored) {
    NuControl control;
    control.SetButtonLook(true);
    // The look is kept as the control type: 6 with the button look, 1 once it is switched off.
    EXPECT_EQ(control.GetControlType(), 6);
    control.SetButtonLook(false);
    EXPECT_EQ(control.GetControlType(), 1);
    control.SetFont(3);
    EXPECT_EQ(control.GetFont(), 3);
    control.SetHelp(NuString("<b>help</b>"));
    EXPECT_EQ(S(control.GetHelp()), "<b>help</b>");
}

TEST(ControlBaseTest, TheClientControlFillsWhatTheLayoutsLeaveWithItsBordersAndPlacement) {
    // The parent is 200 x 100, the client 50 x 20 and the borders 4 and 2. A ratio of 100 fills
    // the axis, 200 - 2 * 4 = 192 or 100 - 2 * 2 = 96, and 0 keeps the size. An axis without a
    // placement bit is centred, (200 - 50) / 2 = 75 and (100 - 20) / 2 = 40. Right and bottom give
    // 145 and 77, one less than 200 - 50 - 4 and 100 - 20 - 2.
    const struct {
        int32_t ratioX, ratioY;
        uint8_t placement;
        bool visible;
        int32_t x, y, w, h;
    } rows[] = {
        {0, 0, NuControl::kPlaceLeft, true, 4, 40, 50, 20},
        {100, 0, NuControl::kPlaceLeft, true, 4, 40, 192, 20},
        {0, 100, NuControl::kPlaceLeft, true, 4, 2, 50, 96},
        {0, 0, NuControl::kPlaceRight | NuControl::kPlaceBottom, true, 145, 77, 50, 20},
        {0, 0, 0, true, 75, 40, 50, 20},
        // Placed whether or not it is visible.
        {100, 0, NuControl::kPlaceLeft, false, 4, 40, 192, 20},
    };
    for (const auto& row : rows) {
        NuControl parent;
        parent.SetSize(200, 100);
        NuControl* client = new NuControl(&parent);
        client->SetSize(50, 20);
        client->SetLayoutBorder(4, 2);
        client->SetLayoutRatio(row.ratioX, row.ratioY);
        client->SetLayoutPlacement(row.placement);
        client->GetFlags().visible = row.visible;
        parent.SetClientControl(client);
        parent.ArrangeLayouts();
        EXPECT_EQ(client->GetX(), row.x) << row.ratioX << " " << row.ratioY << " " << int(row.placement);
        EXPECT_EQ(client->GetY(), row.y) << row.ratioX << " " << row.ratioY << " " << int(row.placement);
        EXPECT_EQ(client->GetWidth(), row.w);
        EXPECT_EQ(client->GetHeight(), row.h);
    }
}

TEST(ControlBaseTest, ArrangeTreeArrangesChildrenBeforeParentsAndSkipsOnlyTheFlaggedOff) {
    std::vector<std::string> log;
    ArrangingControl root(nullptr, "R", log);
    ArrangingControl* a = new ArrangingControl(&root, "A", log);
    new ArrangingControl(a, "A1", log);
    ArrangingControl* b = new ArrangingControl(&root, "B", log);
    ArrangingControl* off = new ArrangingControl(b, "off", log);
    // Switches off this control's own AdaptSize only. Its child is still visited, so "under"
    // appears in the log and "off" does not.
    off->GetFlags().adaptSize = false;
    new ArrangingControl(off, "under", log);
    root.ArrangeTree();
    EXPECT_EQ(log, (std::vector<std::string>{"A1", "A", "under", "B", "R"}));
}

namespace {

// The factors differ per axis, so mixing up ScaleX and ScaleY would show in the results.
class DoublingStyle : public NuStyle {
public:
    int32_t ScaleX(int32_t value) override { return value * 2; }
    int32_t ScaleY(int32_t value) override { return value * 3; }
};

class ActualisedControl : public NuControl {
public:
    ActualisedControl(NuControl* parent, std::vector<NuControl*>& log) : NuControl(parent), log_(log) {}
    void Actualise() override { log_.push_back(this); }

private:
    std::vector<NuControl*>& log_;
};

}  // namespace

TEST(ControlBaseTest, ScalingFollowsTheWindowsStyleAndActualisingTakesTheListInOrder) {
    NuControl plain;
    EXPECT_EQ(plain.ScaleX(7), 7) << "no style: unchanged";
    DoublingStyle style;
    NuWindow window;
    NuControl* child = new NuControl(&window);
    window.SetStyle(&style);
    // The child has no style set on it and finds the window's: 7 * 2 = 14 across and 7 * 3 = 21
    // down.
    EXPECT_EQ(child->ScaleX(7), 14);
    EXPECT_EQ(child->ScaleY(7), 21);
    window.SetStyle(nullptr);

    std::vector<NuControl*> log;
    NuControl parent;
    NuControl* a = new ActualisedControl(&parent, log);
    NuControl* b = new ActualisedControl(&parent, log);
    NuArray<NuControl*> list;
    list.Append(b);
    list.Append(a);
    // The same control is listed twice on purpose: the list is neither sorted nor freed of
    // duplicates, so b is actualised once for each entry.
    list.Append(b);
    NuActualiseControls(list);
    EXPECT_EQ(log, (std::vector<NuControl*>{b, a, b}));
}

TEST_F(OpenWindow, ResizingToTheSameSizeDoesNothingAndAPlacedChildRelaysOutItsParent) {
    CountingControl* panel = new CountingControl(&root, NuString("panel"));
    panel->SetSize(100, 50);
    CountingControl* free = new CountingControl(panel, NuString("free"));
    free->SetSize(20, 20);
    CountingControl* placed = new CountingControl(panel, NuString("placed"));
    placed->SetSize(20, 20);
    // This flag is the only difference from the control named free, so it alone decides whether
    // the parent is laid out again.
    placed->SetLayoutPlaced(true);
    // Settles the new controls first, so the counts read below change only through the Resize
    // calls.
    root.LayoutWindow();

    const int panelLayouts = panel->layouts;
    const int32_t invalidates = free->GetInvalidateCount();
    free->Resize(20, 20);
    // An unchanged size returns without a repaint or a layout.
    EXPECT_EQ(free->GetInvalidateCount(), invalidates);
    EXPECT_EQ(panel->layouts, panelLayouts);

    free->Resize(30, 20);
    EXPECT_EQ(free->GetWidth(), 30);
    EXPECT_GT(free->GetInvalidateCount(), invalidates);
    EXPECT_EQ(panel->layouts, panelLayouts) << "a free control leaves its parent alone";

    placed->Resize(30, 20);
    // A layout decides where a placed control goes, so its new width of 30 may shift its siblings
    // and the parent has to arrange them again.
    EXPECT_GT(panel->layouts, panelLayouts);
}
