// Windows moved and resized by the mouse through their window messages, the
// border grips, sizes kept above the minimum, and showing, ending, closing
// and hiding windows with and without a modal loop.
#include <gtest/gtest.h>

#include <vector>

#include "core/erw_lock.h"
#include "core/file.h"
#include "core/module.h"
#include "tests/core/scratch_folder.h"
#include "ui/graphics/bitmap.h"
#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

// The three values are those of WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, written out so that
// this test needs no windows.h.
constexpr uint32_t kMouseMove = 512;
constexpr uint32_t kLeftDown = 513;
constexpr uint32_t kLeftUp = 514;

// Packs a point as the lParam of a mouse message holds it: x in the low 16 bits, y in the high 16.
// The masks keep a negative coordinate from spilling into the other half; Point(2, 50) gives 50 *
// 65536 + 2 = 3276802.
intptr_t Point(int32_t x, int32_t y) {
    return static_cast<intptr_t>((static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF));
}

// Counts its close handlers' calls; ends itself when its window gets the
// focus, recording whether anybody held its GUI lock then.
class Dialog : public NuWindow {
public:
    using NuWindow::NuWindow;
    // A dialog armed through endWith ends its own ShowModal from inside the loop, at the first
    // focus event, so the test needs no other input.
    bool ProcessEvent(const NuSystemEvent& event) override {
        if (event.kind == NuSystemEvent::Focus && event.focusGained != 0 && endWith >= 0) {
            const NuERWLock::Counters counters = GetGUILock().GetCounters();
            lockHeldInLoop = counters.readers != 0 || counters.writers != 0;
            ++endings;
            const int32_t value = endWith;
            // Disarmed before the calls below, so a focus event that arrives during the ending
            // cannot end the dialog a second time.
            endWith = -1;
            if (cancel)
                Cancel();
            else
                EndModal(value);
        }
        return false;
    }
    void OnClosed(NuOnNotifyParams*) { ++closes; }
    int32_t endWith = -1;
    bool cancel = false;
    // Starts as true, so a test that expects false also fails when no focus event ever reached the
    // dialog.
    bool lockHeldInLoop = true;
    int endings = 0;
    int closes = 0;
};

// A 200 x 100 window at (100, 100) on a 1024 x 768 work area, at least
// 150 x 60, shown on the headless window system.
class WindowDrag : public ::testing::Test {
protected:
    // The drag tests count from (100, 100), so centring is off. Saving is off too, so that hiding
    // the window leaves no state file behind.
    WindowDrag() {
        NuSetWindows(&windows);
        // The right and bottom of a NuRect are inclusive: 0 to 1023 is 1024 pixels.
        const NuRect area{0, 0, 1023, 767};
        NuWindowSystem::SetWorkAreaOverride(&area);
        system->SetWorkArea(area);
        NuWindow::Create(window, nullptr, NuString("drag"), 0, 100, 100, 200, 100);
        window.GetFlags().moveToScreenCenter = false;
        window.GetFlags().autoSaveState = false;
        window.SetMinClientSize(150, 60);
        window.Open();
        window.Resize(200, 100);
    }
    // The window is hidden while its window system is still registered. The work area override and
    // the registration are global and would otherwise reach the next test.
    ~WindowDrag() override {
        window.Hide();
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuSetWindows(nullptr);
    }
    // The coordinates count from the window's current top-left corner, so once the left border has
    // moved, the same numbers mean another place on the screen. A buttons value of 1 is the left
    // button held down.
    void Send(uint32_t message, int32_t x, int32_t y, uintptr_t buttons = 0) {
        system->Deliver(window, message, buttons, Point(x, y));
    }
    // Asks the window system and not the window, so that tests can compare the two. At x 100 and
    // 200 wide, the inclusive right is 299.
    NuRect Screen() {
        NuRect rect;
        system->GetWindowRect(rect, window);
        return rect;
    }

    // Must stay declared before windows, whose initialiser passes this pointer on.
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, nullptr, system};
    NuWindow window{nullptr, NuString("drag")};
};

}  // namespace

