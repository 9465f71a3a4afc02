// The value controls driven by window messages on the headless window
// system: relative drags with the pointer held at the press point, fine
// mode, Esc restoring a knob's start, wheel counts, the slider's ranges,
// cyclic stepping, and which gestures open the menu or the typed entry.
#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/controls/buttons_fixture.h"
#include "ui/controls/knob.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/values/value_number.h"
#include "ui/window/layout.h"
#include "ui/window/window_system.h"

using namespace nu_buttons_test;

namespace {

// These are the numbers Windows gives its mouse messages, followed by the key masks that travel
// with them.
constexpr uint32_t kRightDown = 516;
constexpr uint32_t kRightUp = 517;
constexpr uint32_t kMiddleDown = 519;
constexpr uint32_t kMiddleUp = 520;
constexpr uint32_t kWheel = 522;
constexpr uintptr_t kMkLeft = 0x1, kMkRight = 0x2, kMkShift = 0x4, kMkControl = 0x8, kMkMiddle = 0x10;
constexpr uintptr_t kEscape = 27;

// Slider positions are x / 100; the value-text field covers x 80..99.
class SliderStyle : public ButtonsStyle {
public:
    // A fixed mapping makes the expected values readable: with a range of 0 to 100, a click at x =
    // 30 gives 30.
    double GetTrackerPosition(NuControl*, int32_t x) override { return x / 100.0; }
    NuRect GetTrackerValueButtonRect(NuControl*) override { return NuRect{80, 0, 99, 19}; }
};

// One request for typed entry; second is true when it concerns the upper value of a range.
struct Opened {
    NuControlValue* control;
    bool second;
};
// Kept at namespace scope because the presenters are plain functions and have no object to store
// into.
std::vector<Opened> entries;
std::vector<NuControlValue*> menus;
void RecordEntry(NuControlValue& control, bool second) { entries.push_back({&control, second}); }
void RecordMenu(NuControlValue& control) { menus.push_back(&control); }

// The increment of 0.1 is the unit behind the expected numbers: four increments for each pixel of
// a drag make 0.4.
NuValueDouble* Double(double& variable, double minimum = 0, double maximum = 100) {
    auto* value = new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(variable), minimum, maximum);
    value->SetIncrement(0.1);
    return value;
}

// Hooks the recording presenters in for the length of one test. They are set on the class
// NuControlValue and not on one control, so the destructor must take them out again.
class ValueInput : public ShownWindow {
protected:
    ValueInput() : ShownWindow(new SliderStyle()) {
        NuControlValue::SetValueEntryPresenter(&RecordEntry);
        NuControlValue::SetStateMenuPresenter(&RecordMenu);
        // The lists are shared by the tests, so leftovers are dropped before each one.
        entries.clear();
        menus.clear();
    }
    ~ValueInput() override {
        NuControlValue::SetValueEntryPresenter(nullptr);
        NuControlValue::SetStateMenuPresenter(nullptr);
        NuSetKeyStateOverride(-1);
    }
    // The system's own pointer state is set before the message goes out, so code that asks for the
    // position sees the same point. The mask 0x3 passes on the left and right buttons, while the
    // message carries the full set of keys.
    void Mouse(uint32_t message, uintptr_t keys, int32_t x, int32_t y) {
        system->SetMouse(NuPoint{x, y}, uint8_t(keys & 0x3));
        Send(message, keys, Point(x, y));
    }
    void Wheel(int32_t delta, int32_t x, int32_t y) {
        system->SetMouse(NuPoint{x, y}, 0);
        // The wheel amount travels in the upper 16 bits. Going through a 16-bit unsigned type
        // stops a negative amount from filling the bits above: -360 becomes 0xFE98 and is sent as
        // 0xFE980000.
        Send(kWheel, uintptr_t(uint16_t(int16_t(delta))) << 16, Point(x, y));
    }
    // A press at (x, y), a move to (x + dx, y + dy) and the release there.
    // With the middle button in keys it is pressed after the other one.
    void Drag(uint32_t down, uint32_t up, uintptr_t keys, int32_t x, int32_t y, int32_t dx, int32_t dy) {
        // Brings the pointer over the control with no button held, as a real approach would.
        Mouse(kMouseMove, 0, x, y);
        // The first press must not report the middle button, which goes down as a separate message
        // afterwards.
        Mouse(down, keys & ~kMkMiddle, x, y);
        if ((keys & kMkMiddle) != 0)
            Mouse(kMiddleDown, keys, x, y);
        Mouse(kMouseMove, keys, x + dx, y + dy);
        if ((keys & kMkMiddle) != 0)
            Mouse(kMiddleUp, keys & ~kMkMiddle, x + dx, y + dy);
        // After the release no button remains in the mask, but Shift and Ctrl do.
        Mouse(up, keys & ~(kMkLeft | kMkRight | kMkMiddle), x + dx, y + dy);
    }
};

