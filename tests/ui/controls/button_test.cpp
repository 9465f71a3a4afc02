// Buttons driven by window messages on the headless window system: clicks
// on release, Enter and Space, switching, radio groups, the default button,
// modal values, the repeater's timing on the test clock and window state.
#include <gtest/gtest.h>

#include <vector>

#include "core/content_data.h"
#include "core/exception.h"
#include "io/xml_item.h"
#include "tests/ui/controls/buttons_fixture.h"
#include "ui/controls/button.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"

using namespace nu_buttons_test;

namespace {

// Adds one placed button and a recorder for its clicks. The window is not open yet, so each test
// can still change the controls before it calls Open. The root holds the button, yet a test may
// delete it early.
class Buttons : public ShownWindow {
protected:
    Buttons() {
        // The button covers x from 10 to 89 and y from 10 to 33; the mouse positions below depend
        // on these edges.
        Place(*button, 10, 10, 80, 24);
        button->click.AddMethodHandler(&clicks, &ClickRecorder::OnClick);
    }
    NuButton* button = new NuButton(&root, NuString("button"), Caption("Press"));
    ClickRecorder clicks;
};

}  // namespace

// The release point alone decides. The right and bottom edges are exclusive: with a left edge of
// 10 and a width of 80, a release at x = 89 still clicks and one at x = 90 does not.
TEST_F(Buttons, AMouseClickNeedsTheReleaseOverTheButton) {
    Open();
    const struct {
        NuPoint release;
        size_t clicks;
    } rows[] = {{{50, 20}, 1}, {{150, 100}, 0}, {{89, 33}, 1}, {{90, 20}, 0}};
    for (const auto& row : rows) {
        clicks.points.clear();
        Press(20, 20);
        EXPECT_TRUE(button->IsPressedByMouse());
        // The held state is visible at once, before any pumping.
        EXPECT_NE(button->GetVisualState() & 0x8, 0) << "drawn pressed while held";
        Release(row.release.x, row.release.y);
        EXPECT_FALSE(button->IsPressedByMouse());
        // A click is queued on the release and its handler runs from the message loop, so the
        // recorder is read only after pumping.
        Pump();
        ASSERT_EQ(clicks.points.size(), row.clicks) << row.release.x << "," << row.release.y;
        if (row.clicks == 1) {
            EXPECT_EQ(clicks.points[0].x, row.release.x);
            EXPECT_EQ(clicks.points[0].y, row.release.y);
        }
    }
    EXPECT_EQ(button->GetCursor(0, 0), 4);
}

// Enter acts like the mouse, pressed on the way down and clicking on the way up. The queue is
// pumped between the two, or a click queued too early would go unnoticed.
TEST_F(Buttons, EnterClicksOnTheReleaseAndSpaceNeverClicks) {
    Open();
    NuWindow::SetFocus(*button);
    ASSERT_TRUE(button->IsFocused());
    Key(kKeyDown, kEnter);
    EXPECT_TRUE(button->IsPressedByKey());
    Pump();
    EXPECT_TRUE(clicks.points.empty()) << "nothing on the press";
    Key(kKeyUp, kEnter);
    EXPECT_FALSE(button->IsPressedByKey());
    Pump();
    EXPECT_EQ(clicks.points.size(), 1u);
    // Space goes through the same press and release, but the count must stay at the one click from
    // Enter.
    Key(kKeyDown, kSpace);
    Key(kKeyUp, kSpace);
    Pump();
    EXPECT_EQ(clicks.points.size(), 1u);
    EXPECT_FALSE(button->IsPressedByKey());
}

TEST_F(Buttons, ASwitchableButtonHasSwitchedBeforeItsClickHandlerRuns) {
    // The probe is a lambda without captures, so it can reach the button only through a static.
    static NuButton* probed;
    probed = button;
    clicks.probe = [] { return probed->IsSwitched() ? 1 : 0; };
    button->SetSwitchable(true);
    button->notify.AddMethodHandler(&clicks, &ClickRecorder::OnNotify);
    Open();
    for (int i = 0; i < 3; ++i) {
        Press(20, 20);
        Release(20, 20);
    }
    Pump();
    // Three clicks switch the button on, off and on. A handler that ran before the switch would
    // have recorded 0, 1, 0.
    EXPECT_EQ(clicks.seen, (std::vector<int>{1, 0, 1}));
    EXPECT_EQ(clicks.changes, 3);
    EXPECT_NE(button->GetVisualState() & 0x8, 0) << "a switched button is drawn pressed";
}

