// The value control base: change operations and their notifications, the
// interval order, the value bar, cyclic choices, descriptions and state.
#include <gtest/gtest.h>

#include "core/event.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "tests/ui/controls/controls_fixture.h"
#include "tests/ui/controls/controls_gallery.h"
#include "ui/controls/control_value.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"

using namespace nu_controls_test;

namespace {

// Counts handler calls, not requests: a queued notification shows up here only once the event
// processor has run it.
class NotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

// A double value that counts its destructions.
class CountedValue : public NuValueDouble {
public:
    // The value is bound to the caller's variable and keeps a pointer to the caller's counter, so
    // both must outlive it.
    CountedValue(int* deaths, double* variable) : NuValueDouble(ValueRef<double>::Bind(*variable), 0.0, 10.0), deaths_(deaths) {}
    ~CountedValue() override { ++*deaths_; }

private:
    int* deaths_;
};

// Builds value controls under the fixture's window and connects them all to one counter, so a test
// with several controls reads the sum of their notifications.
class ControlValueTest : public ControlWindow {
protected:
    // The two ownership flags are passed straight on: true hands the value to the control, which
    // then deletes it, while false leaves it with the caller.
    NuControlValue* Make(NuValue* value, bool owns, NuValue* maxValue = nullptr, bool ownsMax = false,
                         const char* identifier = "v") {
        auto* control = new NuControlValue(&root, NuString(identifier), value, owns, maxValue, ownsMax);
        control->notify.AddMethodHandler(&counter, &NotifyCounter::OnNotify);
        return control;
    }
    // Runs the queued events first, then returns the total since the test began, not since the
    // last call. Expected numbers therefore keep growing within a test: 5, then 6, then still 6.
    int Notifications() {
        NuGetEventProcessor().ExecuteEvents();
        return counter.count;
    }
    // Reads the text stored in the control's content instead of formatting the value, so it shows
    // whether the control refreshed its caption after a change.
    static NuString Caption(NuControlValue* control) {
        NuContentDataRef content;
        control->GetContent(content);
        return content->GetText();
    }
    NotifyCounter counter;
};

// Serves as the installed creator for value elements. It returns a new value that the control
// takes over, or null when it does not know the type, which leaves the control without that value.
NuValue* CreateTestValue(NuXMLItem* element) {
    // A missing type reads as the empty default and is turned down like an unknown one.
    if (element->GetAttribute(NuString("type"), NuString()) != NuString("double"))
        return nullptr;
    auto* value = new NuValueDouble();
    value->LoadDefinition(*element);
    return value;
}

}  // namespace

TEST_F(ControlValueTest, StepsMoveTheValueByItsOwnIncrementsAndNotifyOncePerChange) {
    double d = 5.0;
    int i = 500;
    NuControlValue* dc = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(d), 0.0, 10.0), true);
    NuControlValue* ic = Make(new NuValueInt(NuValue::ValueRef<int>::Bind(i), 1, 1000), true);
    dc->StepValue(0);
    ic->StepValue(0);
    EXPECT_EQ(d, 5.0);
    EXPECT_EQ(i, 500);
    EXPECT_EQ(Notifications(), 0) << "a count of 0 changes nothing";

    // An integer moves by a quarter of the count but by at least one: 8 gives 2, while 1 and 4
    // both give 1. The sign of the count sets the direction.
    struct Case { int32_t count; int moved; };
    for (const Case c : {Case{1, 1}, Case{4, 1}, Case{8, 2}, Case{-8, -2}, Case{-1, -1}}) {
        const int before = i;
        ic->StepValue(c.count);
        EXPECT_EQ(i - before, c.moved) << "count " << c.count;
    }
    // One notification for each of the five steps. The moves add up to 1 + 1 + 2 - 2 - 1 = 1,
    // which is why the caption below reads 501.
    EXPECT_EQ(Notifications(), 5);
    dc->StepValue(4);
    // Four increments of 0.01 on 5.0. This is the sixth notification.
    EXPECT_DOUBLE_EQ(d, 5.04) << "a floating-point value moves count increments";
    EXPECT_EQ(Caption(ic), NuString("501"));

    // Writing the bound variable directly notifies nobody; it only puts the value at its upper
    // limit for the next step.
    i = 1000;
    ic->StepValue(4);
    EXPECT_EQ(i, 1000);
    EXPECT_EQ(Notifications(), 6) << "a step against the limit is no change";

    // This control reports to the same counter, so a total that stays at 6 shows that none of the
    // four calls notified.
    NuControlValue* empty = Make(nullptr, false);
    empty->StepValue(4);
    empty->SetValue01(0.5);
    empty->ResetValues();
    empty->StepChoice(1);
    EXPECT_EQ(Notifications(), 6) << "without a value nothing happens";
    EXPECT_TRUE(Caption(empty).IsEmpty());
}