// Ten pixels at four increments of 0.1 change the value by 4, and in fine mode at one increment by
// 1. Moving up raises the value.
TEST_F(ValueInput, RotatorDragStepsFourOrOnePerPixelAndHoldsThePointer) {
    const struct {
        uint32_t down, up;
        uintptr_t keys;
        int32_t dx, dy;
        double expected;
    } cases[] = {
        {kLeftDown, kLeftUp, kMkLeft, 0, -10, 54.0},                 // 40 increments up
        {kLeftDown, kLeftUp, kMkLeft | kMkControl, 0, -10, 51.0},    // fine with Ctrl
        {kLeftDown, kLeftUp, kMkLeft | kMkMiddle, 0, -10, 51.0},     // fine with the middle button held
        {kLeftDown, kLeftUp, kMkLeft, 0, 10, 46.0},                  // down
        {kLeftDown, kLeftUp, kMkLeft, 25, 0, 50.0},                  // sideways changes nothing
    };
    double variables[5] = {};
    NuRotator* rotators[5] = {};
    for (int32_t i = 0; i < 5; ++i) {
        variables[i] = 50.0;
        rotators[i] = new NuRotator(&root, NuString("r"), Double(variables[i]), true);
        // Rotators 40 wide stand 55 apart, so the press at i * 55 + 20, 40 hits the centre of
        // each.
        Place(*rotators[i], i * 55, 20, 40, 40);
    }
    Open();
    for (int32_t i = 0; i < 5; ++i) {
        const auto& c = cases[i];
        const int32_t x = i * 55 + 20;
        // Counted per rotator, since the system's counter runs on over the whole test.
        const int32_t before = system->GetCursorMoveRequestCount();
        Drag(c.down, c.up, c.keys, x, 40, c.dx, c.dy);
        EXPECT_NEAR(variables[i], c.expected, 1e-9) << i;
        ASSERT_EQ(system->GetCursorMoveRequestCount(), before + 1) << "one move away from the press point";
        EXPECT_EQ(system->GetLastCursorMoveRequest().x, x);
        EXPECT_EQ(system->GetLastCursorMoveRequest().y, 40) << "the pointer went back to the press point";
        EXPECT_FALSE(rotators[i]->HasValueFlag(NuControlValue::kRelativeDrag));
    }
}

// Normally the pointer is put back after each move, so distances are measured from the press
// point. When the system refuses that, the point just reached must become the new reference, or
// the same distance would be added again and again.
TEST_F(ValueInput, RefusedWarpMakesTheCurrentPointThePressPoint) {
    double variable = 50.0;
    auto* rotator = new NuRotator(&root, NuString("r"), Double(variable), true);
    Place(*rotator, 20, 20, 40, 40);
    Open();
    system->SetCursorMovesRefused(true);
    Mouse(kLeftDown, kMkLeft, 40, 40);
    Mouse(kMouseMove, kMkLeft, 40, 35);
    // Five pixels up at 0.4 each.
    EXPECT_NEAR(variable, 52.0, 1e-9);
    Mouse(kMouseMove, kMkLeft, 40, 35);
    EXPECT_NEAR(variable, 52.0, 1e-9) << "the same point does not count again";
    Mouse(kMouseMove, kMkLeft, 40, 34);
    EXPECT_NEAR(variable, 52.4, 1e-9);
    Mouse(kLeftUp, 0, 40, 34);
    system->SetCursorMovesRefused(false);
}