// The buttons share one integer that holds the value of the selected button, or -1 for none. A
// button counts as switched exactly when that integer equals its own value, so selecting one
// releases the others without visiting them.
TEST_F(Buttons, ARadioGroupSelectsTheClickedButtonAndAnUnswitchableOneCanLeaveNoneSelected) {
    int32_t group = 0;
    NuButton* buttons[3] = {button, new NuButton(&root, NuString("b1"), Caption("B")),
                            new NuButton(&root, NuString("b2"), Caption("C"))};
    for (int32_t i = 0; i < 3; ++i) {
        Place(*buttons[i], 10 + 90 * i, 10, 80, 24);
        buttons[i]->SetSwitchable(true);
        // The first button starts the ring with no neighbour; the others join it through that
        // button.
        buttons[i]->JoinGroup(&group, i, i == 0 ? nullptr : buttons[0]);
    }
    Open();
    const struct {
        int32_t clicked;
        bool unswitchable;
        int32_t group;
    } rows[] = {
        {1, false, 1}, {1, false, 1} /* selected stays selected */, {2, false, 2},
        {2, true, -1} /* no button selected */, {0, true, 0},
    };
    for (const auto& row : rows) {
        // Set just before the click, and only on the clicked button. In the fourth row button 2 is
        // already selected, so clicking it clears the group to -1; in the fifth, button 0 is
        // selected again from that empty state.
        buttons[row.clicked]->SetUnswitchable(row.unswitchable);
        // The buttons start at x = 10, 100 and 190, so this lands 10 pixels inside the chosen one.
        const int32_t x = 20 + 90 * row.clicked;
        Press(x, 20);
        Release(x, 20);
        EXPECT_EQ(group, row.group) << row.clicked << row.unswitchable;
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->IsSwitched(), group == i) << i;
    }
    // Runs the clicks that are still queued before one of the buttons is deleted.
    Pump();
    // Leaving the ring keeps the others linked.
    delete buttons[1];
    // The two that remain point at each other, so the ring is closed again with no link to the
    // deleted button.
    EXPECT_EQ(buttons[0]->GetNextInGroup(), buttons[2]);
    EXPECT_EQ(buttons[2]->GetNextInGroup(), buttons[0]);
}

// The key goes to the focused control, which has no use for Enter, and the window passes it on to
// its default button. That button then behaves as if it had the focus: pressed on the key down,
// clicked on the key up.
TEST_F(Buttons, EnterInAControlThatDoesNotTakeItClicksTheDefaultButton) {
    NuOKCancelButtons row;
    root.AddOKCancelButtons(row, true);
    ASSERT_NE(row.ok, nullptr);
    ASSERT_NE(row.cancel, nullptr);
    EXPECT_EQ(row.ok->GetIdentifier(), NuString("okbutton"));
    EXPECT_EQ(row.cancel->GetIdentifier(), NuString("cancelbutton"));
    EXPECT_TRUE(row.ok->IsDefault());
    EXPECT_FALSE(row.cancel->IsDefault());
    EXPECT_EQ(row.ok->GetMinClientHeight(), 20);
    EXPECT_EQ(row.ok->GetFont(), 1);
    EXPECT_EQ(root.GetLayoutCount(), 1);
    row.ok->click.AddMethodHandler(&clicks, &ClickRecorder::OnClick);
    // A bare control takes the focus but does not handle Enter, which is what sends the key on to
    // the default button.
    auto* plain = new NuControl(&root, NuString("plain"));
    Place(*plain, 10, 100, 40, 20);
    Open();
    NuWindow::SetFocus(*plain);
    ASSERT_TRUE(plain->IsFocused());
    Key(kKeyDown, kEnter);
    EXPECT_TRUE(row.ok->IsPressedByKey());
    Key(kKeyUp, kEnter);
    // The OK button ends the window with "ok".
    EXPECT_EQ(root.GetModalResult(), kModalOk);
    Pump();
    EXPECT_EQ(clicks.points.size(), 1u);

    NuWindow second;
    NuWindow::Create(second, nullptr, NuString("second"), 0, 0, 0, 100, 50);
    NuOKCancelButtons single;
    // With false the row has no Cancel button, and its pointer stays null, so callers must check
    // it.
    second.AddOKCancelButtons(single, false);
    EXPECT_NE(single.ok, nullptr);
    EXPECT_EQ(single.cancel, nullptr);
    EXPECT_EQ(second.GetChildCount(), 1);
}