TEST_F(ControlValueTest, PositionsAreClampedToTheRange) {
    double d = 5.0;
    NuControlValue* control = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(d), 2.0, 10.0), true);
    // 1.7 is cut to 1 and gives the maximum 10, so the same call again finds nothing to change.
    // -0.2 is cut to 0 and gives 2, and 0.5 gives 2 + 0.5 * 8 = 6.
    control->SetValue01(1.7);
    EXPECT_EQ(d, 10.0);
    control->SetValue01(1.7);
    control->SetValue01(-0.2);
    EXPECT_EQ(d, 2.0);
    control->SetValue01(0.5);
    EXPECT_EQ(d, 6.0);
    EXPECT_EQ(Notifications(), 3) << "the repeated maximum is no change";
}

TEST_F(ControlValueTest, ResetNotifiesOnceWhenEitherLimitMoved) {
    double low = 2.0, high = 8.0;
    NuControlValue* control = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(low), 0.0, 10.0), true,
                                   new NuValueDouble(NuValue::ValueRef<double>::Bind(high), 0.0, 10.0), true);
    // The defaults are what the bound variables held when the values were made, 2 and 8, so a
    // reset straight away moves nothing.
    control->ResetValues();
    EXPECT_EQ(Notifications(), 0) << "both at their defaults";
    high = 9.0;
    control->ResetValues();
    EXPECT_EQ(high, 8.0);
    EXPECT_EQ(Notifications(), 1);
    // Both limits are now off their defaults, yet the total rises only from 1 to 2.
    low = 1.0;
    high = 1.0;
    control->ResetValues();
    EXPECT_EQ(Notifications(), 2) << "both moved: still one notification";
}

TEST_F(ControlValueTest, AnIntervalStaysOrderedAndShowsBothLimits) {
    double low = 2.0, high = 8.0;
    NuControlValue* control = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(low), 0.0, 10.0), true,
                                   new NuValueDouble(NuValue::ValueRef<double>::Bind(high), 0.0, 10.0), true);
    EXPECT_EQ(Caption(control), NuString("2.0000 .. 8.0000"));
    // 0.9 of 0..10 puts the bottom at 9, above the top at 8. The two numbers trade places, so the
    // variables end as 8 and 9.
    control->SetValue01(0.9);
    EXPECT_EQ(low, 8.0) << "the bottom dragged above the top is swapped back";
    EXPECT_EQ(high, 9.0);
    EXPECT_EQ(Caption(control), NuString("8.0000 .. 9.0000"));
    // True addresses the top limit. It goes to 1, below the bottom at 8, and the swap leaves 1 and
    // 8.
    control->SetValue01(0.1, true);
    EXPECT_LE(low, high);
    EXPECT_EQ(Caption(control), NuString("1.0000 .. 8.0000"));
    // Only the order is checked here, so it does not matter where the top stops.
    control->StepValue(1000, true);
    EXPECT_LE(low, high);
    EXPECT_FALSE(control->HasValueList()) << "an interval offers no list";
}