// Esc undoes the change but not the drag: the button is still held, so the next move must count
// from the restored value.
TEST_F(ValueInput, EscapeDuringAKnobDragRestoresTheStartAndTheDragGoesOn) {
    double variable = 50.0;
    auto* knob = new NuKnob(&root, NuString("k"), Double(variable), true);
    Place(*knob, 20, 20, 120, 30);
    Open();
    Mouse(kLeftDown, kMkLeft, 30, 30);
    Mouse(kMouseMove, kMkLeft, 30, 25);
    EXPECT_NEAR(variable, 52.0, 1e-9);
    Key(kKeyDown, kEscape);
    Key(kKeyUp, kEscape);
    EXPECT_DOUBLE_EQ(variable, 50.0);
    EXPECT_TRUE(knob->HasValueFlag(NuControlValue::kRelativeDrag));
    // One pixel above the press point at y = 30, to which the pointer was returned after the first
    // move.
    Mouse(kMouseMove, kMkLeft, 30, 29);
    EXPECT_NEAR(variable, 50.4, 1e-9) << "a later move continues from the restored value";
    Mouse(kLeftUp, 0, 30, 29);
    // Releasing after a drag must not be taken for a click that opens the typed entry.
    EXPECT_TRUE(entries.empty());
    // A click on the caption (right of the knob graphic) asks for the text.
    Mouse(kLeftDown, kMkLeft, 100, 30);
    Mouse(kLeftUp, 0, 100, 30);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NEAR(variable, 50.4, 1e-9);
}

// Each whole notch is one step and a partial one still counts as one, so 60 gives 1 and -360 gives
// -3. The slider moves four increments for each step, the rotator one.
TEST_F(ValueInput, WheelStepsByNotchesAndTheSliderFourTimesAsMuch) {
    double turned = 50.0, slid = 50.0;
    auto* rotator = new NuRotator(&root, NuString("r"), Double(turned), true);
    auto* slider = new NuTracker(&root, NuString("s"), Double(slid), true);
    Place(*rotator, 0, 0, 40, 40);
    Place(*slider, 0, 100, 100, 20);
    Open();
    const struct {
        int32_t delta, steps;
    } cases[] = {{60, 1}, {240, 2}, {-360, -3}};
    for (const auto& c : cases) {
        turned = slid = 50.0;
        // The variables were changed behind the controls' backs, so both are told to read them
        // again.
        rotator->Actualise();
        slider->Actualise();
        Wheel(c.delta, 20, 20);
        Wheel(c.delta, 50, 110);
        EXPECT_NEAR(turned, 50.0 + 0.1 * c.steps, 1e-9) << c.delta;
        EXPECT_NEAR(slid, 50.0 + 0.4 * c.steps, 1e-9) << c.delta;
    }
}

// Shift turns the press into a request for typed entry, so the ten-pixel move that follows must
// not change the value; without Shift it would have reached 54.
TEST_F(ValueInput, ShiftClickAsksForTheValueWithoutMovingIt) {
    double variable = 50.0;
    auto* rotator = new NuRotator(&root, NuString("r"), Double(variable), true);
    Place(*rotator, 20, 20, 40, 40);
    Open();
    NuSetKeyStateOverride(NuSystemEvent::kShift);
    Drag(kLeftDown, kLeftUp, kMkLeft | kMkShift, 40, 40, 0, -10);
    EXPECT_DOUBLE_EQ(variable, 50.0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].control, rotator);
    EXPECT_FALSE(entries[0].second);
    // Without text entry nothing opens and the press drags.
    NuSetKeyStateOverride(-1);
    rotator->SetTextEntryAllowed(false);
    Drag(kLeftDown, kLeftUp, kMkLeft, 40, 40, 0, -1);
    EXPECT_EQ(entries.size(), 1u);
    EXPECT_NEAR(variable, 50.4, 1e-9);
}