// Close uses the same icon and modal value as Cancel. Process has an icon but leaves the window
// open, as its modal value is none. The last row is a kind outside the six, which yields a button
// with an empty caption and no modal value.
TEST_F(Buttons, TheSixStandardButtonsHaveTheirCaptionsIconsAndModalValues) {
    const struct {
        int32_t kind;
        const char* caption;
        int32_t icon;
        int32_t modal;
    } rows[] = {
        {0, "Ok", kStdIconOk, kModalOk},          {1, "Cancel", kStdIconCancel, kModalCancel},
        {2, "Close", kStdIconCancel, kModalCancel}, {3, "Yes", kStdIconOk, kModalYes},
        {4, "No", kStdIconCancel, kModalNo},      {5, "Process", kStdIconProcess, kModalNone},
        {6, "", -1, kModalNone},
    };
    for (const auto& row : rows) {
        NuButton* standard = NuButton::NuButtonStandard(&root, NuString("std"), row.kind);
        const NuContentDataRef content = standard->GetContent();
        ASSERT_FALSE(content.IsNull());
        EXPECT_EQ(content->GetText(), NuString(row.caption)) << row.kind;
        // An icon of -1 in the table means that the image is not checked for that row.
        if (row.icon >= 0) {
            EXPECT_EQ(content->GetImageKind(), NuContentData::kImageStdIcon) << row.kind;
            EXPECT_EQ(content->GetImage(), static_cast<uint64_t>(row.icon)) << row.kind;
        }
        EXPECT_EQ(standard->GetModalValue(), row.modal) << row.kind;
        EXPECT_EQ(content->GetAlignment(), 0) << "button contents are centred";
        delete standard;
    }
}

// The first click comes with the press and the rest from a timer whose interval shrinks: 200, 180,
// 162, 145, 130 and 117 ms add up to 934. The next one, 105 ms later, would fall at 1039 and
// misses the second, which leaves seven.
TEST_F(Buttons, ARepeaterHeldOneSecondClicksSevenTimesOnTheTestClock) {
    // The clock starts at a known value that is not zero, and the probe subtracts it again to get
    // the times since the press.
    system->SetClockForTest(1000);
    auto* repeater = new NuRepeaterButton(&root, NuString("repeat"), Caption("+"));
    Place(*repeater, 100, 100, 30, 30);
    std::vector<uint32_t> times;
    // Statics again, because the probe has no captures; they are set before the handler can run.
    static std::vector<uint32_t>* sink;
    static NuWindowSystemHeadless* clock;
    sink = &times;
    clock = system;
    clicks.probe = [] {
        sink->push_back(clock->GetMilliseconds() - 1000);
        return 0;
    };
    repeater->click.AddMethodHandler(&clicks, &ClickRecorder::OnClick);
    Open();
    Pump();
    Press(110, 110);
    Pump();
    for (int ms = 0; ms < 1000; ++ms) {
        // Moving one millisecond at a time and pumping after each step makes every timer fire at
        // its exact due time. A larger step would blur the recorded times.
        system->AdvanceClock(1);
        Pump();
    }
    Release(110, 110);
    Pump();
    EXPECT_EQ(times, (std::vector<uint32_t>{0, 200, 380, 542, 687, 817, 934}));
    // The release must stop the timer in the repeater and in the window alike.
    EXPECT_FALSE(repeater->IsTimerRunning());
    EXPECT_EQ(root.GetTimerInterval(*repeater), 0u);
    // Nothing more after the release, and no click on it.
    for (int ms = 0; ms < 300; ++ms) {
        system->AdvanceClock(1);
        Pump();
    }
    EXPECT_EQ(times.size(), 7u);
}