TEST_F(WindowDrag, CornersGripFourTimesWiderThanEdgesAndControlsOnTheBorderTakeTheMouse) {
    ASSERT_EQ(window.GetWidth(), 200);
    ASSERT_EQ(window.GetResizeBorder(), 6);
    // With a border of 6 a corner reaches 24 pixels. (20, 20) is within 24 of both edges and (180,
    // 90) is 20 and 10 from the far ones. (20, 50) is too low for the corner and lies beyond the 6
    // pixels of the left edge.
    const struct {
        int32_t x;
        int32_t y;
        int32_t code;
    } rows[] = {
        {20, 20, NuControl::kBorderLeft | NuControl::kBorderTop},
        {180, 90, NuControl::kBorderRight | NuControl::kBorderBottom},
        {20, 50, 0},
        {3, 50, NuControl::kBorderLeft},
        {197, 50, NuControl::kBorderRight},
        {100, 2, NuControl::kBorderTop},
        {100, 97, NuControl::kBorderBottom},
        {100, 50, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(window.HitTest(row.x, row.y), row.code) << row.x << "," << row.y;

    // Covers x 190 to 199 and y 40 to 59, so (197, 50) falls on the control and (197, 70) on the
    // bare border below it.
    auto* edge = new NuControl(&window, NuString("edge"));
    edge->MoveTo(190, 40);
    edge->SetSize(10, 20);
    EXPECT_EQ(window.HitTest(197, 50), 0);
    EXPECT_EQ(window.HitTest(197, 70), NuControl::kBorderRight);

    // No border at all: a background bitmap, a collapsed or a fixed-size
    // window, a maximised one.
    NuBitmap background;
    window.SetBackgroundBitmap(&background);
    EXPECT_EQ(window.HitTest(3, 50), 0);
    // Taken off because the later checks need the border back, and because the bitmap is a local
    // that ends before the window does.
    window.SetBackgroundBitmap(nullptr);
    window.SetResizable(false, false);
    EXPECT_EQ(window.HitTest(3, 50), 0);
    window.SetResizable(true, false);
    EXPECT_EQ(window.HitTest(20, 20), NuControl::kBorderLeft) << "only the direction that stretches";
    window.SetResizable(true, true);
    system->Maximize(window);
    EXPECT_EQ(window.HitTest(3, 50), 0);
}

TEST_F(WindowDrag, DraggingTheLeftBorderPastTheMinimumKeepsTheRightEdge) {
    Send(kLeftDown, 2, 50, 1);
    EXPECT_TRUE(window.GetFlags().windowDragging);
    EXPECT_EQ(window.GetSizingEdges(), NuControl::kBorderLeft);
    EXPECT_EQ(system->GetCaptureWindow(), &window);

    Send(kMouseMove, 22, 50, 1);
    // The left edge goes to the mouse itself, 100 + 22 = 122; the 2 pixels of the press are not
    // subtracted. The right edge stays, so the width is 300 - 122 = 178.
    EXPECT_EQ(window.GetX(), 122);
    EXPECT_EQ(window.GetWidth(), 178);
    EXPECT_EQ(Screen().right, 299);
    // 100 pixels right of the new left edge: past the minimum.
    Send(kMouseMove, 100, 50, 1);
    // Counted from the left edge at 122 the mouse is at 222, which would leave a width of 78. The
    // width stops at 150 and x is worked back from the right edge: 300 - 150 = 150.
    EXPECT_EQ(window.GetWidth(), 150) << "held at the minimum";
    EXPECT_EQ(window.GetX(), 150);
    EXPECT_EQ(Screen().right, 299) << "the right edge stays";
    EXPECT_EQ(Screen().left, 150);

    Send(kLeftUp, 100, 50);
    EXPECT_FALSE(window.GetFlags().windowDragging);
    EXPECT_EQ(window.GetSizingEdges(), 0);
    EXPECT_EQ(system->GetCaptureWindow(), nullptr);
    EXPECT_EQ(window.GetWidth(), 150);
    // After the drag, moves are plain moves again.
    Send(kMouseMove, 60, 50);
    EXPECT_EQ(window.GetX(), 150);
}

TEST_F(WindowDrag, TheBottomRightCornerResizesBothWaysWithinTheLimits) {
    window.SetMaximalSize(260, 1000);
    Send(kLeftDown, 190, 90, 1);
    ASSERT_EQ(window.GetSizingEdges(), NuControl::kBorderRight | NuControl::kBorderBottom);
    Send(kMouseMove, 400, 130, 1);
    // The dragged edges go to the mouse: a width of 400 is cut to the maximum of 260, while 130 is
    // within the limits and becomes the height.
    EXPECT_EQ(window.GetWidth(), 260) << "held at the maximum";
    EXPECT_EQ(window.GetHeight(), 130);
    EXPECT_EQ(window.GetX(), 100);
    Send(kLeftUp, 400, 130);
    EXPECT_EQ(Screen().right, 359);
    EXPECT_EQ(Screen().bottom, 229);
}

TEST_F(WindowDrag, TheBackgroundMovesTheWindowOnlyWhereTheStyleSaysAndNeverWhenMaximised) {
    // Default: only from the caption band; this window has none.
    Send(kLeftDown, 100, 50, 1);
    EXPECT_FALSE(window.GetFlags().windowDragging);
    Send(kLeftUp, 100, 50);

    // Clearing this flag lets a press in the middle of the window start a move.
    window.GetFlags().dragOnBackgroundOnly = false;
    Send(kLeftDown, 100, 50, 1);
    EXPECT_TRUE(window.GetFlags().movingByMouse);
    // Unlike a resize, a move counts from the press: 10 right and 15 down of (100, 50) takes the
    // window from (100, 100) to (110, 115).
    Send(kMouseMove, 110, 65, 1);
    EXPECT_EQ(window.GetX(), 110);
    EXPECT_EQ(window.GetY(), 115);
    EXPECT_EQ(Screen().left, 110);
    EXPECT_EQ(window.GetWidth(), 200) << "a move keeps the size";
    Send(kLeftUp, 100, 50);
    EXPECT_FALSE(window.GetFlags().movingByMouse);
    EXPECT_FALSE(window.GetFlags().windowDragging);

    system->Maximize(window);
    window.SetPosition(100, 50);
    // Called directly because HitTest reports no border while maximised, so a press message would
    // not ask for a resize. This checks the refusal in MoveWindow itself.
    window.MoveWindow(3, 50, NuControl::kBorderLeft);
    EXPECT_FALSE(window.GetFlags().windowDragging) << "nothing while maximised";
}

TEST_F(WindowDrag, AnEmbeddedWindowResizesOnlyFromRightAndBottomAndNeverMovesOrMinimises) {
    void* frame = NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false);
    // Hidden first, so that the parent handle is set before the Open that makes the native window
    // inside the frame.
    window.Hide();
    window.SetParentHandle(frame, 0);
    window.Open();
    window.Resize(200, 100);
    ASSERT_TRUE(window.GetFlags().hasNativeParent);
    EXPECT_EQ(window.HitTest(3, 50), 0);
    EXPECT_EQ(window.HitTest(100, 2), 0);
    EXPECT_EQ(window.HitTest(20, 20), 0);
    EXPECT_EQ(window.HitTest(180, 90), NuControl::kBorderRight | NuControl::kBorderBottom);
    EXPECT_FALSE(window.CanDragMove());

    Send(kLeftDown, 197, 50, 1);
    Send(kMouseMove, 240, 50, 1);
    EXPECT_EQ(window.GetWidth(), 240);
    Send(kLeftUp, 240, 50);
    EXPECT_EQ(window.GetWidth(), 240);

    // The flag that allows background moves in a free window changes nothing here, since
    // CanDragMove is false.
    window.GetFlags().dragOnBackgroundOnly = false;
    Send(kLeftDown, 100, 50, 1);
    EXPECT_FALSE(window.GetFlags().movingByMouse);
    Send(kLeftUp, 100, 50);

    EXPECT_FALSE(window.CanMinimize());
    window.Minimize();
    EXPECT_FALSE(system->IsMinimized(window));
    // Nor does a dialog it shows as owned.
    NuWindow dialog(nullptr, NuString("owned"));
    NuWindow::Create(dialog, nullptr, NuString("owned"), 0, 0, 0, 50, 50);
    dialog.GetFlags().autoSaveState = false;
    // No parent handle is set on the dialog itself; being owned by an embedded window is enough to
    // stop it from minimising.
    dialog.Show(&window);
    EXPECT_EQ(dialog.GetOwnerWindow(), &window);
    EXPECT_FALSE(dialog.CanMinimize());
    dialog.Minimize();
    EXPECT_FALSE(system->IsMinimized(dialog));
    // The dialog goes first, then its owner, then the frame that holds the owner's native window.
    dialog.EndModal(1);
    window.Hide();
    NuNativeWindow::DestroyFrame(frame);
}

TEST_F(WindowDrag, SetSizeKeepsTheMinimumAndACollapsedControlItsStoredSize) {
    window.SetSize(10, 10);
    EXPECT_EQ(window.GetWidth(), 150);
    EXPECT_EQ(window.GetHeight(), 60);
    window.SetSize(300, 70);
    EXPECT_EQ(window.GetWidth(), 300);
    EXPECT_EQ(Screen().right - Screen().left + 1, 300) << "the native window follows through the system";

    auto* child = new NuControl(&window, NuString("child"));
    child->SetSize(40, 30);
    child->SetMinimalSize(20, 20);
    // Each direction is clamped by itself: the width of 5 is raised to 20 while the height of 50
    // stays.
    child->SetSize(5, 50);
    EXPECT_EQ(child->GetWidth(), 20);
    EXPECT_EQ(child->GetHeight(), 50);
    child->SetCollapsedFlag(true);
    child->SetSize(80, 80);
    EXPECT_EQ(child->GetWidth(), 20) << "collapsed: stored size kept";
}

TEST_F(WindowDrag, MaximiseRestoreAndMinimiseOnlyForWindowsThatMayStretch) {
    window.ToggleMaximize();
    EXPECT_TRUE(system->IsMaximized(window));
    EXPECT_EQ(window.GetWidth(), 1024);
    window.ToggleMaximize();
    EXPECT_FALSE(system->IsMaximized(window));
    EXPECT_EQ(window.GetWidth(), 200);
    window.SetResizable(false, false);
    window.ToggleMaximize();
    EXPECT_FALSE(system->IsMaximized(window)) << "a window that may not stretch stays";
    // A fixed size blocks maximising but not minimising.
    window.Minimize();
    EXPECT_TRUE(system->IsMinimized(window));
}

namespace {

// A main window and a dialog that it owns, with a scratch data folder for
// window-state files.
class Showing : public ::testing::Test {
protected:
    // Saving is switched off for main but left alone for the dialog, so a state file that a test
    // finds comes from the dialog.
    Showing() {
        previousModule = NuGetModuleInstance();
        NuSetModuleInstance(&module);
        NuSetWindows(&windows);
        NuWindow::Create(main, nullptr, NuString("main"), 0, 0, 0, 300, 200);
        main.GetFlags().autoSaveState = false;
        main.Open();
        NuWindow::Create(dialog, nullptr, NuString("Dialog"), 0, 10, 10, 120, 80);
        dialog.SetMinClientSize(120, 80);
        dialog.notify2.AddMethodHandler(&dialog, &Dialog::OnClosed);
    }
    // The owned dialog is hidden before its owner, both while the window system is registered, and
    // then the earlier module is put back.
    ~Showing() override {
        dialog.Hide();
        main.Hide();
        NuSetWindows(nullptr);
        NuSetModuleInstance(previousModule);
    }
    bool StateFileExists() { return NuFile::Exists(dialog.GetStateFilePath()); }

    // Declared first and so destroyed last, after the windows whose state files it holds.
    NuScratchFolder scratch;
    NuModule module;
    NuModule* previousModule = nullptr;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuWindows windows{nullptr, nullptr, system};
    NuWindow main{nullptr, NuString("main")};
    Dialog dialog{nullptr, NuString("Dialog")};
};

}  // namespace

TEST_F(Showing, EndModalOnAShowWindowStoresTheValueAndClosesIt) {
    dialog.Show(&main);
    EXPECT_TRUE(dialog.GetFlags().shownAsOwned);
    EXPECT_TRUE(dialog.GetFlags().shownModeless);
    EXPECT_TRUE(dialog.HasNativeWindow());
    ASSERT_EQ(main.GetOwnedWindowCount(), 1);
    EXPECT_EQ(main.FindShownOwnedWindow(), &dialog);
    EXPECT_EQ(main.GetTopmostChildWindow(), &dialog);

    // No loop is running here, so EndModal does the closing itself: it stores 3, hides the dialog
    // and has the close handler called once.
    dialog.EndModal(3);
    EXPECT_EQ(dialog.GetModalValue(), 3);
    EXPECT_FALSE(dialog.HasNativeWindow());
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_FALSE(dialog.GetFlags().shownAsOwned);
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_EQ(main.FindShownOwnedWindow(), nullptr);
    EXPECT_TRUE(StateFileExists()) << "hiding wrote the window's state";

    // Cancel stores "cancel".
    dialog.Show(NuControl::KeepOwner());
    EXPECT_EQ(dialog.GetOwnerWindow(), &main);
    dialog.Cancel();
    EXPECT_EQ(dialog.GetModalValue(), 2);
    EXPECT_FALSE(dialog.HasNativeWindow());
    EXPECT_EQ(dialog.closes, 2);
}

TEST_F(Showing, EndModalInsideTheLoopBecomesTheResultOfShowModalAndTheLoopHoldsNoLock) {
    // Must be armed before the blocking call below, as nothing else in the test ends the loop.
    dialog.endWith = 4;
    EXPECT_EQ(dialog.ShowModal(&main), 4);
    EXPECT_EQ(dialog.endings, 1);
    EXPECT_FALSE(dialog.lockHeldInLoop);
    EXPECT_FALSE(dialog.HasNativeWindow());
    EXPECT_FALSE(dialog.GetFlags().shownAsOwned);
    EXPECT_FALSE(dialog.GetFlags().openRequested);
    EXPECT_FALSE(dialog.GetFlags().shownModeless);
    EXPECT_EQ(main.GetModalValue(), 0);
    EXPECT_TRUE(StateFileExists());

    dialog.cancel = true;
    // The 1 just arms the dialog; with cancel set the value goes unused and the result is 2.
    dialog.endWith = 1;
    EXPECT_EQ(dialog.ShowModal(NuControl::KeepOwner()), 2) << "Cancel stores cancel";
    EXPECT_EQ(dialog.GetOwnerWindow(), &main);

    dialog.cancel = false;
    dialog.endWith = 1;
    dialog.ShowModal(nullptr);
    EXPECT_EQ(dialog.GetOwnerWindow(), nullptr) << "null clears the owner";
    EXPECT_EQ(main.GetOwnedWindowCount(), 0);
}

TEST_F(Showing, AModalEndOtherThanOkKeepsThePreviousStateWhenTheWindowAsksSo) {
    dialog.GetFlags().stateSaveCondition = true;
    // The ending with 2 has to come first: a file written for the ending with 1 would still be
    // there and make the first check meaningless.
    dialog.endWith = 2;
    dialog.ShowModal(&main);
    EXPECT_FALSE(StateFileExists());
    dialog.endWith = 1;
    dialog.ShowModal(&main);
    EXPECT_TRUE(StateFileExists());
}

TEST_F(Showing, EndModalOnAWindowNotShownAsOwnedClosesIt) {
    dialog.Open();
    // The dialog came up through Open and not Show, so it closes but the 1 is not stored.
    dialog.EndModal(1);
    EXPECT_FALSE(dialog.HasNativeWindow());
    EXPECT_EQ(dialog.GetModalValue(), 0);
    EXPECT_EQ(dialog.closes, 1);
    // Closed once: a second close finds it hidden and calls nobody.
    dialog.Close();
    EXPECT_EQ(dialog.closes, 1);
}

TEST_F(Showing, ClosingAnOwnerClosesItsOwnedWindowsFirstAndDestroyingItCancelsThem) {
    dialog.Show(&main);
    main.Close();
    EXPECT_FALSE(dialog.HasNativeWindow());
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_FALSE(main.HasNativeWindow());

    // On the heap so that the test decides when it dies. Its destruction cancels the dialog, which
    // stores 2, and clears the dialog's owner pointer.
    auto* owner = new NuWindow(nullptr, NuString("owner"));
    NuWindow::Create(*owner, nullptr, NuString("owner"), 0, 0, 0, 100, 100);
    owner->GetFlags().autoSaveState = false;
    owner->Open();
    dialog.Show(owner);
    delete owner;
    EXPECT_EQ(dialog.GetOwnerWindow(), nullptr);
    EXPECT_EQ(dialog.GetModalValue(), 2);
    EXPECT_FALSE(dialog.HasNativeWindow());
}

namespace {

// Globals because the hook is a plain function that carries no state of its own.
int gQuestions = 0;
bool gAnswer = false;
NuString gQuestion;

bool Answer(NuControl&, const NuString& question) {
    ++gQuestions;
    gQuestion = question;
    return gAnswer;
}

}  // namespace

TEST_F(Showing, CloseAsksOnlyWhenTheWindowWantsConfirmation) {
    EXPECT_FALSE(dialog.GetFlags().confirmClose);
    NuSetCloseQuestionHook(&Answer);
    // Without confirmClose the answer is yes and the hook is not called, even though gAnswer is
    // false.
    EXPECT_TRUE(dialog.QueryClose());
    EXPECT_EQ(gQuestions, 0);

    dialog.GetFlags().confirmClose = true;
    dialog.Show(&main);
    gAnswer = false;
    dialog.RequestClose();
    EXPECT_EQ(gQuestions, 1);
    EXPECT_EQ(NuToStdString(gQuestion), "Are you sure you want to close the application?");
    EXPECT_TRUE(dialog.HasNativeWindow()) << "refused";
    gAnswer = true;
    dialog.RequestClose();
    EXPECT_FALSE(dialog.HasNativeWindow());
    EXPECT_EQ(dialog.GetModalValue(), 2);
    // The hook is global and would stay set for later tests.
    NuSetCloseQuestionHook(nullptr);
}
