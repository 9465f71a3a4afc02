// The input script replayed as real window messages to a real window: the
// Win32 window procedure turns them into events for the same control tree.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "core/event_processor.h"
#include "core/exception.h"
#include "tests/ui/window/control_input_tree.h"
#include "tests/ui/window/win32_screen.h"
#include "ui/window/native_window.h"
#include "ui/window/window_system.h"

using namespace NuInputTree;

namespace {

// Each test gets a real host frame with the recording window inside it, and messages go straight
// to that window's handle. Cursor position and button state are set separately, because a sent
// message changes neither.
class RealInput : public ::testing::Test {
protected:
    // Skipping works from here and not from a constructor. The frame handle stays null when
    // creation throws, and TearDown, which runs even then, checks for that.
    void SetUp() override {
        try {
            frame = static_cast<HWND>(NuNativeWindow::CreateFrame(NuString("Input host"), 400, 300, false));
        } catch (const NuException&) {
            GTEST_SKIP() << "the system makes no windows here (no display)";
        }
        tree = std::make_unique<Tree>(root);
        root.SetParentHandle(frame, 0);
        root.Open();
        native = static_cast<HWND>(root.GetNativeHandle());
        ASSERT_NE(native, nullptr);
        root.Clear();
    }
    void TearDown() override {
        // The override is not tied to this fixture, so it is dropped before the early return and a
        // skipped test cannot leave it behind.
        NuSetKeyStateOverride(-1);
        if (frame == nullptr)
            return;
        // The window is hidden while its frame still exists; the queue is run last, after both are
        // gone from the screen.
        root.Hide();
        DestroyWindow(frame);
        NuGetEventProcessor().ExecuteEvents();
    }
    // The cursor sits where the message says, so what the window system
    // reads back (wheel turns, keys) agrees with it.
    void Mouse(int32_t x, int32_t y) {
        POINT point{x, y};
        ClientToScreen(native, &point);
        NuWin32Screen::MoveCursor(point.x, point.y);
    }
    // Some displays ignore requests to move the cursor. Tests whose result depends on the real
    // cursor check this and skip instead of failing.
    bool CursorAt(int32_t x, int32_t y) {
        POINT point{};
        GetCursorPos(&point);
        ScreenToClient(native, &point);
        return point.x == x && point.y == y;
    }
    // SendMessageW returns once the window procedure has handled the message, so the counts can be
    // checked right after it.
    LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam) { return SendMessageW(native, message, wParam, lParam); }
    void Press(int32_t x, int32_t y) {
        Mouse(x, y);
        // Sending WM_LBUTTONDOWN does not make the system report the button as held, so the
        // override supplies that state until Release sets it to 0.
        NuSetKeyStateOverride(NuSystemEvent::kLeftButton);
        Send(WM_LBUTTONDOWN, MK_LBUTTON, Point(x, y));
    }
    void Release(int32_t x, int32_t y) {
        Mouse(x, y);
        NuSetKeyStateOverride(0);
        Send(WM_LBUTTONUP, 0, Point(x, y));
    }

    HWND frame = nullptr;
    HWND native = nullptr;
    // Outlives the window, whose button holds a handler of its counter.
    std::unique_ptr<Tree> tree;
    RecordingWindow root;
};

}  // namespace

TEST_F(RealInput, AnUntakenDoubleClickArrivesAgainAsAPress) {
    Mouse(20, 20);
    NuSetKeyStateOverride(NuSystemEvent::kLeftButton);
    // As no press comes before it, the one LeftDown counted below must be the declined double
    // click delivered again.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, Point(20, 20));
    Release(20, 20);
    EXPECT_EQ(tree->leaf->Count(NuSystemEvent::LeftDoubleClick), 1);
    EXPECT_EQ(tree->leaf->Count(NuSystemEvent::LeftDown), 1);
}

