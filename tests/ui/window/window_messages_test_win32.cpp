/*
 * Checks on real Win32 windows how an embedded window resizes its host and how keys, characters
 * and timer messages reach a control. Each test that needs a native window creates a host frame
 * first and skips itself when that throws. NuWindow::Create ties a root control to the window it
 * returns: the tests set the parent handle on that window and open it, then send messages to its
 * native handle and read the results from the root. At the end the window is hidden before the
 * frame around it is destroyed.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <vector>

#include "core/exception.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

class KeyRecorder : public NuWindow {
public:
    bool ProcessEvent(const NuSystemEvent& event) override {
        // Relies on the key and character kinds lying next to each other, from KeyDown to
        // Character. Events outside that range, such as focus, are not recorded or claimed.
        if (event.kind < NuSystemEvent::KeyDown || event.kind > NuSystemEvent::Character)
            return false;
        events.push_back(event);
        return true;
    }
    void OnTimer() override { ++ticks; }
    std::vector<NuSystemEvent> events;
    int ticks = 0;
};

// Measures with borders, in whole pixels of the outer rectangle.
SIZE OuterSize(HWND window) {
    RECT area{};
    GetWindowRect(window, &area);
    return SIZE{area.right - area.left, area.bottom - area.top};
}

}  // namespace

TEST(HostWindowResize, AContainerInsideAnMDIClientIsResizedAlone) {
    HWND frame = nullptr;
    try {
        frame = static_cast<HWND>(NuNativeWindow::CreateFrame(NuString("MDI host"), 900, 700, false));
    } catch (const NuException&) {
        GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    ASSERT_NE(frame, nullptr);
    CLIENTCREATESTRUCT client{};
    HWND mdiClient = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                                     800, 600, frame, nullptr, GetModuleHandleW(nullptr), &client);
    ASSERT_NE(mdiClient, nullptr);
    HWND container = CreateWindowExW(0, L"STATIC", nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 100, 100,
                                     mdiClient, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(container, nullptr);
    // Taken before the resize, so that the checks show the MDI client and the frame around the
    // container unchanged.
    const SIZE frameBefore = OuterSize(frame);
    const SIZE clientBefore = OuterSize(mdiClient);

    NuWindow root;
    root.SetMinClientSize(300, 200);
    NuWindow& window = NuWindow::Create(root, nullptr, NuString(), 0, 0, 0, 1, 1);
    window.SetParentHandle(container, 0);
    window.Open();
    ASSERT_TRUE(NuWindowSystem::ResizeHostWindows(window, 640, 480));

    const SIZE resized = OuterSize(container);
    // The bordered container ends up one pixel larger in each direction than the 640 x 480 asked
    // for.
    EXPECT_EQ(resized.cx, 641);
    EXPECT_EQ(resized.cy, 481);
    EXPECT_EQ(OuterSize(mdiClient).cx, clientBefore.cx);
    EXPECT_EQ(OuterSize(frame).cx, frameBefore.cx);

    window.Hide();
    // Destroying the frame also destroys its child windows, the MDI client and the container.
    DestroyWindow(frame);
}

TEST(HostWindowResize, AWindowWithoutNativeWindowIsNotResized) {
    NuWindow root;
    // The window is created but not opened, so there is no native handle whose parents could be
    // resized.
    NuWindow& window = NuWindow::Create(root, nullptr, NuString(), 0, 0, 0, 1, 1);
    EXPECT_FALSE(NuWindowSystem::ResizeHostWindows(window, 640, 480));
}

TEST(WindowMessages, KeysCharactersAndTimersReachTheControls) {
    HWND frame = nullptr;
    try {
        frame = static_cast<HWND>(NuNativeWindow::CreateFrame(NuString("Key host"), 400, 300, false));
    } catch (const NuException&) {
        GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    KeyRecorder root;
    NuWindow& window = NuWindow::Create(root, nullptr, NuString(), 0, 0, 0, 1, 1);
    window.SetParentHandle(frame, 0);
    window.Open();
    HWND native = static_cast<HWND>(window.GetNativeHandle());
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(GetParent(native), frame);
    EXPECT_NE(GetWindowLongPtrW(native, GWL_STYLE) & WS_CHILD, 0);

    // Sent messages do not change the keyboard state, so Shift is simulated through the override;
    // -1 takes it off again.
    NuSetKeyStateOverride(NuSystemEvent::kShift);
    SendMessageW(native, WM_KEYDOWN, VK_LEFT, 0);
    // Sent by hand because a key message that is sent directly does not pass through
    // TranslateMessage, which would make the character.
    SendMessageW(native, WM_CHAR, L'a', 0);
    SendMessageW(native, WM_KEYUP, VK_LEFT, 0);
    NuSetKeyStateOverride(-1);
    ASSERT_EQ(root.events.size(), 3u);
    EXPECT_EQ(root.events[0].kind, NuSystemEvent::kKeyDown);
    EXPECT_EQ(root.events[0].key, 37);
    EXPECT_EQ(root.events[0].modifiers, NuSystemEvent::kShift);
    EXPECT_EQ(root.events[1].kind, NuSystemEvent::kCharacter);
    EXPECT_EQ(root.events[1].character, u'a');
    EXPECT_EQ(root.events[2].kind, NuSystemEvent::kKeyUp);

    NuWindowSystem::StartTimer(root, 1000);
    // The timer message is sent at once instead of waiting a second. The identifier 1 is the
    // root's timer; 99 belongs to none.
    SendMessageW(native, WM_TIMER, 1, 0);
    SendMessageW(native, WM_TIMER, 99, 0);
    EXPECT_EQ(root.ticks, 1) << "only the identifier of the control's timer ticks it";

    window.Hide();
    EXPECT_FALSE(IsWindow(native));
    DestroyWindow(frame);
}
