// The progress window: rows and their nesting, the time statistics on the
// test clock (also across midnight), the rate of its pumping, and Cancel
// confirmed through the question box.
#include "tests/ui/files/dialog_fixture.h"

#include "core/date_time.h"
#include "core/exception.h"
#include "ui/controls/button.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/static.h"
#include "ui/files/progress_window.h"
#include "ui/window/window_procedure.h"
#include "ui/window/window_system_headless.h"

namespace {

class ProgressTest : public DialogTest {
protected:
    // The clock setting is static and would carry over into the next test, so it is reset after
    // each one, also after those that did not touch it.
    void TearDown() override {
        NuProgressWindow::SetLocalSecondsForTest(-1);
        DialogTest::TearDown();
    }
    static NuString Statistics(NuProgressWindow& window) {
        NuContentDataRef content;
        window.GetStatistics()->GetContent(content);
        return content->GetText();
    }
    static NuString S(const char* text) { return NuString(text); }
};

}  // namespace

TEST_F(ProgressTest, TitleRowsAndButtons) {
    NuProgressWindow window(Text("Working"), nullptr, 0, 10, 0, false, 0, NuString());
    EXPECT_EQ(window.GetCaption(), S("Wait please..."));
    // The row count is held between 1 and 4: the 0 given above becomes 1, and the 7 below becomes
    // 4.
    EXPECT_EQ(window.GetItemCount(), 1);
    EXPECT_FALSE(window.GetCancelButton()->IsVisible());
    EXPECT_EQ(window.GetWindowFlags() & NuControl::kCloseOnEscape, 0u) << "Escape does not close it";
    EXPECT_EQ(window.GetShowHelp(), 4) << "only Minimise in the caption";
    EXPECT_FALSE(window.IsResizableX() || window.IsResizableY());
    window.SetItemCount(7);
    EXPECT_EQ(window.GetItemCount(), 4);
    EXPECT_TRUE(window.GetBar(3)->IsVisible());
    NuProgressWindow titled(Text("Working"), nullptr, 0, 10, 0, true, 2, S("Analysing"));
    EXPECT_EQ(titled.GetCaption(), S("Analysing"));
    EXPECT_TRUE(titled.GetCancelButton()->IsVisible());
    EXPECT_FALSE(titled.GetBar(2)->IsVisible());
}

TEST_F(ProgressTest, ValuesAreClampedAndNestedRowsAddIntoTheOuterBar) {
    NuProgressWindow window(Text("Working"), nullptr, 0, 10, 0, true, 2, NuString());
    window.Open();
    window.SetProgress(3, 1);
    // An inner row moves what the outer bar shows, not the outer row's own value, which stays 0.
    EXPECT_DOUBLE_EQ(window.GetCurrentValue(0), 0);
    EXPECT_DOUBLE_EQ(window.GetBar(0)->GetValue(), 0.3) << "row 1 at 3 of 10 is 0.3 of one unit of row 0";
    window.SetProgress(4, 0);
    EXPECT_DOUBLE_EQ(window.GetCurrentValue(1), 0) << "advancing row 0 resets row 1";
    window.SetProgress(25, 0);
    EXPECT_DOUBLE_EQ(window.GetCurrentValue(0), 10);
    window.SetProgress(-3, 0);
    EXPECT_DOUBLE_EQ(window.GetCurrentValue(0), 0);
    window.AddProgress(2.5, 0);
    // Added to the clamped value, 0 + 2.5; had the -3 been kept, the sum would be -0.5.
    EXPECT_DOUBLE_EQ(window.GetCurrentValue(0), 2.5);
    window.SetProgress(1, 9);  // ignored
    window.SetItem(Text("Phase two"), 0, 200, 50, 1);
    EXPECT_DOUBLE_EQ(window.GetBar(1)->GetMaximum(), 200);
    // Row 1 now stands at 50 of 200, a quarter of one unit of row 0, so the outer bar shows 2.5 +
    // 0.25.
    EXPECT_DOUBLE_EQ(window.GetBar(0)->GetValue(), 2.75);
}

TEST_F(ProgressTest, TheStatisticsOnTheLocalClock) {
    struct Case {
        const char* what;
        NuDateTime start;
        int64_t after;
        double progress;
        const char* text;
    };
    // The estimate is the elapsed time scaled up to the whole work: 90 s at 50 of 100 give 180 s,
    // with 90 s left; 7500 s give 15000 s, that is 4 hours, 10 min. Without progress there is
    // nothing to scale by, and both texts stay empty.
    const Case cases[] = {
        {"90 s at half the work", NuDateTime(2024, 3, 5, 10, 0, 0), 90, 50,
         "Elapsed: 1 min, 30 sec\nEstimated: 3 min, 0 sec\nRemaining: 1 min, 30 sec"},
        {"2 h 5 min across midnight", NuDateTime(2024, 12, 31, 23, 0, 0), 7500, 50,
         "Elapsed: 2 hours, 5 min\nEstimated: 4 hours, 10 min\nRemaining: 2 hours, 5 min"},
        {"nothing done yet", NuDateTime(2024, 3, 5, 10, 0, 0), 12, 0, "Elapsed: 0 min, 12 sec\nEstimated: \nRemaining: "},
    };
    for (const Case& c : cases) {
        // Set before the window is made, because the elapsed time counts from its construction;
        // the second call moves the clock on.
        NuProgressWindow::SetLocalSecondsForTest(c.start.GetSeconds());
        NuProgressWindow window(Text("Working"), nullptr, 0, 100, 0, false, 1, NuString());
        NuProgressWindow::SetLocalSecondsForTest(c.start.GetSeconds() + c.after);
        if (c.progress > 0)
            window.SetProgress(c.progress, 0);
        window.UpdateStatistics();
        EXPECT_EQ(Statistics(window), S(c.text)) << c.what;
    }
}