TEST(ControlValueBar, EndsAtTheRoundedProductInsideTheSpan) {
    struct Case { int32_t left, right; double position; int32_t x; };
    // The result is an absolute x that includes the left edge: 10..13 at 0.5 gives 10 + 1.5,
    // rounded up to 12. Halves round up, as 50.5 does to 51, and positions outside 0..1 are cut to
    // the ends of the span.
    for (const Case c : {Case{0, 101, 0.5, 51}, Case{0, 100, 0.5, 50}, Case{0, 101, 0.0, 0}, Case{0, 101, 1.0, 101},
                         Case{10, 13, 0.5, 12}, Case{0, 101, 1.5, 101}, Case{0, 101, -1.0, 0}}) {
        EXPECT_EQ(NuControlValue::ValueBarRight(c.left, c.right, c.position), c.x)
            << c.left << ".." << c.right << " at " << c.position;
    }
}

TEST_F(ControlValueTest, ValueListsAndCyclicChoices) {
    int i = 1;
    // The last choice in the list, so a single step forward has to wrap.
    int mode = kRangeInterval;
    double d = 0.0;
    NuControlValue* integer = Make(new NuValueInt(NuValue::ValueRef<int>::Bind(i), 1, 1000), true);
    NuControlValue* choices = Make(new NuValueEnum<NuRangeMode>(NuValue::ValueRef<int>::Bind(mode)), true);
    NuControlValue* continuous = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(d), 0.0, 1.0), true);
    EXPECT_TRUE(integer->HasValueList()) << "1..1000 has 1000 choices";
    EXPECT_TRUE(choices->HasValueList());
    EXPECT_FALSE(continuous->HasValueList());

    choices->StepChoice(1);
    EXPECT_EQ(mode, kRangeUpAndDown) << "past the last choice comes the first";
    EXPECT_EQ(Caption(choices), NuString("Up and down"));
    choices->StepChoice(-1);
    EXPECT_EQ(mode, kRangeInterval) << "before the first comes the last";
    // The delta is many times longer than the list, so correcting the index by one list length
    // would not bring it back into range; a full modulo that also copes with negative numbers is
    // needed.
    choices->StepChoice(-1000003);
    EXPECT_EQ(mode, kRangeFullRange) << "any delta stays in the list";
    // A continuous value has no list to step through, so it stays put and the three notifications
    // all come from the choices.
    continuous->StepChoice(1);
    EXPECT_EQ(d, 0.0);
    EXPECT_EQ(Notifications(), 3);
}

TEST_F(ControlValueTest, TypedTextAndMenuChoicesNotify) {
    double d = 5.0;
    int mode = 0;
    NuControlValue* control = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(d), 0.0, 10.0), true);
    // Typed text follows a different rule from steps and positions: the second, identical entry
    // still counts, which makes the total 2.
    control->OnValueEntered(NuString("7.5"));
    EXPECT_EQ(d, 7.5);
    control->OnValueEntered(NuString("7.5"));
    EXPECT_EQ(d, 7.5);
    EXPECT_EQ(Notifications(), 2) << "entered text notifies whether or not it changed the value";
    control->OnMaxValueEntered(NuString("1"));
    EXPECT_EQ(Notifications(), 2) << "no maximum value, nothing to enter";

    NuControlValue* menu = Make(new NuValueEnum<NuRangeMode>(NuValue::ValueRef<int>::Bind(mode)), true);
    // -1 stands for a menu closed without a choice and must not be used as an index.
    menu->OnValueMenuResult(-1);
    EXPECT_EQ(Notifications(), 2) << "no entry chosen";
    menu->OnValueMenuResult(3);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(Caption(menu), NuString("Down only")) << "the caption follows the choice at once";
    EXPECT_EQ(Notifications(), 3);
}

