// The tracker: construction, help texts of both kinds, the cursor and the
// arithmetic of its gestures.
#include <gtest/gtest.h>

#include <vector>

#include "core/event.h"
#include "core/event_processor.h"
#include "io/xml_item.h"
#include "tests/ui/controls/controls_fixture.h"
#include "ui/controls/tracker.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_number.h"
#include "ui/window/window_system.h"

using namespace nu_controls_test;

namespace {

// Passed to NuSetKeyStateOverride to make Shift count as held.
constexpr int32_t kShift = 64;

// Counts the notifications delivered to it; the trackers made by the fixture all report to one
// instance.
class NotifyCounter : public NuEventTarget {
public:
    void OnNotify(NuOnNotifyParams*) { ++count; }
    int count = 0;
};

class TrackerTest : public ControlWindow {
protected:
    // The key override outlives a single test, so -1 lifts it here. Zero would be different: it
    // means that no key is held.
    ~TrackerTest() override { NuSetKeyStateOverride(-1); }
    // The tracker is bound to the caller's variable, so a test sees a change by reading that
    // variable, which must live as long as the tracker is used.
    NuTracker* Single(double& variable) {
        auto* tracker = new NuTracker(&root, NuString("t"),
                                      new NuValueDouble(NuValue::ValueRef<double>::Bind(variable), 0.0, 10.0), true);
        tracker->notify.AddMethodHandler(&counter, &NotifyCounter::OnNotify);
        return tracker;
    }
    // Two bound values over the same range turn the tracker into an interval with a lower and an
    // upper limit.
    NuTracker* Interval(double& low, double& high) {
        auto* tracker =
            new NuTracker(&root, NuString("i"), new NuValueDouble(NuValue::ValueRef<double>::Bind(low), 0.0, 10.0),
                          true, new NuValueDouble(NuValue::ValueRef<double>::Bind(high), 0.0, 10.0), true);
        tracker->notify.AddMethodHandler(&counter, &NotifyCounter::OnNotify);
        return tracker;
    }
    // Delivers the queued notifications first and returns the running total, not the number since
    // the last call.
    int Notifications() {
        NuGetEventProcessor().ExecuteEvents();
        return counter.count;
    }
    // Collects the texts of the sub-items in order and hands the title back through the parameter.
    static std::vector<NuString> HelpLines(NuTracker* tracker, NuString& title) {
        NuXMLItem help(NuString("help"));
        tracker->GetHelpText(help);
        title = help.GetAttribute(NuString("controlname"), NuString());
        EXPECT_FALSE(help.GetAttribute(NuString("control"), NuString()).IsEmpty());
        std::vector<NuString> lines;
        for (int32_t i = 0; i < help.GetSubItemCount(); ++i)
            lines.push_back(help.GetSubItemAt(i)->GetText());
        return lines;
    }
    static bool MentionsShift(const std::vector<NuString>& lines) {
        // The search ignores case and returns an index, so a match at the very start gives 0 and
        // still counts.
        for (const NuString& line : lines)
            if (line.FindNoCase(NuString("Shift"), 0) >= 0)
                return true;
        return false;
    }
    NotifyCounter counter;
};

}  // namespace

TEST_F(TrackerTest, IsAHorizontalTrackerWithATextField) {
    double d = 2.0;
    NuTracker* tracker = Single(d);
    EXPECT_EQ(tracker->GetControlType(), NuTracker::kControlTypeTracker);
    EXPECT_EQ(tracker->GetStretchDirections(), 1);
    EXPECT_EQ(tracker->GetLayoutRatioY(), 0);
    EXPECT_TRUE(tracker->HasValueFlag(NuTracker::kTextField));
    EXPECT_FALSE(tracker->IsAbsoluteDrag());
    EXPECT_TRUE(tracker->IsTextEntryAllowed());
    EXPECT_TRUE(tracker->HasTypeHelp());
}

TEST_F(TrackerTest, HelpTextsNameTheKindAndDropShiftLinesWithoutTextEntry) {
    double d = 2.0, low = 1.0, high = 3.0;
    NuTracker* single = Single(d);
    NuTracker* interval = Interval(low, high);
    struct Case { NuTracker* tracker; const char* title; size_t lines, linesWithoutText; };
    // The single tracker loses one line with text entry and the interval tracker two, 6 to 5 and 7
    // to 5.
    for (const Case c : {Case{single, "Tracker", 6, 5}, Case{interval, "Interval tracker", 7, 5}}) {
        NuString title;
        std::vector<NuString> lines = HelpLines(c.tracker, title);
        EXPECT_EQ(title, NuString(c.title));
        EXPECT_EQ(lines.size(), c.lines) << c.title;
        EXPECT_TRUE(MentionsShift(lines));
        // No longer being for a host parameter takes text entry away, and with it the lines about
        // Shift.
        c.tracker->SetForHostParameter(false);
        lines = HelpLines(c.tracker, title);
        EXPECT_EQ(lines.size(), c.linesWithoutText) << c.title;
        EXPECT_FALSE(MentionsShift(lines)) << c.title;
    }
    NuString title;
    // The single tracker was left without text entry by the loop, so this also shows that the line
    // on the default value survives.
    std::vector<NuString> lines = HelpLines(single, title);
    EXPECT_EQ(lines[1], NuString("<control>Right mouse button</control> selects default value."));
}

