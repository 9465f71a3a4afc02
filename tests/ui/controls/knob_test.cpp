// Rotary controls: their construction, the vertical drag and wheel
// arithmetic, Esc restoring the drag's start, the cursors, the knob's
// title (bold for a "normal" font) in its measure and painting, and the
// shared help text.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <set>
#include <string>

#include "core/event_processor.h"
#include "io/xml_item.h"
#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/controls/controls_fixtures.h"
#include "ui/controls/knob.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_number.h"
#include "ui/window/style_drawer.h"
#include "ui/window/window_system.h"

namespace {

// Counts the change notifications a control queued.
class ChangeCounter : public NuEventTarget {
public:
    explicit ChangeCounter(NuControl& control) { control.notify.AddMethodHandler(this, &ChangeCounter::OnNotify); }
    void OnNotify(NuOnNotifyParams*) { ++changes; }
    int Take() {
        NuGetEventProcessor().ExecuteEvents();
        const int n = changes;
        changes = 0;
        return n;
    }
    int changes = 0;
};

// 0..100 with increments of 0.1, starting at 50.
NuValueDouble* MakeDouble(double* variable = nullptr) {
    auto* value = variable != nullptr ? new NuValueDouble(NuValueDouble::ValueRef<double>::Bind(*variable), 0, 100)
                                      : new NuValueDouble(NuValueDouble::ValueRef<double>::Own(50.0), 0, 100);
    value->SetIncrement(0.1);
    value->SetFormat(NuString("{0.1}"));
    return value;
}

// Remembers every font index the style was asked for.
class FontRecordingStyle : public ControlsTestStyle {
public:
    NuFont* GetStdFont(int32_t font, NuControl*, uint8_t) override {
        fonts.insert(font);
        return nullptr;
    }
    std::set<int32_t> fonts;
};

class Rotary : public ControlsTest {
protected:
    // Unset key state afterwards, whatever a test set.
    ~Rotary() override { NuSetKeyStateOverride(-1); }
};

}  // namespace

TEST_F(Rotary, ConstructionSettingsOfBothKinds) {
    NuControl parent(nullptr, NuString("parent"));
    auto* rotator = new NuRotator(&parent, NuString("r"), MakeDouble(), true);
    auto* knob = new NuKnob(&parent, NuString("k"), MakeDouble(), true);
    EXPECT_EQ(rotator->GetControlType(), kControlTypeRotator);
    EXPECT_EQ(rotator->GetLayoutRatioX(), 0);
    EXPECT_EQ(rotator->GetLayoutRatioY(), 0);
    EXPECT_EQ(rotator->GetStretchDirections(), parent.GetStretchDirections()) << "the control default";
    EXPECT_EQ(knob->GetControlType(), kControlTypeKnob);
    EXPECT_EQ(knob->GetLayoutRatioX(), 100);
    EXPECT_EQ(knob->GetLayoutRatioY(), 0);
    EXPECT_EQ(knob->GetStretchDirections(), NuControl::kStretchHorizontal);
    EXPECT_EQ(knob->GetTitle()->GetAlignment(), 5) << "left,top";
    EXPECT_TRUE(knob->GetTitle()->GetText().IsEmpty());
    for (NuControlValue* control : {static_cast<NuControlValue*>(rotator), static_cast<NuControlValue*>(knob)}) {
        EXPECT_TRUE(control->HasTypeHelp());
        EXPECT_TRUE(control->IsTextEntryAllowed());
        EXPECT_EQ(control->GetValueBarOpacity(), 0);
        NuContentDataRef caption;
        control->GetContent(caption);
        EXPECT_EQ(caption->GetText(), NuString("50.0")) << "the caption shows the value from the start";
    }
}

TEST_F(Rotary, MovesAndWheelTurnsGiveTheirCounts) {
    const struct {
        int32_t reference, pointer;
        bool fine;
        int32_t count;
    } moves[] = {
        {20, 10, false, 40}, {20, 10, true, 10}, {10, 20, false, -40}, {5, 5, false, 0},
        {INT32_MAX, INT32_MIN, false, INT32_MAX}, {INT32_MIN, INT32_MAX, true, INT32_MIN},
    };
    for (const auto& m : moves)
        EXPECT_EQ(NuValueDrag::MoveCount(m.reference, m.pointer, m.fine), m.count) << m.reference << " " << m.pointer;
    const struct {
        int32_t delta, count;
    } wheels[] = {{0, 0}, {60, 1}, {-60, -1}, {119, 1}, {120, 1}, {239, 1}, {240, 2}, {-360, -3},
                  {INT32_MIN, INT32_MIN / 120}};
    for (const auto& w : wheels)
        EXPECT_EQ(NuValueDrag::WheelCount(w.delta), w.count) << w.delta;
}

