/*
 * Drives a selector through its slots, input, bound value, saved state and painting, without a
 * window around it. A value with a fixed number of steps stands behind most of the selection
 * tests: its normalised position from 0 to 1 maps to a choice index, and selecting writes the
 * position back. Input goes straight into ProcessEvent, whereas notifications wait in the event
 * processor, so a test must run ExecuteEvents before it counts them. The painting tests compare
 * pixels with the shade computed for the style's base colour.
 */
#include "ui/controls/selector.h"

#include "io/xml_item.h"
#include "tests/ui/controls/tabs_fixture.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"

namespace {

using namespace nu_tabs_test;
using Selector = TabsTest;

// Compares all four edges, so the empty rectangle {0, 0, -1, -1} is told apart from a slot of one
// pixel, {0, 0, 0, 0}.
bool Same(const NuRect& a, const NuRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A value of a fixed number of steps at a settable position; counts its
// deletions.
class StepsValue : public NuValue {
public:
    // The counter is optional; when given, it has to outlive the value, because the destructor
    // writes to it.
    StepsValue(int32_t steps, double position, int* deleted = nullptr)
        : steps_(steps), position_(position), deleted_(deleted) {}
    ~StepsValue() override {
        if (deleted_ != nullptr)
            ++*deleted_;
    }
    void LoadDefinition(NuXMLItem&) override {}
    NuString ValueToText() const override { return NuString::FromDouble(position_, 6); }
    // Returns the position itself as text, so a choice's text reveals for which position the
    // selector asked.
    NuContentDataRef GetContentAt(double position) const override {
        return MakeContent(NuString::FromDouble(position, 6));
    }
    bool TextToValue(const NuString&) override { return false; }
    void Clamp() override {}
    // Both step methods refuse and change nothing. A selector that moves this value has therefore
    // done so through SetNormalised.
    bool StepAccelerated(int32_t, int32_t) override { return false; }
    bool Step(int32_t) override { return false; }
    double GetNormalised() const override { return position_; }
    // Stores the position as given, without limiting it to 0 to 1, and reports a change by exact
    // comparison.
    bool SetNormalised(double position) override {
        const bool changed = position != position_;
        position_ = position;
        return changed;
    }
    int32_t GetStepCount() const override { return steps_; }

private:
    int32_t steps_;
    double position_;
    int* deleted_;
};

// All choices are alike, so their minimal sizes are too, and the size of a row is an exact
// multiple of one choice.
void AddChoices(NuSelector& selector, int32_t count) {
    for (int32_t i = 0; i < count; ++i)
        selector.AddItem(NuContentData::CreateFromString(NuString("choice"), 24));
}

TEST_F(Selector, SlotsDivideTheRowWithTheRemainderAtTheEnd) {
    NuSelector selector(nullptr, NuString("selector"));
    AddChoices(selector, 3);
    // Slot i begins at i * 100 / 3, rounded down: 0, 33 and 66. The last slot runs to the edge and
    // is 34 wide where the others are 33.
    selector.SetSize(100, 20);
    EXPECT_TRUE(Same(selector.GetItemRect(0), NuRect{0, 0, 32, 19}));
    EXPECT_TRUE(Same(selector.GetItemRect(1), NuRect{33, 0, 65, 19}));
    EXPECT_TRUE(Same(selector.GetItemRect(2), NuRect{66, 0, 99, 19}));
    // An index outside the choices gives an empty rectangle, its right edge left of its left one.
    EXPECT_TRUE(Same(selector.GetItemRect(3), NuRect{0, 0, -1, -1}));
    EXPECT_TRUE(Same(selector.GetItemRect(-1), NuRect{0, 0, -1, -1}));

    selector.SetSize(10, 20);
    // Ten pixels among three choices split into 3, 3 and 4. Hit testing has to use the same edges
    // as the slots, with no pixel lost between them.
    const int32_t expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
    for (int32_t x = 0; x < 10; ++x)
        EXPECT_EQ(selector.HitTestItem(x, 5), expected[x]) << "x " << x;
    EXPECT_EQ(selector.HitTestItem(10, 5), -1);

    selector.SetVertical(true);
    selector.SetSize(20, 10);
    EXPECT_TRUE(Same(selector.GetItemRect(2), NuRect{0, 6, 19, 9})) << "stacked the same way";
    EXPECT_EQ(selector.GetCursor(0, 0), kStdCursorLink);
    EXPECT_EQ(selector.GetControlType(), kControlTypeNoBackground);
}

TEST_F(Selector, ARowLengthWrapsTheChoicesIntoRowsOfEqualSlots) {
    NuSelector selector(nullptr, NuString("selector"));
    AddChoices(selector, 7);
    // Seven choices at three a row need three rows, so each slot is 90 / 3 = 30 wide and 30 / 3 =
    // 10 high.
    selector.SetRowLength(3);
    selector.SetSize(90, 30);
    // Three a row, the last row part filled; rows share the height alike.
    const struct {
        int32_t index;
        NuRect rect;
    } cases[] = {{0, {0, 0, 29, 9}}, {2, {60, 0, 89, 9}}, {3, {0, 10, 29, 19}}, {6, {0, 20, 29, 29}}};
    for (const auto& c : cases)
        EXPECT_TRUE(Same(selector.GetItemRect(c.index), c.rect)) << c.index;
    // Column 45 / 30 = 1 and row 15 / 10 = 1 give index 1 * 3 + 1 = 4. The next point is column 2
    // in row 2, index 8, beyond the seven choices.
    EXPECT_EQ(selector.HitTestItem(45, 15), 4);
    EXPECT_EQ(selector.HitTestItem(75, 25), -1) << "no choice there";
    int32_t width = 0;
    int32_t height = 0;
    int32_t oneRowWidth = 0;
    int32_t oneRowHeight = 0;
    selector.GetMinimalSize(width, height);
    selector.SetRowLength(0);
    selector.GetMinimalSize(oneRowWidth, oneRowHeight);
    // Three slots against seven: multiplying crosswise compares the widths without needing the
    // size of a single choice.
    EXPECT_EQ(width * 7, oneRowWidth * 3);
    EXPECT_EQ(height, oneRowHeight * 3);
    // Stacked choices ignore it.
    selector.SetRowLength(3);
    selector.SetVertical(true);
    // Seven stacked slots in 30 pixels: the last begins at 6 * 30 / 7 = 25. Multiplying before
    // dividing matters, as 6 * (30 / 7) would give 24.
    EXPECT_TRUE(Same(selector.GetItemRect(6), NuRect{0, 25, 89, 29}));
}

TEST_F(Selector, AnEmptySelectorIsTwoPixelsAcrossAndIgnoresInput) {
    SelectionRecorder recorder;
    NuSelector selector(nullptr, NuString("selector"));
    selector.notify.AddMethodHandler(&recorder, &SelectionRecorder::OnNotify);
    selector.SetSize(50, 20);
    // Starting at -1 proves that GetMinimalSize writes both results, the 0 included.
    int32_t width = -1;
    int32_t height = -1;
    selector.GetMinimalSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 2);
    selector.SetVertical(true);
    selector.GetMinimalSize(width, height);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(height, 0);
    // The events count as handled although there is nothing to select; the index stays 0 and
    // doesn't turn negative on the left arrow.
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::LeftDown, 5, 5)));
    for (int32_t key : {kLeftArrow, kRightArrow})
        EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::KeyDown, 0, 0, key)));
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(selector.GetSelected(), 0);
    EXPECT_EQ(recorder.changes, 0);
}