TEST_F(ProgressTest, ItPumpsAtMostEvery100Milliseconds) {
    auto* headless = dynamic_cast<NuWindowSystemHeadless*>(&windows.GetSystem());
    if (headless == nullptr)
        GTEST_SKIP() << "the test clock is the headless system's";
    // Held from the start: a pump timed by the running clock and compared
    // with the test clock's advances would pump early on a slow run.
    headless->SetClockForTest(headless->GetMilliseconds());
    NuProgressWindow window(Text("Working"), nullptr, 0, 100, 0, false, 1, NuString());
    window.Open();
    windows.Pump();
    // The clock has stood still since before the window was made, so the interval starts at the
    // held time, and the advances of 40 and 60 below add up to 100.
    window.SetProgress(1, 0);
    // A message for no window serves as a marker: while it is queued, no pump has run.
    headless->Post(nullptr, 1100, 0, 0);
    headless->AdvanceClock(40);
    window.SetProgress(2, 0);
    EXPECT_GE(headless->GetQueuedCount(), 1) << "40 ms after a pump: none";
    window.SetProgress(2, 0);
    headless->AdvanceClock(60);
    EXPECT_GE(headless->GetQueuedCount(), 1) << "an unchanged value neither repaints nor pumps";
    window.SetProgress(3, 0);
    EXPECT_EQ(headless->GetQueuedCount(), 0) << "100 ms after: the queue ran";
}

TEST_F(ProgressTest, CancelThenYesMakesTheNextCallThrow) {
    NuProgressWindow window(Text("Working"), nullptr, 0, 100, 0, true, 1, NuString());
    window.Open();
    windows.Pump();
    // The answers are laid down first, because the question opens inside a call further down,
    // where the test itself cannot click.
    NuModalScript script;
    // No first: nothing changes; then Yes.
    script.Click(S("Question"), S("1")).Click(S("Question"), S("0"));
    NuModalScript::PostClick(window, S("cancel"));
    // The posted click waits in the queue until this call pumps; the question and its answer are
    // then dealt with before the call returns.
    window.SetItemText(Text("Still working"), 0);
    EXPECT_FALSE(window.IsCancelled());
    window.SetProgress(10, 0);
    NuModalScript::PostClick(window, S("cancel"));
    // Yes sets the cancelled state without throwing out of this call; the exception comes with the
    // next one.
    window.SetItemText(Text("Still working"), 0);
    EXPECT_TRUE(window.IsCancelled());
    EXPECT_TRUE(script.IsDone());
    try {
        window.AddProgress(1, 0);
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), S("Processing has been cancelled."));
    }
    // The first throw does not use up the state: SetItem and SetItemText throw after it as well.
    EXPECT_THROW(window.SetItem(Text("x"), 0, 1, 0, 0), NuException);
    EXPECT_THROW(window.SetItemText(Text("x"), 0), NuException);
}

TEST_F(ProgressTest, TheCustomStatisticsShowBesideTheTimes) {
    NuProgressWindow window(Text("Working"), nullptr, 0, 100, 0, false, 1, NuString());
    window.SetCustomStatistics(S("Files: 3"));
    window.SetCustomStatistics(S("Files: 4"));
    window.UpdateStatistics();
    NuContentDataRef content;
    // Taken by its position among the children, so a change in their order breaks this line and
    // its unchecked cast.
    static_cast<NuStatic*>(window.GetStatistics()->GetParent()->GetChild(2))->GetContent(content);
    EXPECT_EQ(content->GetText(), S("Files: 4"));
}

namespace {

// The button's handler points to this object, so it has to exist for as long as the button can be
// clicked.
class Clicks : public NuEventTarget {
public:
    void OnClick(NuOnClickParams*) { ++count; }
    int count = 0;
};

}  // namespace

TEST_F(ProgressTest, WhileItPumpsOnlyItAndItsQuestionTakeInput) {
    NuWindow other(nullptr, S("other"));
    NuWindow::Create(other, nullptr, S("other"), 0, 0, 0, 300, 200);
    other.GetFlags().autoSaveState = false;
    auto* button = new NuButton(&other, S("go"), Text("Go"));
    button->SetPosition(10, 10);
    button->SetSize(100, 30);
    Clicks clicks;
    button->click.AddMethodHandler(&clicks, &Clicks::OnClick);
    other.Open();
    windows.Pump();
    NuModalScript::PostClick(other, S("go"));
    windows.Pump();
    ASSERT_EQ(clicks.count, 1) << "the click reaches the window at all";

    NuProgressWindow window(Text("Working"), nullptr, 0, 100, 0, true, 1, NuString());
    window.Open();
    windows.Pump();
    NuModalScript script;
    script.Click(S("Question"), S("0"));
    // Both clicks are queued before the pump, the other window's first, so that one is dropped for
    // its window and not for coming after the cancel.
    NuModalScript::PostClick(other, S("go"));
    NuModalScript::PostClick(window, S("cancel"));
    window.SetItemText(Text("Still working"), 0);
    EXPECT_EQ(clicks.count, 1) << "the other window's click was dropped";
    EXPECT_TRUE(window.IsCancelled()) << "the progress window and its question took theirs";
    EXPECT_TRUE(script.IsDone());
    // After the pump every window takes input again.
    NuModalScript::PostClick(other, S("go"));
    windows.Pump();
    // Two and not three: the dropped click was not kept for later.
    EXPECT_EQ(clicks.count, 2);
    EXPECT_EQ(NuGetInputOnlyFor(), nullptr);
    // clicks is declared after other and so is destroyed before it; removing the button here keeps
    // its handler from outlasting the object it points to.
    other.DestroyChildren(0);
}