TEST_F(Rotary, DragStepsOncePerMoveAndEscapeRestoresItsStart) {
    double variable = 50.0;
    NuKnob knob(nullptr, NuString("k"), MakeDouble(&variable), true);
    ChangeCounter counter(knob);
    NuValueDrag& drag = knob.GetDrag();
    EXPECT_FALSE(drag.Move(0, 0, false)) << "no drag runs";
    EXPECT_FALSE(drag.Restore());
    drag.Begin(5, 20, true);
    EXPECT_TRUE(drag.IsRunning());
    EXPECT_TRUE(knob.HasValueFlag(NuControlValue::kRelativeDrag));
    EXPECT_DOUBLE_EQ(drag.GetRememberedPosition(), 0.5);
    // Ten pixels up: forty increments, or ten when fine.
    EXPECT_TRUE(drag.Move(5, 10, false));
    EXPECT_NEAR(variable, 54.0, 1e-9);
    EXPECT_EQ(counter.Take(), 1);
    // Without a window the pointer stays where it is: the reference follows
    // it, so the same position steps no further.
    EXPECT_EQ(drag.GetReference().y, 10);
    drag.Move(5, 10, false);
    EXPECT_EQ(counter.Take(), 0);
    drag.Move(5, 0, true);
    EXPECT_NEAR(variable, 55.0, 1e-9);
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_TRUE(drag.Restore());
    EXPECT_DOUBLE_EQ(variable, 50.0);
    EXPECT_EQ(counter.Take(), 1);
    EXPECT_TRUE(drag.Restore()) << "back at the start already";
    EXPECT_EQ(counter.Take(), 0);
    drag.End();
    EXPECT_FALSE(knob.HasValueFlag(NuControlValue::kRelativeDrag));
    // The wheel: a delta of 60 is one increment, 240 two.
    drag.Wheel(60);
    drag.Wheel(-240);
    EXPECT_NEAR(variable, 49.9, 1e-9);
    EXPECT_EQ(counter.Take(), 2);
}

TEST_F(Rotary, IntegerValuesMoveByAQuarterOfTheCount) {
    int variable = 10;
    NuRotator rotator(nullptr, NuString("r"), new NuValueInt(NuValueInt::ValueRef<int>::Bind(variable), 0, 100),
                      true);
    NuValueDrag& drag = rotator.GetDrag();
    // Without a window the reference follows the pointer: each move counts
    // from the last one.
    drag.Begin(0, 50, false);
    const struct {
        int32_t y;
        bool fine;
        int expected;
    } steps[] = {{49, false, 11}, {47, false, 13}, {48, true, 12}, {56, false, 4}};
    for (const auto& s : steps) {
        drag.Move(0, s.y, s.fine);
        EXPECT_EQ(variable, s.expected) << s.y;
    }
    drag.End();
    drag.Wheel(-120);
    EXPECT_EQ(variable, 3);
}

TEST_F(Rotary, CursorsFollowShiftTextEntryAndTheDrag) {
    NuRotator rotator(nullptr, NuString("r"), MakeDouble(), true);
    NuKnob knob(nullptr, NuString("k"), MakeDouble(), true);
    knob.SetSize(80, 20);
    const struct {
        NuControlValue* control;
        bool textEntry, shift, dragging;
        int32_t x;
        int32_t cursor;
    } cases[] = {
        {&rotator, true, true, false, 5, kStdCursorLink},
        {&rotator, true, false, false, 5, kStdCursorArrowUD},
        {&rotator, false, true, false, 5, kStdCursorArrowUD},
        {&rotator, false, true, true, 5, kStdCursorHollow},
        {&rotator, true, true, true, 5, kStdCursorLink},
        // Right of the knob graphic (as wide as the knob is high) typing
        // is offered; over the graphic it is not.
        {&knob, true, false, false, 21, kStdCursorLink},
        {&knob, true, false, false, 20, kStdCursorArrowUD},
        {&knob, true, false, false, 80, kStdCursorArrowUD},
        {&knob, false, false, false, 40, kStdCursorArrowUD},
        {&knob, false, false, true, 40, kStdCursorHollow},
        {&knob, true, true, false, 3, kStdCursorLink},
    };
    for (const auto& c : cases) {
        c.control->SetTextEntryAllowed(c.textEntry);
        c.control->SetValueFlag(NuControlValue::kRelativeDrag, c.dragging);
        NuSetKeyStateOverride(c.shift ? NuSystemEvent::kShift : 0);
        EXPECT_EQ(c.control->GetCursor(c.x, 10), c.cursor)
            << NuToStdString(c.control->GetIdentifier()) << " x " << c.x << " shift " << c.shift;
    }
    // A collapsed knob measures its graphic by the collapsed height.
    knob.SetTextEntryAllowed(true);
    knob.SetValueFlag(NuControlValue::kRelativeDrag, false);
    NuSetKeyStateOverride(0);
    knob.SetCollapsedSize(0, 10);
    knob.SetCollapsedFlag(true);
    EXPECT_EQ(knob.GetCursor(11, 5), kStdCursorLink);
}