TEST_F(RealInput, AReleaseNeverReachesAControlThatMissedThePress) {
    tree->other->GetFlags().noCaptureOnPress = true;
    // `other` takes no capture, so the release at (20, 20) falls on the leaf, which must not get
    // it as it never saw the press.
    Press(160, 20);
    Release(20, 20);
    EXPECT_EQ(tree->leaf->Count(NuSystemEvent::LeftUp), 0);
    EXPECT_EQ(tree->other->Count(NuSystemEvent::LeftUp), 0);
    Press(20, 20);
    Release(250, 180);
    EXPECT_EQ(tree->leaf->Count(NuSystemEvent::LeftUp), 1) << "the pressed control keeps the capture";
}

TEST_F(RealInput, UntakenMovesAndWheelTurnsBubbleUpToTheWindow) {
    Mouse(20, 20);
    if (!CursorAt(20, 20))
        GTEST_SKIP() << "the display does not move the cursor";
    NuSetKeyStateOverride(0);
    Send(WM_MOUSEMOVE, 0, Point(20, 20));
    // Unlike WM_MOUSEMOVE, a wheel message carries screen coordinates, so the client point is
    // converted first.
    POINT screen{20, 20};
    ClientToScreen(native, &screen);
    Send(WM_MOUSEWHEEL, static_cast<WPARAM>(120) << 16, Point(screen.x, screen.y));
    for (const int32_t kind : {NuSystemEvent::MouseMove, NuSystemEvent::MouseWheel}) {
        EXPECT_EQ(tree->leaf->Count(kind), 1) << kind;
        EXPECT_EQ(tree->panel->Count(kind), 1) << kind;
        EXPECT_EQ(root.Count(kind), 1) << kind;
    }
}

TEST_F(RealInput, APressOnALabelReachesNeitherTheWindowNorItsListeners) {
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(root.Count(NuSystemEvent::LeftDown), 0);
    EXPECT_EQ(root.Listened(NuSystemEvent::LeftDown), 0);
    // The same press now passes through leaf and panel to the window, which shows that the flag
    // alone held it back above.
    root.GetFlags().dragOnBackgroundOnly = false;
    Press(20, 20);
    Release(20, 20);
    EXPECT_EQ(root.Count(NuSystemEvent::LeftDown), 1);
    EXPECT_EQ(root.Listened(NuSystemEvent::LeftDown), 1);
}

TEST_F(RealInput, F1ShowsTheHelpOfTheControlUnderTheMouse) {
    NuWindow::SetFocus(*tree->other);
    Mouse(20, 20);
    if (!CursorAt(20, 20))
        GTEST_SKIP() << "the display does not move the cursor";
    // Key messages carry no position, so the control to help is found from the real cursor, hence
    // the check before this.
    Send(WM_KEYDOWN, VK_F1, 0);
    Send(WM_KEYUP, VK_F1, 0);
    EXPECT_EQ(tree->leaf->helps, 1);
    EXPECT_EQ(tree->other->helps, 0);
}

TEST_F(RealInput, EscapeWithCloseOnEscapeOffReachesTheListenersAndOnCancels) {
    // As under ShowModal: Cancel ends the loop with 2 and leaves the window open.
    root.GetFlags().shownAsOwned = true;
    // The case that leaves the window alone comes first, because the cancel in the second half
    // ends the modal state for good in this test.
    root.GetFlags().closeOnEscape = false;
    Send(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(root.Listened(NuSystemEvent::KeyDown), 1);
    EXPECT_FALSE(root.IsModalEnded());
    root.GetFlags().closeOnEscape = true;
    // Without this the KeyDown heard in the first half would still be counted below.
    root.Clear();
    Send(WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(root.Listened(NuSystemEvent::KeyDown), 0);
    EXPECT_EQ(root.GetModalResult(), 2);
}

TEST_F(RealInput, EnterInAControlThatDoesNotTakeItClicksTheDefaultButton) {
    NuWindow::SetFocus(*tree->leaf);
    Send(WM_KEYDOWN, VK_RETURN, 0);
    // Running the queue between press and release shows that the press alone queues no click.
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(tree->clicks.clicks, 0);
    Send(WM_KEYUP, VK_RETURN, 0);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(tree->clicks.clicks, 1);
}
