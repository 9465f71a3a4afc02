// Switchers and value buttons: the step buttons through real clicks, the
// click modes and cyclic stepping through a value's choices, the cursors,
// the help texts, and a drag in a shown window that puts the pointer back.
#include <gtest/gtest.h>

#include "core/event_processor.h"
#include "io/xml_item.h"
#include "tests/ui/controls/buttons_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/switcher.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"
#include "ui/window/window_system.h"

using namespace nu_buttons_test;

namespace {

// Builds an integer value over the caller's own variable. Steps made through a control show up in
// that variable directly, so it has to live as long as the value does. Both limits belong to the
// range: 0 to 2 gives three choices.
NuValueInt* MakeInt(int& variable, int minimum, int maximum) {
    return new NuValueInt(NuValueInt::ValueRef<int>::Bind(variable), minimum, maximum);
}

class ValueButtons : public ShownWindow {
protected:
    // The key override is set through a free function and outlives the test that set it, so the
    // destructor puts it back to -1 before the next test runs.
    ~ValueButtons() override { NuSetKeyStateOverride(-1); }
    // Pumps before it reads the count, so that notifications still waiting are included, and then
    // clears it. A call therefore reports what happened since the call before, which is what gives
    // an expected 0 its meaning.
    int Changes() {
        Pump();
        const int n = recorder.changes;
        recorder.changes = 0;
        return n;
    }
    ClickRecorder recorder;
};

}  // namespace

// Clicks at window coordinates instead of calling the buttons' handlers, so the placing, the hit
// test and the notification are covered together. The value starts at 1 in a range of 0 to 2,
// which leaves one step to either end.
TEST_F(ValueButtons, SwitcherStepButtonsClickOneIncrement) {
    int variable = 1;
    auto* switcher = new NuSwitcher(&root, NuString("mode"), MakeInt(variable, 0, 2), true);
    switcher->notify.AddMethodHandler(&recorder, &ClickRecorder::OnNotify);
    EXPECT_EQ(switcher->GetControlType(), kControlTypeSwitcher);
    EXPECT_EQ(switcher->GetStretchDirections(), NuControl::kStretchHorizontal);
    EXPECT_EQ(switcher->GetLayoutRatioY(), 0);
    EXPECT_TRUE(switcher->IsTabStop());
    NuRepeaterButton* up = switcher->GetUpButton();
    NuRepeaterButton* down = switcher->GetDownButton();
    // The checks below dereference both pointers, so a missing button has to end the test here.
    ASSERT_TRUE(up != nullptr && down != nullptr);
    EXPECT_EQ(up->GetIdentifier(), NuString("Up"));
    EXPECT_EQ(down->GetIdentifier(), NuString("Down"));
    EXPECT_EQ(switcher->GetChild(0), up) << "Up first";
    EXPECT_EQ(switcher->GetLayoutCount(), 2);
    for (NuButton* button : {static_cast<NuButton*>(up), static_cast<NuButton*>(down)}) {
        EXPECT_EQ(button->GetControlType(), kControlTypeNoBackground);
        EXPECT_TRUE(button->GetFlags().useParentHelp);
    }
    // The test style has no icons: the buttons get a size of their own.
    for (NuButton* button : {static_cast<NuButton*>(up), static_cast<NuButton*>(down)})
        button->SetMinClientSize(12, 12);
    Place(*switcher, 10, 10, 120, 20);
    Open();
    // The step buttons sit at the right end: Up outermost.
    EXPECT_GT(up->GetX(), down->GetX());
    // A button's position is relative to the switcher, so the switcher's own offset of 10 is
    // added, and half the button's size moves the point to its centre.
    const int32_t upX = 10 + up->GetX() + up->GetWidth() / 2, downX = 10 + down->GetX() + down->GetWidth() / 2;
    const int32_t y = 10 + up->GetY() + up->GetHeight() / 2;
    Press(upX, y);
    Release(upX, y);
    EXPECT_EQ(variable, 2);
    EXPECT_EQ(Changes(), 1);
    // The same click again, with the value now at its upper limit of 2. The switcher stops at the
    // limit, where StepChoice of a value button would wrap around to 0.
    Press(upX, y);
    Release(upX, y);
    EXPECT_EQ(variable, 2) << "at the maximum";
    EXPECT_EQ(Changes(), 0) << "no change, no notification";
    Press(downX, y);
    Release(downX, y);
    EXPECT_EQ(variable, 1);
    EXPECT_EQ(Changes(), 1);
    NuContentDataRef caption;
    switcher->GetContent(caption);
    EXPECT_EQ(caption->GetText(), NuString("1"));
    // The wheel steps by whole notches.
    switcher->StepWheel(-240);
    // The value was 1 before the wheel turned, so 0 is also the lower limit, and a longer turn
    // does not take it below.
    EXPECT_EQ(variable, 0);
    // The caption keeps clear of the buttons: the layouts took the strip
    // from Down's left edge on and the test style's layout space of 4.
    EXPECT_EQ(switcher->GetLayoutInsets().right, switcher->GetWidth() - down->GetX() + 4);
    EXPECT_EQ(switcher->GetLayoutInsets().left, 0);
    switcher->ShowButtons(false);
    EXPECT_FALSE(up->IsVisible());
    EXPECT_FALSE(down->IsVisible());
    // The insets are set aside by the layout, so they are read again after a new one has run
    // without the buttons.
    switcher->Relayout();
    EXPECT_EQ(switcher->GetLayoutInsets().right, 0) << "hidden buttons leave the caption the whole field";
}