TEST_F(Rotary, HelpOfBothKindsIsTheKnobsWithTheShiftLineOnlyForTextEntry) {
    NuRotator rotator(nullptr, NuString("r"), MakeDouble(), true);
    NuKnob knob(nullptr, NuString("k"), MakeDouble(), true);
    knob.SetHelp(NuString("Band gain"));
    for (NuControlValue* control : {static_cast<NuControlValue*>(&rotator), static_cast<NuControlValue*>(&knob)}) {
        for (bool textEntry : {true, false}) {
            control->SetTextEntryAllowed(textEntry);
            NuXMLItem help(NuString("help"));
            control->GetHelpText(help);
            EXPECT_EQ(help.GetAttribute(NuString("controlname"), NuString()), NuString("Knob"));
            EXPECT_EQ(help.GetAttribute(NuString("control"), NuString()),
                      NuString("Knob is an alternative to trackers, which simulates physical knobs."));
            EXPECT_EQ(help.GetAttribute(NuString("info"), NuString()),
                      NuString(control == &knob ? "Band gain" : ""));
            ASSERT_EQ(help.GetSubItemCount(), textEntry ? 6 : 5);
            EXPECT_EQ(help.GetSubItemAt(0)->GetText(),
                      NuString("<control>Click/drag using left mouse button</control> to change the value."));
            EXPECT_EQ(help.GetSubItemAt(4)->GetText(),
                      NuString("<control>Esc or Backspace keys</control> restore the original value when hit "
                               "during dragging."));
            if (textEntry) {
                EXPECT_EQ(help.GetSubItemAt(5)->GetText(),
                          NuString("<control>Shift + left mouse button</control> lets you edit the value as text."));
            }
            for (int32_t i = 0; i < help.GetSubItemCount(); ++i)
                EXPECT_EQ(help.GetSubItemAt(i)->GetName(), NuString("controlitem"));
        }
    }
}

TEST_F(Rotary, TitleIsPrivateOneLineAndCentred) {
    NuKnob knob(nullptr, NuString("k"), MakeDouble(), true);
    NuContentDataRef shared = NuContentData::CreateFromString(NuString("Gain"), 0);
    knob.SetTitle(shared);
    const NuContentDataRef title = knob.GetTitle();
    EXPECT_FALSE(title.SharesWith(shared)) << "the knob's own copy";
    EXPECT_EQ(title->GetText(), NuString("Gain"));
    EXPECT_EQ(title->GetTextLayoutFlags(), 25);
    EXPECT_EQ(shared->GetTextLayoutFlags(), 0) << "the given record is left as it was";
}

TEST_F(Rotary, NormalFontDrawsAndMeasuresTheTitleInBold) {
    auto* recording = new FontRecordingStyle();
    NuWindows own{nullptr, recording, new NuWindowSystemHeadless()};
    NuSetWindows(&own);
    const struct {
        int32_t font;
        std::set<int32_t> asked;
    } cases[] = {{kStdFontNormal, {kStdFontNormal, kStdFontBold}},
                 {kStdFontItalic, {kStdFontItalic}},
                 {kStdFontBold, {kStdFontBold}}};
    for (const auto& c : cases) {
        NuKnob knob(nullptr, NuString("k"), MakeDouble(), true);
        knob.SetTitle(NuContentData::CreateFromString(NuString("Gain"), 0));
        knob.SetFont(c.font);
        knob.SetSize(80, 20);
        recording->fonts.clear();
        int32_t width = 0, height = 0;
        knob.GetMinimalSize(width, height);
        EXPECT_EQ(recording->fonts, c.asked) << "measuring, font " << c.font;
        recording->fonts.clear();
        NuBitmap bitmap;
        bitmap.Create(NuSize{80, 20}, false);
        NuStyleBitmapDrawer drawer(&knob);
        drawer.SetTarget(&bitmap);
        knob.PaintContent(drawer);
        EXPECT_EQ(recording->fonts, c.asked) << "painting, font " << c.font;
        EXPECT_EQ(knob.GetFont(), c.font) << "the control's font is left alone";
    }
    NuSetWindows(&windows);
}

TEST_F(Rotary, TitleTakesTheUpperHalfAndSetsTheMinimalSize) {
    NuKnob knob(nullptr, NuString("k"), MakeDouble(), true);
    std::vector<NuRect> painted;
    knob.SetTitle(nu_controls_test::SizedContent(&painted));
    int32_t width = 0, height = 0;
    knob.GetMinimalSize(width, height);
    // The test style has no fonts: the caption measures nothing.
    EXPECT_EQ(width, 30);
    EXPECT_EQ(height, 12);
    knob.SetSize(80, 21);
    NuBitmap bitmap;
    bitmap.Create(NuSize{80, 21}, false);
    NuStyleBitmapDrawer drawer(&knob);
    drawer.SetTarget(&bitmap);
    knob.PaintContent(drawer);
    ASSERT_EQ(painted.size(), 1u);
    // The upper half of 0..20 ends at the middle row 10; the title, 12
    // high, grows a row upwards from it rather than being cut.
    EXPECT_EQ(painted[0].left, 0);
    EXPECT_EQ(painted[0].top, -1);
    EXPECT_EQ(painted[0].right, 79);
    EXPECT_EQ(painted[0].bottom, 10);
    NuContentDataRef caption;
    knob.GetContent(caption);
    EXPECT_EQ(caption->GetText(), NuString("50.0")) << "the caption is not replaced by the title";
}