// Each tick keeps nine tenths of the interval, rounded down: 162 gives 145.8 and so 145. After 43
// the result would be 38, which is raised to the minimum of 40 and stays there.
TEST_F(Buttons, TheRepeaterIntervalShrinksToItsMinimum) {
    auto* repeater = new NuRepeaterButton(&root, NuString("repeat"), Caption("+"));
    Open();
    // The handlers are called directly, so neither the clock nor the message queue plays a part.
    repeater->OnMouseDown(0, 0);
    std::vector<int32_t> intervals{repeater->GetCurrentInterval()};
    for (int i = 0; i < 16; ++i) {
        repeater->OnTimer();
        intervals.push_back(repeater->GetCurrentInterval());
    }
    EXPECT_EQ(intervals, (std::vector<int32_t>{200, 180, 162, 145, 130, 117, 105, 94, 84, 75, 67, 60, 54, 48, 43,
                                               40, 40}));
    // The window's timer must run with the shortened interval too, not just the button's own
    // counter.
    EXPECT_EQ(root.GetTimerInterval(*repeater), 40u);
}

TEST_F(Buttons, SwitchedContentShowsOnlyWhileSwitched) {
    const NuContentDataRef normal = button->GetContent();
    button->SetSwitched(true);
    // SharesWith asks whether both references hold the same data, which is stricter than equal
    // text.
    EXPECT_TRUE(button->GetContent().SharesWith(normal)) << "no switched content";
    const NuContentDataRef other = Caption("On");
    button->SetSwitchedContent(other);
    EXPECT_TRUE(button->GetContent().SharesWith(other));
    button->SetSwitched(false);
    EXPECT_TRUE(button->GetContent().SharesWith(normal));
    // Bound to an outside flag.
    bool outside = true;
    // While bound, the button reads and writes the outside flag and keeps no copy, so the flag
    // must live as long as the binding.
    button->BindSwitched(NuBindable<bool>::Bind(&outside));
    EXPECT_TRUE(button->IsSwitched());
    button->SetSwitched(false);
    EXPECT_FALSE(outside);
    // Back to its own storage before the local flag goes out of scope; the button itself lives on
    // until the fixture is torn down.
    button->BindSwitched(NuBindable<bool>::Own());
    EXPECT_FALSE(button->IsSwitched());
}

TEST_F(Buttons, TheSwitchedStateGoesThroughTheWindowState) {
    NuXMLItem plain;
    EXPECT_FALSE(plain.HasAttribute(NuString("switched")));
    button->SaveState(plain);
    // Only switchable buttons write the attribute, so a saved state holds no entry for plain ones.
    EXPECT_FALSE(plain.HasAttribute(NuString("switched"))) << "a plain button saves no switched state";

    button->SetSwitchable(true);
    button->SetSwitched(true);
    NuXMLItem saved;
    EXPECT_TRUE(button->SaveState(saved));
    EXPECT_EQ(saved.GetAttribute(NuString("switched"), NuString()), NuString("1"));
    // Switched off first, so that only the loaded attribute can turn it on again.
    button->SetSwitched(false);
    button->LoadState(saved);
    EXPECT_TRUE(button->IsSwitched());
    NuXMLItem absent;
    button->LoadState(absent);
    EXPECT_TRUE(button->IsSwitched()) << "no attribute keeps the state";

    int32_t group = -1;
    auto* member = new NuButton(&root, NuString("member"), Caption("M"));
    // Loading goes through the group as well: switching on a member with value 4 writes 4 to the
    // shared integer, which started at -1 for none.
    member->JoinGroup(&group, 4);
    NuXMLItem on;
    on.SetAttribute(NuString("switched"), NuString("1"));
    member->LoadState(on);
    EXPECT_EQ(group, 4);
}