// The limit counts choices, not the largest number: 1 to 19 has 19 choices and gets a menu, 1 to
// 20 has 20 and does not. A single choice still gets a menu, while a continuous double does not.
TEST_F(ValueButtons, MenuOnClickOnlyUpToNineteenChoices) {
    int variable = 1;
    double number = 0.0;
    const struct {
        NuValue* value;
        bool menu;
    } cases[] = {
        {MakeInt(variable, 1, 19), true},
        {MakeInt(variable, 1, 20), false},
        {MakeInt(variable, 5, 5), true},
        {new NuValueEnum<NuRangeMode>(), true},
        {new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(number), 0, 1), false},
    };
    for (const auto& c : cases) {
        // Each value goes to a button that lives for one pass of the loop, and c.value is read
        // only while that button exists.
        NuValueButton button(&root, NuString("b"), c.value, true);
        EXPECT_EQ(button.IsMenuOnClick(), c.menu) << c.value->GetStepCount();
        EXPECT_FALSE(button.IsStepOnClick());
        EXPECT_EQ(button.GetControlType(), kControlTypeEdit);
        EXPECT_EQ(button.GetValueBarOpacity(), 50);
        EXPECT_EQ(button.GetCursor(0, 0), c.menu ? kStdCursorLink : kStdCursorArrowUD);
    }
    // Without a value there are no choices to count, and the answer is no menu.
    NuValueButton empty(&root, NuString("empty"));
    EXPECT_FALSE(empty.IsMenuOnClick());
}

// The range starts at 0, so index and value are the same number here, and each expected result is
// the old value plus the delta, modulo 3, brought into 0 to 2 when the sum is negative.
TEST_F(ValueButtons, StepOnClickWrapsAroundTheChoices) {
    int variable = 2;
    NuValueButton button(&root, NuString("b"), MakeInt(variable, 0, 2), true);
    button.notify.AddMethodHandler(&recorder, &ClickRecorder::OnNotify);
    button.SetStepOnClick(true);
    // Each row starts from the result of the row before, so their order matters. From 0, a step of
    // -7 gives 2, because -7 + 9 = 2. From 2, INT32_MIN leads to -2147483646, a multiple of 3, and
    // so to 0; from there INT32_MAX leaves a remainder of 1.
    const struct {
        int32_t delta;
        int expected;
    } steps[] = {{+1, 0}, {-1, 2}, {-1, 1}, {+2, 0}, {-7, 2}, {INT32_MIN, 0}, {INT32_MAX, 1}};
    for (const auto& s : steps) {
        button.StepChoice(s.delta);
        EXPECT_EQ(variable, s.expected) << s.delta;
        EXPECT_EQ(Changes(), 1) << "a step notifies even onto the same choice";
        NuContentDataRef caption;
        button.GetContent(caption);
        EXPECT_EQ(caption->GetText(), NuString::FromInteger(s.expected, 10, 0, ' ')) << "the caption follows";
    }
    // An enumeration steps through its entries.
    NuValueEnum<NuRangeMode>* mode = new NuValueEnum<NuRangeMode>();
    NuValueButton modes(&root, NuString("modes"), mode, true);
    // The new value stands at its first entry, so one step back has to wrap to the last.
    modes.StepChoice(-1);
    EXPECT_EQ(mode->GetIndex(), NuValueEnum<NuRangeMode>::kCount - 1);
}

// Three cases in which a step has nowhere to go: one choice wraps onto itself, a continuous value
// neither changes nor notifies, and a button without a value simply has to return from the call.
TEST_F(ValueButtons, StepChoiceNeedsAList) {
    int single = 7;
    NuValueButton one(&root, NuString("one"), MakeInt(single, 7, 7), true);
    one.StepChoice(1);
    EXPECT_EQ(single, 7) << "one choice keeps index 0";
    double number = 0.25;
    NuValueButton continuous(&root, NuString("c"),
                             new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(number), 0, 1), true);
    continuous.notify.AddMethodHandler(&recorder, &ClickRecorder::OnNotify);
    continuous.StepChoice(1);
    EXPECT_DOUBLE_EQ(number, 0.25);
    EXPECT_EQ(Changes(), 0);
    NuValueButton empty(&root, NuString("empty"));
    empty.StepChoice(1);
}