// Walks through the order of precedence: Shift with text entry comes first, then the hidden cursor
// of a relative drag, then the plain arrow.
TEST_F(TrackerTest, CursorShowsLinkForTextEntryAndHidesDuringARelativeDrag) {
    double d = 2.0;
    NuTracker* tracker = Single(d);
    NuSetKeyStateOverride(kShift);
    EXPECT_EQ(tracker->GetCursor(3, 3), kStdCursorLink);
    tracker->StartRelativeDrag(3, 3);
    EXPECT_EQ(tracker->GetCursor(3, 3), kStdCursorLink) << "Shift with text entry wins";
    NuSetKeyStateOverride(0);
    EXPECT_EQ(tracker->GetCursor(3, 3), kStdCursorHollow);
    tracker->SetTextEntryAllowed(false);
    NuSetKeyStateOverride(kShift);
    EXPECT_EQ(tracker->GetCursor(3, 3), kStdCursorHollow) << "without text entry Shift means nothing";
    // Starting an absolute drag takes over from the relative one, so the cursor becomes visible
    // again.
    tracker->StartAbsoluteDrag(3, false);
    EXPECT_EQ(tracker->GetCursor(3, 3), kStdCursorArrow);
    tracker->EndDrag();
    EXPECT_FALSE(tracker->IsAbsoluteDrag());
    EXPECT_FALSE(tracker->IsRelativeDrag());
}

// Whole notches of 120 are counted first and then multiplied by four, so 239 is one notch and
// gives 4. Anything smaller than a notch is raised to 4 with its sign, and 0 stays 0. Dividing
// first also keeps the smallest 32-bit number in range: 17895697 notches give -71582788.
TEST(TrackerWheel, FourCountsPerWholeNotchAndAtLeastFour) {
    struct Case { int32_t delta, count; };
    for (const Case c : {Case{0, 0}, Case{120, 4}, Case{60, 4}, Case{-60, -4}, Case{240, 8}, Case{-360, -12},
                         Case{239, 4}, Case{-2147483647 - 1, -71582788}})
        EXPECT_EQ(NuTracker::WheelStepCount(c.delta), c.count) << c.delta;
}

// One running sequence in which every step builds on the value left by the one before, with
// notifications counted along the way.
TEST_F(TrackerTest, GesturesStepTheTargetAndNotifyPerChange) {
    double d = 5.0;
    int i = 500;
    NuTracker* tracker = Single(d);
    auto* integer = new NuTracker(&root, NuString("n"), new NuValueInt(NuValue::ValueRef<int>::Bind(i), 1, 1000), true);
    tracker->Wheel(120, false);
    EXPECT_DOUBLE_EQ(d, 5.04) << "a notch is four increments of a floating-point value";
    integer->Wheel(120, false);
    EXPECT_EQ(i, 501) << "and one of an integer value";

    // Stores 5.04 as the value that Esc and Backspace return to.
    tracker->RememberPosition(false);
    tracker->StartRelativeDrag(10, 10);
    tracker->RelativeDragTo(7, false);
    EXPECT_DOUBLE_EQ(d, 5.07) << "three pixels up, three counts";
    // Two pixels below the reference of 10 take two counts from 5.07. Measured from the last
    // point, 7, it would have been five.
    tracker->RelativeDragTo(12, false);
    EXPECT_DOUBLE_EQ(d, 5.05) << "counted from the reference point, where the pointer was put back";
    EXPECT_TRUE(tracker->Key(0x1B, false));
    EXPECT_DOUBLE_EQ(d, 5.04) << "Esc restores the remembered position";
    // Moves to 5.14 so that Backspace has something to undo.
    tracker->StepValue(10);
    EXPECT_TRUE(tracker->Key(0x08, false));
    EXPECT_DOUBLE_EQ(d, 5.04);
    tracker->EndDrag();
    EXPECT_FALSE(tracker->Key(0x1B, false)) << "Esc outside a drag is not the tracker's";
    // Wheel, two drag moves, Esc, the step and Backspace make six, each delivered although the
    // queue is run only here.
    EXPECT_EQ(Notifications(), 6) << "the integer tracker is not counted";

    // The codes are Windows virtual keys: End, Home, Right, Up, Left and, last, the letter A,
    // which the tracker must leave to others. Right and Up add 0.01 each and Left takes one away,
    // which leaves 0.01.
    EXPECT_TRUE(tracker->Key(0x23, false));
    EXPECT_EQ(d, 10.0);
    EXPECT_TRUE(tracker->Key(0x24, false));
    EXPECT_EQ(d, 0.0);
    EXPECT_TRUE(tracker->Key(0x27, false));
    EXPECT_TRUE(tracker->Key(0x26, false));
    EXPECT_TRUE(tracker->Key(0x25, false));
    EXPECT_DOUBLE_EQ(d, 0.01);
    EXPECT_FALSE(tracker->Key(0x41, false));
    // Five more changes on top of the earlier six.
    EXPECT_EQ(Notifications(), 11);
}

// The second argument of Key and Wheel tells whether Alt is held. It selects the upper limit,
// provided the tracker has one.
TEST_F(TrackerTest, AltMovesTheTopLimitOfAnIntervalOnly) {
    double low = 2.0, high = 6.0, d = 4.0;
    NuTracker* interval = Interval(low, high);
    NuTracker* single = Single(d);
    interval->Key(0x23, true);
    EXPECT_EQ(high, 10.0);
    EXPECT_EQ(low, 2.0);
    interval->Key(0x24, false);
    EXPECT_EQ(low, 0.0);
    single->Key(0x23, true);
    EXPECT_EQ(d, 10.0) << "a single tracker ignores Alt";
    interval->Wheel(-120, true);
    // One notch down is four increments of 0.01 below 10.
    EXPECT_DOUBLE_EQ(high, 9.96);
    EXPECT_FALSE(interval->TargetsMaxValue(false));
    EXPECT_FALSE(single->TargetsMaxValue(true));
}