// Covers the regions and buttons of the slider: the left button on the track sets the value, the
// field opens typed entry, and on a range the right button works on the upper end.
TEST_F(ValueInput, SliderTracksTheClickOrOpensItsFieldAndMovesTheUpperEnd) {
    double single = 50.0, low = 20.0, high = 60.0;
    auto* slider = new NuTracker(&root, NuString("s"), Double(single), true);
    auto* range = new NuTracker(&root, NuString("t"), Double(low), true, Double(high), true);
    Place(*slider, 0, 0, 100, 20);
    Place(*range, 0, 100, 100, 20);
    Open();
    // A click on the track jumps and follows until the release.
    Mouse(kLeftDown, kMkLeft, 30, 10);
    EXPECT_NEAR(single, 30.0, 1e-9);
    Mouse(kMouseMove, kMkLeft, 40, 10);
    EXPECT_NEAR(single, 40.0, 1e-9);
    Mouse(kLeftUp, 0, 40, 10);
    // No button is held any more, so this move must not be followed.
    Mouse(kMouseMove, 0, 70, 10);
    EXPECT_NEAR(single, 40.0, 1e-9);
    EXPECT_TRUE(entries.empty());
    // A click on the value field asks for the text.
    Mouse(kLeftDown, kMkLeft, 90, 10);
    Mouse(kLeftUp, 0, 90, 10);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NEAR(single, 40.0, 1e-9);
    // The range: the right button moves the upper end, Alt and the wheel
    // step it, Shift and the right button ask for its text.
    Drag(kRightDown, kRightUp, kMkRight, 70, 110, 5, 0);
    EXPECT_NEAR(high, 75.0, 1e-9);
    EXPECT_NEAR(low, 20.0, 1e-9);
    NuSetKeyStateOverride(NuSystemEvent::kAlt);
    Wheel(120, 50, 110);
    // One notch is four increments of 0.1 on top of 75.
    EXPECT_NEAR(high, 75.4, 1e-9);
    EXPECT_NEAR(low, 20.0, 1e-9);
    NuSetKeyStateOverride(NuSystemEvent::kShift);
    Mouse(kRightDown, kMkRight | kMkShift, 50, 110);
    Mouse(kRightUp, kMkShift, 50, 110);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].control, range);
    EXPECT_TRUE(entries[1].second);
    EXPECT_NEAR(high, 75.4, 1e-9);
}

// A left click steps forwards and a right click backwards, wrapping at both ends. The range 0 to
// 18 has nineteen states and still gets a menu by default, while 0 to 19 has twenty and does not.
TEST_F(ValueInput, ValueButtonStepsCyclicallyAndOffersItsMenuUpToNineteenStates) {
    int five = 4;
    auto* stepping = new NuValueButton(&root, NuString("c"), new NuValueInt(NuValueInt::ValueRef<int>::Bind(five), 0, 4),
                                       true);
    // With the menu switched off and stepping switched on, the left click is free to change the
    // value.
    stepping->SetMenuOnClick(false);
    stepping->SetStepOnClick(true);
    Place(*stepping, 0, 0, 60, 20);
    int small = 0, many = 0;
    auto* menuButton =
        new NuValueButton(&root, NuString("m"), new NuValueInt(NuValueInt::ValueRef<int>::Bind(small), 0, 18), true);
    auto* plain =
        new NuValueButton(&root, NuString("p"), new NuValueInt(NuValueInt::ValueRef<int>::Bind(many), 0, 19), true);
    Place(*menuButton, 0, 40, 60, 20);
    Place(*plain, 0, 80, 60, 20);
    Open();
    Press(30, 10);
    Release(30, 10);
    EXPECT_EQ(five, 0) << "4 + 1 wraps to 0";
    Mouse(kRightDown, kMkRight, 30, 10);
    Mouse(kRightUp, 0, 30, 10);
    EXPECT_EQ(five, 4) << "0 - 1 wraps to 4";
    // The caption is asked for without painting first, so it must already reflect the new value.
    NuContentDataRef caption;
    stepping->GetContent(caption);
    EXPECT_EQ(caption->GetText(), NuString("4")) << "the caption follows at once";

    EXPECT_TRUE(menuButton->IsMenuOnClick());
    Press(30, 50);
    Release(30, 50);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0], menuButton);
    EXPECT_FALSE(plain->IsMenuOnClick());
    Press(30, 90);
    Release(30, 90);
    EXPECT_EQ(menus.size(), 1u) << "twenty states open no menu on a click";
}