TEST_F(Selector, ABoundValueGivesTheChoicesAndTheNearestStep) {
    // The index is position * (steps - 1), rounded to the nearest with halves going up: 0.625 * 4
    // = 2.5 gives 3, and 0.1 * 3 = 0.3 gives 0. With one step or none the result is 0.
    const struct {
        int32_t steps;
        double position;
        int32_t selected;
    } cases[] = {
        {5, 0.625, 3}, {5, 0.5, 2}, {4, 0.5, 2}, {4, 0.1, 0}, {1, 0.9, 0}, {0, 0.5, 0}, {3, 1.0, 2},
    };
    for (const auto& c : cases) {
        StepsValue value(c.steps, c.position);
        // The false leaves ownership with the test; the value lives on the stack and is declared
        // first, so it outlives the selector.
        NuSelector selector(nullptr, NuString("selector"), &value, false);
        EXPECT_EQ(selector.GetItemCount(), c.steps);
        EXPECT_EQ(selector.GetSelected(), c.selected) << c.steps << " steps at " << c.position;
    }
    StepsValue value(3, 0.0);
    NuSelector selector(nullptr, NuString("selector"), &value, false);
    // Choice i stands for position i / (steps - 1), so index 2 of 3 asks for 2 / 2 = 1.
    EXPECT_EQ(selector.GetItem(2)->GetText(), NuString("1.000000")) << "the content of the last step";
    EXPECT_EQ(selector.GetItem(0)->GetAlignment(), 0) << "centred";
}