TEST_F(ControlValueTest, OwnedValuesDieOnceAndOthersSurvive) {
    int deaths = 0;
    double a = 1.0, b = 2.0;
    auto* owned = new CountedValue(&deaths, &a);
    // This value lives on the stack, so it may only be bound with ownership off. It is declared
    // after the counter and so is destroyed before it.
    CountedValue kept(&deaths, &b);
    NuControlValue* control = Make(owned, true);
    // Deleting the old value before comparing it with the new one would leave the control holding
    // a dangling pointer here.
    control->SetValueObject(owned, true);
    EXPECT_EQ(deaths, 0) << "binding the bound owned value again keeps it";
    EXPECT_EQ(Caption(control), NuString("1.0000"));
    // Binding another value deletes the owned one and rebuilds the caption from the new one.
    control->SetValueObject(&kept, false);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(Caption(control), NuString("2.0000"));
    // The control goes first, while the stack value it points to is still alive.
    delete control;
    EXPECT_EQ(deaths, 1) << "a value the control does not own outlives it";
}

TEST_F(ControlValueTest, StateKeepsBothLimitsAndNotifiesAtOnce) {
    double low = 2.0, high = 8.0;
    NuControlValue* control = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(low), 0.0, 10.0), true,
                                   new NuValueDouble(NuValue::ValueRef<double>::Bind(high), 0.0, 10.0), true);
    // The bottom limit is stored on the item itself and the top limit in a MaxValue child, the
    // same layout that LoadState reads below.
    NuXMLItem state(NuString("v"));
    EXPECT_TRUE(control->SaveState(state));
    EXPECT_EQ(state.GetAttribute(NuString("value"), NuString()), NuString("2"));
    ASSERT_NE(state.FindSubItem(NuString("MaxValue")), nullptr);
    EXPECT_EQ(state.FindSubItem(NuString("MaxValue"))->GetAttribute(NuString("value"), NuString()), NuString("8"));

    // Both variables are moved away from the saved numbers, so that the load has something to
    // restore.
    low = 4.0;
    high = 5.0;
    control->LoadState(state);
    EXPECT_EQ(low, 2.0);
    EXPECT_EQ(high, 8.0);
    // Read directly, because Notifications would run the queue first and hide whether the handlers
    // had already been called.
    EXPECT_EQ(counter.count, 1) << "the handlers run at once";
    EXPECT_EQ(Notifications(), 1) << "and no change notification is queued";

    // The previous load left the top at its default of 8, so it is moved away first to make the
    // return visible.
    high = 5.0;
    NuXMLItem bare(NuString("v"));
    bare.SetAttribute(NuString("value"), NuString("3"));
    control->LoadState(bare);
    EXPECT_EQ(low, 3.0);
    EXPECT_EQ(high, 8.0) << "a missing top limit goes back to its default";
}

TEST_F(ControlValueTest, DescriptionsCreateOwnedValuesThroughTheInstalledCreator) {
    // The creator is installed globally, so the test takes it out again at the end to keep it from
    // later controls.
    NuSetValueElementCreator(&CreateTestValue);
    NuXMLItem description(NuString("tracker"));
    // Only the top limit is described at first, to get a control that has a maximum but no main
    // value.
    NuXMLItem* max = description.AddSubItem(NuString("MaxValue"));
    max->SetAttribute(NuString("type"), NuString("double"));
    max->SetAttribute(NuString("value"), NuString("30"));
    NuControlValue* control = Make(nullptr, false);
    control->LoadFromXml(description);
    EXPECT_EQ(control->GetValue(), nullptr);
    ASSERT_NE(control->GetMaxValue(), nullptr);
    EXPECT_TRUE(control->HasValueFlag(NuControlValue::kOwnsMaxValue));
    // These calls aim at the top limit, which does exist, and still do nothing because the main
    // value is missing.
    control->StepValue(4, true);
    control->SetValue01(1.0, true);
    control->ResetValues();
    EXPECT_EQ(control->GetMaxValue()->GetText(), NuString("30.000000")) << "without a main value nothing changes";
    EXPECT_EQ(Notifications(), 0);

    NuXMLItem* value = description.AddSubItem(NuString("value"));
    // The creator answers null for this type. The same element is then given a known type and
    // loaded again.
    value->SetAttribute(NuString("type"), NuString("unknown"));
    control->LoadFromXml(description);
    EXPECT_EQ(control->GetValue(), nullptr) << "a type without a creator creates nothing";
    value->SetAttribute(NuString("type"), NuString("double"));
    value->SetAttribute(NuString("value"), NuString("40"));
    control->LoadFromXml(description);
    ASSERT_NE(control->GetValue(), nullptr);
    // The main value was loaded as 40 and the top as 30, so loading also puts the limits in order.
    EXPECT_EQ(Caption(control), NuString("30.0000 .. 40.0000"));
    NuSetValueElementCreator(nullptr);
}