// A control may exist without a value, and drags, clicks, Shift clicks and the wheel must then
// pass without opening anything. Each of the three heights hits one control.
TEST_F(ValueInput, ControlsWithoutAValueIgnoreEveryGesture) {
    auto* rotator = new NuRotator(&root, NuString("r"));
    auto* slider = new NuTracker(&root, NuString("s"), nullptr, false);
    auto* button = new NuValueButton(&root, NuString("b"));
    Place(*rotator, 0, 0, 40, 40);
    Place(*slider, 0, 50, 100, 20);
    Place(*button, 0, 100, 60, 20);
    Open();
    // Shift is forced on because it would open typed entry on a control that has a value.
    NuSetKeyStateOverride(NuSystemEvent::kShift);
    for (int32_t y : {20, 60, 110}) {
        Drag(kLeftDown, kLeftUp, kMkLeft | kMkShift, 30, y, 0, -10);
        Mouse(kLeftDown, kMkLeft | kMkShift, 30, y);
        Mouse(kLeftUp, kMkShift, 30, y);
        Wheel(120, 30, y);
    }
    EXPECT_TRUE(entries.empty());
    EXPECT_TRUE(menus.empty());
    for (NuControlValue* control : {static_cast<NuControlValue*>(rotator), static_cast<NuControlValue*>(slider),
                                    static_cast<NuControlValue*>(button)}) {
        NuContentDataRef caption;
        control->GetContent(caption);
        // The content must still be a usable object, merely with an empty text.
        EXPECT_TRUE(caption->GetText().IsEmpty());
    }
}

// The kind number selects the control. The simple variant differs at kind 1, where it makes a
// slider in place of a knob, and kinds outside 0 to 2 give a null pointer.
TEST_F(ValueInput, CreateInWindowMakesTheKindsControlOrNothing) {
    const struct {
        bool simple;
        int32_t kind;
        int made;  // 0 none, 1 slider, 2 knob, 3 value button
    } cases[] = {{false, 0, 1}, {false, 1, 2}, {false, 2, 3}, {false, 3, 0}, {false, -1, 0},
                 {true, 0, 1},  {true, 1, 1},  {true, 2, 3},  {true, 3, 0},  {true, -1, 0}};
    for (const auto& c : cases) {
        // A fresh window for each case keeps the layout count below at one.
        NuControl window(nullptr, NuString("window"));
        double variable = 1.0;
        NuContentDataRef caption = Caption("Gain");
        NuControlValue* control =
            c.simple ? NuControlValue::CreateInWindowSimple(window, c.kind, caption, NuString("v"), Double(variable), true)
                     : NuControlValue::CreateInWindow(window, c.kind, caption, NuString("v"), Double(variable), true);
        // A control of an unexpected type becomes -1, which matches no row and therefore fails.
        const int made = control == nullptr                           ? 0
                         : dynamic_cast<NuTracker*>(control) != nullptr ? 1
                         : dynamic_cast<NuKnob*>(control) != nullptr    ? 2
                         : dynamic_cast<NuValueButton*>(control) != nullptr ? 3
                                                                            : -1;
        EXPECT_EQ(made, c.made) << c.simple << " " << c.kind;
        // Sliders and value buttons get their caption as a separate linked control, whereas the
        // knob carries it as its own title.
        if (made == 1 || made == 3) {
            EXPECT_NE(control->GetLinkedControl(), nullptr) << "labelled";
        }
        if (made == 2) {
            EXPECT_EQ(static_cast<NuKnob*>(control)->GetTitle()->GetText(), NuString("Gain"));
            ASSERT_EQ(window.GetLayoutCount(), 1);
            auto* grid = dynamic_cast<NuLayoutGrid*>(window.GetLayoutAt(0));
            ASSERT_NE(grid, nullptr);
            EXPECT_EQ(grid->GetColumnCount(), 2);
            EXPECT_EQ(grid->GetCell(0, 0), control);
            // The insertion point has wrapped to the first column, so the next control would start
            // a new row.
            EXPECT_EQ(grid->GetInsertionColumn(), 0) << "the knob covers both columns";
        }
    }
}

}  // namespace