TEST_F(Selector, SelectingSetsTheValueAndNotifiesOnlyChanges) {
    SelectionRecorder recorder;
    StepsValue value(3, 0.0);
    NuSelector selector(nullptr, NuString("selector"), &value, false);
    selector.notify.AddMethodHandler(&recorder, &SelectionRecorder::OnNotify);
    selector.SetSize(90, 20);
    // Slots are 30 wide, so x 70 lies in slot 2. The press both selects the slot and makes it the
    // hovered one.
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::LeftDown, 70, 5)));
    EXPECT_EQ(selector.GetSelected(), 2);
    EXPECT_DOUBLE_EQ(value.GetNormalised(), 1.0);
    EXPECT_EQ(selector.GetHoveredItem(), 2);
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::LeftDown, 70, 5))) << "the selected one again";
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::KeyDown, 0, 0, kRightArrow))) << "at the end";
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::KeyDown, 0, 0, kLeftArrow)));
    // Releasing the key is consumed but doesn't step again: the selection stays at 1, where the
    // key press put it.
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::KeyUp, 0, 0, kLeftArrow)));
    EXPECT_EQ(selector.GetSelected(), 1);
    EXPECT_DOUBLE_EQ(value.GetNormalised(), 0.5);
    // An index beyond the end goes to the last choice. The false suppresses the notification, so
    // this change is missing from the count below.
    selector.Select(7, false);
    EXPECT_EQ(selector.GetSelected(), 2) << "clamped";
    int32_t outside = 0;
    // Binding makes the variable the source of the selection: its 0 is taken over at once and
    // passed on to the value. Later changes of the selection are written back into it.
    selector.Select(NuBindable<int32_t>::Bind(&outside), false);
    EXPECT_EQ(selector.GetSelected(), 0);
    EXPECT_DOUBLE_EQ(value.GetNormalised(), 0.0);
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::MouseMove, 40, 5)));
    EXPECT_EQ(selector.GetHoveredItem(), 1);
    EXPECT_TRUE(selector.ProcessEvent(Event(NuSystemEvent::MouseLeave, 400, 5)));
    EXPECT_EQ(selector.GetHoveredItem(), -1) << "leaving removes the hover";
    // Notifications are delivered here. Selecting the same choice again, the right arrow at the
    // end and the two silent Select calls must add nothing.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(recorder.changes, 2) << "the click and the left arrow";

    value.SetNormalised(1.0);
    // The value was changed without the selector's part. Actualise reads it again, 1.0 * 2 = 2,
    // and updates the bound variable too.
    selector.Actualise();
    EXPECT_EQ(selector.GetSelected(), 2) << "the selection follows the value";
    EXPECT_EQ(outside, 2);
}

TEST_F(Selector, StateLoadsClampedIntoTheValueWithoutNotifying) {
    SelectionRecorder recorder;
    StepsValue value(3, 0.0);
    NuSelector selector(nullptr, NuString("selector"), &value, false);
    selector.notify.AddMethodHandler(&recorder, &SelectionRecorder::OnNotify);
    NuXMLItem element(NuString("selector"));
    element.SetAttribute(NuString("selected"), NuString("9"));
    // The loaded index is limited to the choices, 9 to 2 and -5 to 0, and the value follows.
    // Saving then writes the limited index, not the one that was loaded.
    selector.LoadState(element);
    EXPECT_EQ(selector.GetSelected(), 2);
    EXPECT_DOUBLE_EQ(value.GetNormalised(), 1.0);
    NuXMLItem saved(NuString("selector"));
    EXPECT_TRUE(selector.SaveState(saved));
    EXPECT_EQ(saved.GetAttribute(NuString("selected"), NuString()), NuString("2"));
    element.SetAttribute(NuString("selected"), NuString("-5"));
    selector.LoadState(element);
    EXPECT_EQ(selector.GetSelected(), 0);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(recorder.changes, 0);
}

