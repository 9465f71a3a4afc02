// The Win32 window system under Wine: class, styles, information, the
// framework's own maximise, and the foreground window.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_mswindows.h"
#include "ui/window/windows.h"

namespace {

// NuSetWindows publishes the object globally, so the destructor withdraws the pointer before
// deleting the object; in the other order the global would for a moment point at freed memory.
class Win32WindowSystem : public ::testing::Test {
protected:
    Win32WindowSystem() : windows(new NuWindows(nullptr)) { NuSetWindows(windows.get()); }
    ~Win32WindowSystem() override {
        NuSetWindows(nullptr);
        windows.reset();
    }
    NuWindowSystemMSWindows& System() { return *dynamic_cast<NuWindowSystemMSWindows*>(windows->GetWindowSystem()); }

    std::unique_ptr<NuWindows> windows;
};

// The zeroed buffer gives an empty string when GetClassNameW fails, which the size check in the
// test then catches.
std::wstring ClassOf(HWND hwnd) {
    wchar_t name[256] = {};
    GetClassNameW(hwnd, name, 256);
    return name;
}

TEST_F(Win32WindowSystem, NamesItselfAndItsClassAfterItsAddress) {
    NuWindowSystemInfo info;
    System().GetInfo(info);
    EXPECT_EQ(info.number, 0u);
    EXPECT_EQ(info.name, NuString("Win32 native window-system"));
    EXPECT_EQ(System().GetCapabilities(), 3u);

    void* frame = NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false);
    NuWindow root;
    NuWindow::Create(root, nullptr, NuString("editor"), 0, 0, 0, 100, 80);
    root.GetOwnWindow()->Open();
    HWND hwnd = static_cast<HWND>(root.GetOwnWindow()->GetNativeHandle());
    const std::wstring name = ClassOf(hwnd);
    // Eight letters of NuWindow and sixteen upper-case hexadecimal digits, the width of a 64-bit
    // address: 8 + 16 = 24.
    ASSERT_EQ(name.size(), 24u);
    EXPECT_EQ(name.substr(0, 8), L"NuWindow");
    for (size_t i = 8; i < name.size(); ++i)
        EXPECT_TRUE((name[i] >= L'0' && name[i] <= L'9') || (name[i] >= L'A' && name[i] <= L'F')) << i;
    std::wstring own;
    for (int32_t i = 0; i < System().GetClassName().GetLength(); ++i)
        own += static_cast<wchar_t>(System().GetClassName().GetChar(i));
    EXPECT_EQ(name, own) << "the class of this window system";

    // A top-most tool popup, embedded into the host's window and detached.
    const auto style = [hwnd] { return static_cast<uint32_t>(GetWindowLongPtrW(hwnd, GWL_STYLE)) & ~WS_VISIBLE; };
    // WS_VISIBLE is masked out, so being shown or hidden does not matter here. Embedding changes
    // only the top digit, from 0x8 (WS_POPUP) to 0x4 (WS_CHILD); the remaining 0x040B0000 must
    // survive both directions.
    EXPECT_EQ(style(), 0x840B0000u);
    EXPECT_EQ(static_cast<uint32_t>(GetWindowLongPtrW(hwnd, GWL_EXSTYLE)) & 0x88u, 0x88u);
    root.GetOwnWindow()->SetParentHandle(frame, 0);
    EXPECT_EQ(style(), 0x440B0000u);
    EXPECT_EQ(GetParent(hwnd), static_cast<HWND>(frame));
    root.GetOwnWindow()->SetParentHandle(nullptr, 0);
    EXPECT_EQ(style(), 0x840B0000u);
    root.GetOwnWindow()->SetParentHandle(frame, 0);
    // Win32 destroys child windows along with their parent, so the embedded window is hidden
    // before its host frame goes.
    root.GetOwnWindow()->Hide();
    NuNativeWindow::DestroyFrame(frame);
}

TEST_F(Win32WindowSystem, DialogsHaveATaskbarButtonAndEditorsNone) {
    // The editor is a top-most tool window; a dialog is top-most only.
    struct Case {
        const char* caption;
        bool taskbar;
        uint32_t exStyle;
    };
    // The style is compared under the mask 0x88, so 0x8 for the dialog also demands that the
    // tool-window bit 0x80 is absent.
    for (const Case& c : {Case{"editor", false, 0x88u}, Case{"dialog", true, 0x8u}}) {
        SCOPED_TRACE(c.caption);
        NuWindow root;
        NuWindow::Create(root, nullptr, NuString(c.caption), 0, 0, 0, 120, 90);
        NuWindow& window = *root.GetOwnWindow();
        const auto exStyle = [&window] {
            return static_cast<uint32_t>(GetWindowLongPtrW(static_cast<HWND>(window.GetNativeHandle()), GWL_EXSTYLE));
        };
        // The native window is made directly, without Open(), so that the taskbar flag can be
        // chosen here; DestroyNativeWindow pairs with it in each round.
        System().CreateNativeWindow(window, NuString(c.caption), c.taskbar, NuPoint{20, 20}, NuSize{120, 90});
        ASSERT_NE(window.GetNativeHandle(), nullptr);
        EXPECT_EQ(exStyle() & 0x88u, c.exStyle) << std::hex << exStyle();
        System().DestroyNativeWindow(window);
    }
}

TEST_F(Win32WindowSystem, MaximizeTwiceThenRestoreGivesTheExactRectangleBack) {
    NuWindow root;
    NuWindow::Create(root, nullptr, NuString("dialog"), 0, 0, 0, 300, 200);
    root.SetMinClientSize(300, 200);
    root.GetOwnWindow()->Open();
    NuWindow& window = *root.GetOwnWindow();
    System().SetPosition(window, NuPoint{40, 30});
    // Taken after the move, so this is the rectangle Restore has to reproduce.
    NuRect before;
    System().GetWindowRect(before, window);
    System().Maximize(window);
    // The second call meets a window that is already maximised. Were it to save the current
    // rectangle again, Restore would bring back the maximised one and the comparisons below would
    // fail.
    System().Maximize(window);
    EXPECT_TRUE(System().IsMaximized(window));
    System().Restore(window);
    NuRect after;
    System().GetWindowRect(after, window);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
    EXPECT_EQ(after.right, before.right);
    EXPECT_EQ(after.bottom, before.bottom);
    EXPECT_FALSE(System().IsMaximized(window));
    window.Hide();
}

TEST_F(Win32WindowSystem, AForeignWindowInFrontIsNoFrameworkWindow) {
    void* foreign = NuNativeWindow::CreateFrame(NuString("foreign"), 200, 100, true);
    SetForegroundWindow(static_cast<HWND>(foreign));
    // The window in front belongs to this process but not to a NuWindow, so the lookup must give
    // null, and preparing a modal window must find none either.
    EXPECT_EQ(System().GetForegroundControl(), nullptr);
    EXPECT_EQ(NuPrepareModalWindow(), nullptr);
    NuNativeWindow::DestroyFrame(foreign);
}

}  // namespace
