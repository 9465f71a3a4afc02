// A real window under Wine moved and resized by the mouse messages the
// system sends it, and its size kept above the minimum.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>

#include "core/exception.h"
#include "tests/ui/window/win32_screen.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system_mswindows.h"
#include "ui/window/windows.h"

namespace {

// The casts to WORD keep the low 16 bits of each coordinate, which is what a mouse message
// carries.
LPARAM Point(int32_t x, int32_t y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); }

// A 200 x 100 window at (100, 100), at least 150 x 60, on the Win32 window
// system.
class Win32WindowDrag : public ::testing::Test {
protected:
    Win32WindowDrag() : windows(new NuWindows(nullptr)) {
        NuSetWindows(windows.get());
        NuWindow::Create(window, nullptr, NuString("drag"), 0, 100, 100, 200, 100);
        window.GetFlags().moveToScreenCenter = false;
        window.GetFlags().autoSaveState = false;
        window.SetMinClientSize(150, 60);
        // Where the system can make no window, Open throws and hwnd stays null; each test looks at
        // hwnd first and skips itself.
        try {
            window.Open();
        } catch (const NuException&) {
            return;
        }
        window.Resize(200, 100);
        hwnd = static_cast<HWND>(window.GetNativeHandle());
        NuWin32Screen::Pump();
    }
    // The window must be hidden before windows is reset, because the window member is destroyed
    // after this body, when the NuWindows object is already gone.
    ~Win32WindowDrag() override {
        window.Hide();
        NuSetWindows(nullptr);
        windows.reset();
    }
    // The right and bottom of a Win32 RECT are exclusive, so the width is right - left with no 1
    // added, unlike a NuRect.
    RECT Rect() {
        RECT rect{};
        GetWindowRect(hwnd, &rect);
        return rect;
    }

    std::unique_ptr<NuWindows> windows;
    NuWindow window{nullptr, NuString("drag")};
    HWND hwnd = nullptr;
};

}  // namespace

TEST_F(Win32WindowDrag, TheRightBorderResizesAndTheLeftOneStopsAtTheMinimum) {
    if (hwnd == nullptr)
        GTEST_SKIP() << "the system makes no windows here (no display)";
    ASSERT_EQ(Rect().right - Rect().left, 200);
    const LONG left = Rect().left;

    // SendMessageW returns after the window procedure has run, so the flags and the capture can be
    // checked at once.
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(197, 50));
    EXPECT_TRUE(window.GetFlags().windowDragging);
    EXPECT_EQ(GetCapture(), hwnd);
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, Point(260, 50));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, Point(260, 50));
    NuWin32Screen::Pump();
    EXPECT_FALSE(window.GetFlags().windowDragging);
    // The right edge goes to the mouse at 260, not to 200 plus the 63 pixels dragged.
    EXPECT_EQ(Rect().right - Rect().left, 260);
    EXPECT_EQ(Rect().left, left);
    EXPECT_EQ(window.GetWidth(), 260);

    // The left border dragged far to the right: the right edge stays.
    const LONG right = Rect().right;
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(2, 50));
    // The window is 260 wide now, so an edge at 240 would leave 20. The width stops at 150 and the
    // left edge moves by 110 instead of 240.
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, Point(240, 50));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, Point(0, 50));
    NuWin32Screen::Pump();
    EXPECT_EQ(Rect().right, right);
    EXPECT_EQ(Rect().right - Rect().left, 150);
    EXPECT_EQ(window.GetX(), Rect().left);
}

TEST_F(Win32WindowDrag, TheBackgroundMovesTheWindowWhenAllowedAndSetSizeClamps) {
    if (hwnd == nullptr)
        GTEST_SKIP() << "the system makes no windows here (no display)";
    window.GetFlags().dragOnBackgroundOnly = false;
    const RECT before = Rect();
    SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(100, 50));
    SendMessageW(hwnd, WM_MOUSEMOVE, MK_LBUTTON, Point(130, 70));
    // The window has followed the mouse by (30, 20), so the release is at the same place inside it
    // as the press.
    SendMessageW(hwnd, WM_LBUTTONUP, 0, Point(100, 50));
    NuWin32Screen::Pump();
    EXPECT_EQ(Rect().left, before.left + 30);
    EXPECT_EQ(Rect().top, before.top + 20);
    EXPECT_EQ(Rect().right - Rect().left, 200) << "a move keeps the size";
    EXPECT_EQ(GetCapture(), nullptr);

    // Asks the window system directly, not through the window, so the minimum of 150 x 60 must
    // hold on this path too, and the window's own width must follow.
    windows->GetWindowSystem()->SetSize(window, NuSize{20, 20});
    NuWin32Screen::Pump();
    EXPECT_EQ(Rect().right - Rect().left, 150);
    EXPECT_EQ(Rect().bottom - Rect().top, 60);
    EXPECT_EQ(window.GetWidth(), 150);
}