TEST_F(Selector, AnOwnedValueIsDeletedWhenReplacedAndWithTheSelector) {
    int deleted = 0;
    {
        NuSelector selector(nullptr, NuString("selector"), new StepsValue(2, 0.0, &deleted), true);
        StepsValue kept(4, 0.5, &deleted);
        // SetValue has no ownership argument: the choice made in the constructor holds for later
        // values as well, so this one is deleted in turn by the call with null.
        selector.SetValue(new StepsValue(3, 0.0, &deleted));
        EXPECT_EQ(deleted, 1) << "the replaced owned value";
        EXPECT_EQ(selector.GetItemCount(), 3);
        selector.SetValue(nullptr);
        EXPECT_EQ(deleted, 2);
        EXPECT_EQ(selector.GetItemCount(), 0);
        // Built without ownership, this selector must let go of its value without deleting it.
        NuSelector borrowing(nullptr, NuString("borrowing"), &kept, false);
        borrowing.SetValue(nullptr);
        EXPECT_EQ(deleted, 2) << "a value not owned stays";
        selector.SetValue(new StepsValue(3, 0.0, &deleted));
    }
    // Locals die in reverse order: the borrowing selector deletes nothing, the stack value counts
    // 3, and the first selector deletes its last owned value for 4.
    EXPECT_EQ(deleted, 4) << "the last owned value and the stack value";
}

NuColor Rgb(int r, int g, int b, int a = 255) {
    NuColor color{};
    color.red = uint8_t(r);
    color.green = uint8_t(g);
    color.blue = uint8_t(b);
    color.alpha = uint8_t(a);
    return color;
}

// Channels within three steps: the gradient and the blend each scale by
// 255/256.
bool Near(const NuColor& a, const NuColor& b) {
    // The channels arrive as int, so a difference can be negative; on unsigned bytes it would wrap
    // round. Alpha is left out of the comparison.
    auto close = [](int x, int y) { return x - y >= -3 && x - y <= 3; };
    return close(a.red, b.red) && close(a.green, b.green) && close(a.blue, b.blue);
}

// The first row of the selected slot's lower half, where the shade is.
NuColor PaintedMiddle(TabsStyle& style, const NuColor& base, bool raised) {
    // The style belongs to the fixture and keeps this colour after the call, so each call sets its
    // own before painting.
    style.base = base;
    NuSelector selector(nullptr, NuString("selector"));
    AddChoices(selector, 2);
    selector.SetRaisedSelection(raised);
    selector.SetSize(40, 21);
    selector.Select(1, false);
    NuBitmap target({40, 21}, false);
    NuDrawerToNuBitmap drawer(&target);
    drawer.SetClipRect(NuRect{0, 0, 39, 20});
    selector.PaintContent(drawer);
    // With two choices in 40 pixels the selected slot covers x 20 to 39, and 30 lies well inside
    // it. Of the rows 0 to 20 the middle is 10, so row 11 begins the lower half.
    return drawer.GetPixel(NuPoint{30, 11});
}

TEST_F(Selector, TheRaisedSelectionShadesTowardsTheMiddle) {
    // The largest channel moves by 40, up when below 128 and down from 128 on, and the others keep
    // their ratio to it. For (200, 100, 50) the factor is 160 / 200, giving (160, 80, 40). Black
    // has no ratio to keep and becomes an even grey.
    const struct {
        const char* what;
        NuColor base;
        NuColor shade;
    } cases[] = {
        {"black lightens to grey 40", Rgb(0, 0, 0), Rgb(40, 40, 40)},
        {"a peak of 200 darkens to 160", Rgb(200, 100, 50), Rgb(160, 80, 40)},
        {"a dark colour lightens in proportion, alpha kept", Rgb(100, 50, 0, 128), Rgb(140, 70, 0, 128)},
        {"the peak 128 darkens", Rgb(0, 128, 64), Rgb(0, 88, 44)},
    };
    for (const auto& c : cases) {
        const NuColor shade = NuSelector::RaisedShade(c.base);
        EXPECT_EQ(shade.red, c.shade.red) << c.what;
        EXPECT_EQ(shade.green, c.shade.green) << c.what;
        EXPECT_EQ(shade.blue, c.shade.blue) << c.what;
        EXPECT_EQ(shade.alpha, c.shade.alpha) << c.what;
    }
    EXPECT_TRUE(Near(PaintedMiddle(*style, Rgb(0, 0, 0), true), Rgb(40, 40, 40)));
    EXPECT_TRUE(Near(PaintedMiddle(*style, Rgb(200, 100, 50), true), Rgb(160, 80, 40)));
    const NuColor flat = PaintedMiddle(*style, Rgb(200, 100, 50), false);
    // At alpha 90 the base contributes 200 * 90 / 255, about 70, to red. The limits of 50 and 120
    // tell this from an unpainted slot and from the raised shade of 160.
    EXPECT_LT(flat.red, 120) << "the flat look tints the selected slot at alpha 90";
    EXPECT_GT(flat.red, 50);
}

}  // namespace