TEST_F(ValueButtons, CursorsOfTheSwitcherAndTheValueButton) {
    int variable = 1;
    double number = 0.5;
    NuSwitcher list(&root, NuString("list"), MakeInt(variable, 1, 1000), true);
    NuSwitcher continuous(&root, NuString("c"), new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(number), 0, 1),
                          true);
    NuSwitcher empty(&root, NuString("e"));
    EXPECT_TRUE(list.HasValueList()) << "1..1000 has 1000 choices";
    EXPECT_EQ(list.GetCursor(2, 2), kStdCursorLink);
    // A continuous value gets the same cursor as no value at all; of the three switchers, the one
    // with a list shows the link cursor.
    EXPECT_EQ(continuous.GetCursor(2, 2), empty.GetCursor(2, 2)) << "the control's own cursor";
    EXPECT_NE(continuous.GetCursor(2, 2), kStdCursorLink);

    NuValueButton button(&root, NuString("b"), MakeInt(variable, 1, 1000), true);
    // The rows fix an order of precedence. Step on click wins even during a drag, Shift gives the
    // link cursor when text entry is allowed and changes nothing when it is not, and a drag
    // otherwise shows the hollow cursor. With none of these the up-down arrow remains.
    const struct {
        bool step, textEntry, shift, dragging;
        int32_t cursor;
    } cases[] = {
        {true, false, false, true, kStdCursorLink},   {false, true, true, false, kStdCursorLink},
        {false, false, true, false, kStdCursorArrowUD}, {false, true, false, true, kStdCursorHollow},
        {false, true, false, false, kStdCursorArrowUD},
    };
    for (const auto& c : cases) {
        button.SetStepOnClick(c.step);
        button.SetTextEntryAllowed(c.textEntry);
        // Setting the flag directly puts the button in the state of a running drag without any
        // mouse input.
        button.SetValueFlag(NuControlValue::kRelativeDrag, c.dragging);
        // The rows without Shift pass 0 explicitly, because the override persists and Shift from
        // an earlier row would still count as held.
        NuSetKeyStateOverride(c.shift ? NuSystemEvent::kShift : 0);
        EXPECT_EQ(button.GetCursor(0, 0), c.cursor) << c.step << c.textEntry << c.shift << c.dragging;
    }
}

TEST_F(ValueButtons, HelpTexts) {
    int variable = 1;
    NuSwitcher switcher(&root, NuString("s"), MakeInt(variable, 0, 3), true);
    NuXMLItem help(NuString("help"));
    switcher.GetHelpText(help);
    EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Switcher"));
    EXPECT_EQ(help.GetAttribute(NuString("control"), NuString()),
              NuString("Switcher is an alternative to tracker or knob controls, but it has only a limited set of "
                       "values."));
    // The help paragraphs become sub-items of the element passed in. Their count is asserted
    // first, since the next check reads one of them by index.
    ASSERT_EQ(help.GetSubItemCount(), 2);
    EXPECT_EQ(help.GetSubItemAt(1)->GetText(),
              NuString("<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in "
                       "the control and <control>mouse-wheel</control> increase or decrease the value."));

    NuValueButton button(&root, NuString("b"), MakeInt(variable, 0, 3), true);
    // A new element for each pass keeps the paragraphs of one call out of the next count.
    // Forbidding text entry drops the last paragraph, so the earlier ones keep their indices.
    for (bool textEntry : {true, false}) {
        button.SetTextEntryAllowed(textEntry);
        NuXMLItem item(NuString("help"));
        button.GetHelpText(item);
        EXPECT_EQ(item.GetAttribute(NuString("controlname"), NuString()), NuString("Value button"));
        ASSERT_EQ(item.GetSubItemCount(), textEntry ? 5 : 4);
        EXPECT_EQ(item.GetSubItemAt(3)->GetText(),
                  NuString("<control>Home key</control> configures minimal possible value, conversely <control>end "
                           "key</control> setups a maximal one."));
        if (textEntry) {
            EXPECT_EQ(item.GetSubItemAt(4)->GetText(),
                      NuString("<control>Shift + left mouse button</control> or <control>double-click using left "
                               "mouse button</control> lets you edit the value as text."));
        }
    }
}

TEST_F(ValueButtons, DragInAShownWindowPutsThePointerBack) {
    int variable = 50;
    auto* button = new NuValueButton(&root, NuString("b"), MakeInt(variable, 0, 100), true);
    Place(*button, 20, 30, 60, 20);
    Open();
    NuValueDrag& drag = button->GetDrag();
    drag.Begin(10, 10, false);
    // Two pixels make eight counts and four counts make one increment, so each pass adds 2: 50,
    // 52, 54. The identical Move works twice because the reference returns to y 10; if it stayed
    // at 8, the second call would see no movement and the value would remain 52.
    for (int expected : {52, 54}) {
        drag.Move(10, 8, false);  // eight counts: two increments
        EXPECT_EQ(variable, expected);
        EXPECT_EQ(drag.GetReference().y, 10) << "the pointer went back";
        const NuPoint mouse = button->GetMouseInControl();
        EXPECT_EQ(mouse.x, 10);
        EXPECT_EQ(mouse.y, 10);
    }
    drag.End();
}