TEST_F(ControlValueTest, HostParameterControlsStayOutOfWindowStateAndCanRefuseText) {
    double d = 1.0;
    NuControlValue* control = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(d), 0.0, 10.0), true);
    EXPECT_TRUE(control->IsTextEntryAllowed());
    EXPECT_TRUE(control->HasValueFlag(NuControlValue::kMenuAllowed));
    // The argument only decides whether text may be typed; the control leaves the window state in
    // either case.
    control->SetForHostParameter(false);
    EXPECT_FALSE(control->GetFlags().enableSaveState);
    EXPECT_FALSE(control->IsTextEntryAllowed());
    control->SetForHostParameter(true);
    EXPECT_TRUE(control->IsTextEntryAllowed());
}

TEST_F(ControlValueTest, TheValueBarIsPaintedUnderTheCaptionInStyleColourOne) {
    root.SetStyle(&NuGetControlsGalleryStyle());
    // Outlives the test body: the window, shown here, stores the value when
    // the fixture hides it.
    static double d;
    // Assigned on its own line because a static initialiser would run only once, while this sets
    // the value each time the test runs.
    d = 0.5;
    NuControlValue* control = Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(d), 0.0, 1.0), true);
    // An empty content keeps caption text from being drawn over the pixels checked below.
    control->SetContent(NuContentDataRef::Create());
    control->SetValueBarOpacity(255);
    control->SetPosition(10, 10);
    // A width of 102 gives the inclusive span 0..101 that the bar calculation works on.
    control->SetSize(102, 8);
    root.SetWindowSizeSet(true);
    root.GetFlags().adaptSize = false;
    Open();
    NuBitmap image;
    ASSERT_TRUE(system->RenderToBitmap(root, image));
    const uint32_t shape = Packed(NuControlsGalleryStyle::kColors[1]);
    // Row 12 lies inside the control, which covers rows 10 to 17. The bar starts at column 10 and
    // its last column is 10 + 51 = 61, so 62 must already look different.
    EXPECT_PRED2(Near, image.GetRow(12)[10], shape);
    EXPECT_PRED2(Near, image.GetRow(12)[10 + 51], shape) << "0.5 of 0..101 ends at 51";
    EXPECT_FALSE(Near(image.GetRow(12)[10 + 52], shape));
}

TEST_F(ControlValueTest, WindowStateRestoresValuesButNeverAHostParameter) {
    double level = 2.0, parameter = 3.0;
    // The returned pointer is not needed, as the state finds this control by its identifier.
    Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(level), 0.0, 10.0), true, nullptr, false, "level");
    NuControlValue* host =
        Make(new NuValueDouble(NuValue::ValueRef<double>::Bind(parameter), 0.0, 10.0), true, nullptr, false, "parameter");
    host->SetForHostParameter(true);
    NuXMLItem state(NuString("ControlState"));
    root.SaveState(state);
    EXPECT_EQ(state.FindSubItem(NuString("parameter")), nullptr);
    ASSERT_NE(state.FindSubItem(NuString("level")), nullptr);
    state.FindSubItem(NuString("level"))->SetAttribute(NuString("value"), NuString("99"));
    // The lookup above found no such item, so GetChild supplies one. The state now offers a 9 for
    // the host parameter, which loading has to ignore.
    state.GetChild(NuString("parameter"))->SetAttribute(NuString("value"), NuString("9"));
    root.LoadState(state);
    EXPECT_EQ(level, 10.0) << "a stored value is clamped into the range";
    EXPECT_EQ(parameter, 3.0) << "the host restores its parameters itself";
}