// A description sets only what it names. The second item holds one attribute and changes the
// background back.
TEST_F(Buttons, DescriptionAttributesSetTheButton) {
    NuXMLItem item;
    // The text need not be a clean number: "3x" still counts as true.
    item.SetAttribute(NuString("switchable"), NuString("3x"));
    item.SetAttribute(NuString("switchedvalue"), NuString("-7"));
    item.SetAttribute(NuString("unswitchedvalue"), NuString("9"));
    // The modal value is given by name and turned into its constant.
    item.SetAttribute(NuString("modalvalue"), NuString("cancel"));
    item.SetAttribute(NuString("showbackground"), NuString("0"));
    button->LoadFromXml(item);
    EXPECT_TRUE(button->IsSwitchable());
    EXPECT_EQ(button->GetSwitchedValue(), -7);
    EXPECT_EQ(button->GetUnswitchedValue(), 9);
    EXPECT_EQ(button->GetModalValue(), kModalCancel);
    EXPECT_EQ(button->GetControlType(), kControlTypeNoBackground);
    NuXMLItem back;
    back.SetAttribute(NuString("showbackground"), NuString("1"));
    button->LoadFromXml(back);
    EXPECT_EQ(button->GetControlType(), kControlTypeButton);
}

// The click is queued first and its button deleted before the pump. Deleting must withdraw the
// queued entry, or the pump would call into freed memory.
TEST_F(Buttons, ADeletedButtonsQueuedClickNeverRuns) {
    Open();
    button->OnClick(20, 20);
    delete button;
    Pump();
    EXPECT_TRUE(clicks.points.empty());
}

TEST(CaptionButtons, TheHelpTextIsSharedAndOnlyOwnedAttachmentsAreDeleted) {
    // Reports its own destruction through a flag outside the object, which can still be read once
    // the object is gone.
    struct Probe : NuObject {
        explicit Probe(bool* flag) : deleted(flag) {}
        ~Probe() override { *deleted = true; }
        bool* deleted;
    };
    bool ownedGone = false;
    bool borrowedGone = false;
    Probe borrowed(&borrowedGone);
    {
        // Lives in an inner scope, so its destructor has run by the time the two flags are
        // checked.
        NuCaptionButton pin(NuString("pin"), NuContentData::CreateFromString(NuString("P"), 24), true);
        EXPECT_TRUE(pin.GetText().IsEmpty());
        pin.SetText(NuString("<b>Pin</b> keeps the window in front."));
        EXPECT_EQ(pin.GetText(), NuString("<b>Pin</b> keeps the window in front."));
        // Setting the help text leaves the caption alone; the two are stored apart.
        EXPECT_EQ(pin.GetContent()->GetText(), NuString("P"));
        // The table takes over the new object here and deletes it together with the button.
        EXPECT_TRUE(pin.GetAttachedData().SetOwnedObject(NuTaggedTable<8>::MakeTag('O', 'w', 'n', 'd'),
                                                         new Probe(&ownedGone)));
        // Filled by hand instead of through SetOwnedObject, so the slot only refers to the object.
        // It lives on the stack, and the table must not delete it.
        NuTaggedSlot& slot = pin.GetAttachedData().GetSlot(7);
        slot.key = NuTaggedTable<8>::MakeTag('B', 'o', 'r', 'w');
        slot.kind = 1;
        slot.object = &borrowed;
    }
    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(borrowedGone);
}

// Title and text are combined into one markup content. An icon of -1 leaves the icon out but still
// yields markup.
TEST_F(Buttons, InfoButtonsAndBoxesShowMarkupWithTheirTitleAndText) {
    auto* info = new NuButtonWithInfo(&root, NuString("info"), NuString("Load"), NuString("Opens a file."), kStdIconLoad);
    const NuContentDataRef content = info->GetContent();
    ASSERT_NE(content->GetSTML(), nullptr);
    // Ordinary button contents are centred with 0, so a 1 here shows that the info button sets its
    // own alignment last.
    EXPECT_EQ(content->GetAlignment(), 1) << "left-aligned after the centring of every button content";
    auto* plain = new NuButtonWithInfo(&root, NuString("plain"), NuString("Reset"), NuString("Defaults."), -1);
    EXPECT_NE(plain->GetContent()->GetSTML(), nullptr);
}
