// Real messages, sent and posted, to a real framework window under the
// Win32 window system: they reach the control tree through the window
// procedure.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>
#include <string>
#include <vector>

#include "ui/input/system_event.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_mswindows.h"
#include "ui/window/windows.h"

namespace {

// Claims every event and keeps it, so a test can look for one kind among the others. The two
// capture overrides count their calls and do nothing else.
class Recorder : public NuWindow {
public:
    bool ProcessEvent(const NuSystemEvent& event) override {
        events.push_back(event);
        return true;
    }
    void LoseMouseCapture() override { ++captureLost; }
    void ReleaseMouseCapture() override { ++mouseLeft; }
    bool OnDropFiles(const NuArray<NuString>& names) override {
        // Holds the names of the latest drop, not of all drops.
        dropped.clear();
        for (const NuString& name : names)
            dropped.push_back(name);
        return true;
    }

    // The events of one kind.
    std::vector<NuSystemEvent> Of(int32_t kind) const {
        std::vector<NuSystemEvent> found;
        for (const NuSystemEvent& event : events)
            if (event.kind == kind)
                found.push_back(event);
        return found;
    }

    std::vector<NuSystemEvent> events;
    std::vector<NuString> dropped;
    int captureLost = 0;
    int mouseLeft = 0;
};

LPARAM Point(int x, int y) { return MAKELPARAM(x, y); }

// A drop as the shell makes it: wide names after the header, each ended,
// and an empty name at the end.
HGLOBAL MakeDrop(const std::vector<std::wstring>& names) {
    // Starts at 1 for the empty name at the end. For the single name C:\c.wav that makes 8 + 1 + 1
    // = 10 units.
    size_t units = 1;
    for (const std::wstring& name : names)
        units += name.size() + 1;
    // GHND fills the memory with zeros. The loop below relies on that: it copies the characters
    // without an end mark and steps over one unit, which is already zero.
    HGLOBAL drop = GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
    // The offset of the first name from the start of the header, not a pointer.
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& name : names) {
        name.copy(text, name.size());
        text += name.size() + 1;
    }
    GlobalUnlock(drop);
    return drop;
}

class Win32WindowProcedure : public ::testing::Test {
protected:
    // The key state is held at 0 so that a key really pressed during the run adds no modifier.
    // When no frame can be made, frame stays null for SetUp to see.
    Win32WindowProcedure() : windows(new NuWindows(nullptr)) {
        NuSetWindows(windows.get());
        NuSetKeyStateOverride(0);
        try {
            frame = NuNativeWindow::CreateFrame(NuString("host"), 800, 600, false);
        } catch (const NuException&) {
            frame = nullptr;
        }
    }
    // The order matters: the roots go while the frame and the framework still exist, then waiting
    // messages are handled, then the frame is destroyed, and the framework goes last.
    ~Win32WindowProcedure() override {
        for (auto& root : roots)
            root.reset();
        NuWindowSystem::PumpMessages();
        if (frame != nullptr)
            NuNativeWindow::DestroyFrame(frame);
        NuSetKeyStateOverride(-1);
        NuSetWindows(nullptr);
        windows.reset();
    }
    // Skipping here keeps the test body from running without a frame.
    void SetUp() override {
        if (frame == nullptr)
            GTEST_SKIP() << "the system makes no windows here (no display)";
    }

    // An embedded window over the whole of a 300 x 200 root.
    HWND Open(Recorder*& root) {
        roots.emplace_back(new Recorder());
        root = roots.back().get();
        NuWindow::Create(*root, nullptr, NuString("editor"), 0, 0, 0, 300, 200);
        root->SetMinClientSize(300, 200);
        root->GetOwnWindow()->SetParentHandle(frame, 0);
        root->GetOwnWindow()->Open();
        return static_cast<HWND>(root->GetOwnWindow()->GetNativeHandle());
    }
    NuWindowSystem& System() { return *windows->GetWindowSystem(); }

    std::unique_ptr<NuWindows> windows;
    void* frame = nullptr;
    std::vector<std::unique_ptr<Recorder>> roots;
};

TEST_F(Win32WindowProcedure, SentAndPostedInputReachesTheRoot) {
    struct Row {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // A posted row goes through the message queue and PumpMessages; the others call the window
        // procedure directly.
        bool post;
        int32_t kind;
        // A negative x means that the row has no position to check, as with keys and characters.
        int32_t x;
        int32_t y;
        uint8_t modifiers;
        int32_t key;
        char16_t character;
    };
    const uint8_t left = NuSystemEvent::kLeftButton;
    // The order of the rows matters, since a release depends on the press before it. The right
    // press at (299, 199) is the last pixel of the 300 x 200 root.
    const Row rows[] = {
        {"left press", WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, Point(10, 20), false, NuSystemEvent::LeftDown, 10, 20,
         static_cast<uint8_t>(left | NuSystemEvent::kShift), 0, 0},
        {"left release, posted", WM_LBUTTONUP, 0, Point(11, 21), true, NuSystemEvent::LeftUp, 11, 21, 0, 0, 0},
        {"right press, posted", WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL, Point(299, 199), true,
         NuSystemEvent::RightDown, 299, 199, NuSystemEvent::kRightButton | NuSystemEvent::kControl, 0, 0},
        // A release reaches the control that saw the press.
        {"middle press", WM_MBUTTONDOWN, MK_MBUTTON, Point(0, 0), false, NuSystemEvent::MiddleDown, 0, 0,
         NuSystemEvent::kMiddleButton, 0, 0},
        {"middle release", WM_MBUTTONUP, 0, Point(0, 0), false, NuSystemEvent::MiddleUp, 0, 0, 0, 0, 0},
        {"move with the left button", WM_MOUSEMOVE, MK_LBUTTON, Point(150, 100), false, NuSystemEvent::MouseMove,
         150, 100, left, 0, 0},
        {"double-click", WM_LBUTTONDBLCLK, MK_LBUTTON, Point(5, 6), false, NuSystemEvent::LeftDoubleClick, 5, 6, left,
         0, 0},
        {"key down, posted", WM_KEYDOWN, VK_LEFT, 0, true, NuSystemEvent::KeyDown, -1, -1, 0, VK_LEFT, 0},
        {"key up", WM_KEYUP, VK_F5, 0, false, NuSystemEvent::KeyUp, -1, -1, 0, VK_F5, 0},
        {"system key down", WM_SYSKEYDOWN, VK_F10, 0, false, NuSystemEvent::KeyDown, -1, -1, 0, VK_F10, 0},
        {"character", WM_CHAR, L'\u00e9', 0, false, NuSystemEvent::Character, -1, -1, 0, 0, u'\u00e9'},
        {"character, posted", WM_CHAR, L'x', 0, true, NuSystemEvent::Character, -1, -1, 0, 0, u'x'},
    };
    Recorder* root = nullptr;
    HWND hwnd = Open(root);
    ASSERT_NE(hwnd, nullptr);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        root->events.clear();
        if (row.post) {
            ASSERT_TRUE(PostMessageW(hwnd, row.message, row.wParam, row.lParam));
            NuWindowSystem::PumpMessages();
        } else {
            SendMessageW(hwnd, row.message, row.wParam, row.lParam);
        }
        // A press also brings the window to the front (focus events).
        const std::vector<NuSystemEvent> got = root->Of(row.kind);
        // Exactly one event of the wanted kind: a message handled twice would fail here, while
        // events of other kinds are ignored.
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].modifiers, row.modifiers);
        if (row.x >= 0) {
            EXPECT_EQ(got[0].x, row.x);
            EXPECT_EQ(got[0].y, row.y);
        }
        EXPECT_EQ(got[0].key, row.key);
        EXPECT_EQ(got[0].character, row.character);
    }

    // The wheel delta, at the cursor's position.
    root->events.clear();
    // The delta is the signed high word of wParam, so -240 goes in as a WORD and must come out
    // negative again.
    SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), Point(0, 0));
    ASSERT_EQ(root->Of(NuSystemEvent::MouseWheel).size(), 1u);
    EXPECT_EQ(root->Of(NuSystemEvent::MouseWheel)[0].value, -240);

    // Without keyboard input keys go to the default procedure unseen.
    System().SetInputFlags(true, false);
    root->events.clear();
    SendMessageW(hwnd, WM_KEYDOWN, VK_LEFT, 0);
    SendMessageW(hwnd, WM_CHAR, L'a', 0);
    EXPECT_TRUE(root->events.empty());
    // Switches keyboard input back on after the check.
    System().SetInputFlags(true, true);
}

TEST_F(Win32WindowProcedure, WindowMessagesAnswerAsTheFrameworkWants) {
    Recorder* root = nullptr;
    HWND hwnd = Open(root);
    ASSERT_NE(hwnd, nullptr);
    // The answer 1 is HTCLIENT, so the system treats the point as part of the client area.
    EXPECT_EQ(SendMessageW(hwnd, WM_NCHITTEST, 0, Point(5, 5)), 1);
    // A nonzero answer says that the background is done, so the system does not erase it.
    EXPECT_EQ(SendMessageW(hwnd, WM_ERASEBKGND, 0, 0), 1);

    // The system's own resize, and a posted size message.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 420, 310, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(root->GetWidth(), 420);
    EXPECT_EQ(root->GetHeight(), 310);
    // The native window is still 420 x 310; the root takes its new size from the numbers in the
    // message.
    ASSERT_TRUE(PostMessageW(hwnd, WM_SIZE, SIZE_RESTORED, Point(330, 250)));
    NuWindowSystem::PumpMessages();
    EXPECT_EQ(root->GetWidth(), 330);
    EXPECT_EQ(root->GetHeight(), 250);

    // Capture taken and lost; the mouse leaving.
    SetCapture(hwnd);
    // Giving the capture up sends WM_CAPTURECHANGED before the call returns, so no pump is needed.
    ReleaseCapture();
    EXPECT_EQ(root->captureLost, 1);
    ASSERT_TRUE(PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0));
    NuWindowSystem::PumpMessages();
    EXPECT_EQ(root->mouseLeft, 1);

    // Forged framework messages find nothing to touch.
    root->events.clear();
    // The lParam is the address of the local pointer variable, which is no control, and 0x1234 in
    // the next message is no timer that was started. Both must pass without an event.
    ASSERT_TRUE(PostMessageW(hwnd, kNuMessageRepaintControl, 0, reinterpret_cast<LPARAM>(&root)));
    ASSERT_TRUE(PostMessageW(hwnd, WM_TIMER, 0x1234, 0));
    NuWindowSystem::PumpMessages();
    EXPECT_TRUE(root->events.empty());
    EXPECT_TRUE(IsWindow(hwnd));

    // Closing a window that no modal loop shows hides it.
    SendMessageW(hwnd, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(root->GetOwnWindow()->GetNativeHandle(), nullptr);
    EXPECT_EQ(windows->GetWindowCount(), 0);
}

TEST_F(Win32WindowProcedure, ClosingAShownWindowEndsItsModalLoop) {
    Recorder* root = nullptr;
    HWND hwnd = Open(root);
    NuWindow& window = *root->GetOwnWindow();
    // Marks the window as shown without running ShowModal, so that a close message ends the loop
    // instead of hiding the window.
    window.SetShownFlag(true);
    // Posted before the loop starts, because RunModalLoop blocks and the test could not send the
    // message afterwards.
    ASSERT_TRUE(PostMessageW(hwnd, WM_CLOSE, 0, 0));
    EXPECT_EQ(System().RunModalLoop(window), 1);
    EXPECT_TRUE(IsWindow(hwnd)) << "the loop's owner decides what a close does";
    window.SetShownFlag(false);
}

TEST_F(Win32WindowProcedure, DroppedFilesReachTheControlUnderTheMouse) {
    Recorder* root = nullptr;
    HWND hwnd = Open(root);
    root->SetAcceptsFiles(true);
    // The target control is found by the mouse position, so the real cursor is put over the root,
    // and the test skips where that has no effect.
    POINT inside{20, 30};
    ClientToScreen(hwnd, &inside);
    SetCursorPos(inside.x, inside.y);
    if (root->GetMousePosition().x != 20)
        GTEST_SKIP() << "the mouse cannot be moved here";
    // The name has 3 + 1500 = 1503 units, more than the 1024 that are kept.
    const std::wstring longName = L"C:\\" + std::wstring(1500, L'n');
    SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\a.wav", L"D:\\b c.png", longName})),
                 0);
    ASSERT_EQ(root->dropped.size(), 3u);
    EXPECT_EQ(root->dropped[0], NuString(u"C:\\a.wav"));
    EXPECT_EQ(root->dropped[1], NuString(u"D:\\b c.png"));
    EXPECT_EQ(root->dropped[2].GetLength(), 1024) << "a name is cut at 1024 units";

    // A drop that nobody takes goes to the default procedure.
    root->SetAcceptsFiles(false);
    root->dropped.clear();
    SendMessageW(hwnd, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({L"C:\\c.wav"})), 0);
    EXPECT_TRUE(root->dropped.empty());
}

TEST_F(Win32WindowProcedure, FocusMovesBetweenTwoFrameworkWindows) {
    Recorder* first = nullptr;
    Recorder* second = nullptr;
    HWND one = Open(first);
    HWND two = Open(second);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);

    SendMessageW(one, WM_SETFOCUS, 0, 0);
    ASSERT_FALSE(first->Of(NuSystemEvent::Focus).empty());
    EXPECT_EQ(first->Of(NuSystemEvent::Focus).back().focusGained, 1);

    first->events.clear();
    // The wParam of WM_KILLFOCUS is the window that gets the focus; it must come back as the
    // framework window behind that handle.
    SendMessageW(one, WM_KILLFOCUS, reinterpret_cast<WPARAM>(two), 0);
    ASSERT_EQ(first->Of(NuSystemEvent::Focus).size(), 1u);
    EXPECT_EQ(first->Of(NuSystemEvent::Focus)[0].focusGained, 0);
    EXPECT_EQ(first->Of(NuSystemEvent::Focus)[0].otherWindow, second->GetOwnWindow());

    // A window that is none of this library's is not named.
    first->events.clear();
    SendMessageW(one, WM_KILLFOCUS, reinterpret_cast<WPARAM>(frame), 0);
    ASSERT_EQ(first->Of(NuSystemEvent::Focus).size(), 1u);
    EXPECT_EQ(first->Of(NuSystemEvent::Focus)[0].otherWindow, nullptr);

    // The system's own focus change.
    first->events.clear();
    second->events.clear();
    // The first call may already bring focus events, so the checks below look at the last event of
    // each window.
    SetFocus(one);
    SetFocus(two);
    ASSERT_FALSE(first->Of(NuSystemEvent::Focus).empty());
    EXPECT_EQ(first->Of(NuSystemEvent::Focus).back().focusGained, 0);
    EXPECT_EQ(first->Of(NuSystemEvent::Focus).back().otherWindow, second->GetOwnWindow());
    ASSERT_FALSE(second->Of(NuSystemEvent::Focus).empty());
    EXPECT_EQ(second->Of(NuSystemEvent::Focus).back().focusGained, 1);
}

TEST_F(Win32WindowProcedure, PressesRightAfterAHideAreDropped) {
    Recorder* root = nullptr;
    Recorder* other = nullptr;
    HWND hwnd = Open(root);
    Open(other);
    // The clock counts milliseconds in 32 bits here and is 16 short of wrapping. At 0x20 that
    // makes 16 + 32 = 48 ms since the hide, which a plain comparison of the two values would get
    // wrong.
    System().SetClockForTest(0xFFFFFFF0ll);
    System().Hide(*other->GetOwnWindow());
    System().SetClockForTest(0x20);  // 48 ms later, across the wrap
    root->events.clear();
    EXPECT_EQ(SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3)), 1);
    // A move in the same interval still arrives; the press before it was answered with 1 but not
    // passed on.
    EXPECT_EQ(SendMessageW(hwnd, WM_MOUSEMOVE, 0, Point(4, 4)), 1);
    EXPECT_TRUE(root->Of(NuSystemEvent::LeftDown).empty());
    EXPECT_EQ(root->Of(NuSystemEvent::MouseMove).size(), 1u);
    // 0x60 is 96, so 16 + 96 = 112 ms have passed and the press goes through.
    System().SetClockForTest(0x60);
    EXPECT_EQ(SendMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(3, 3)), 1);
    EXPECT_EQ(root->Of(NuSystemEvent::LeftDown).size(), 1u);
    // Takes the test clock off again.
    System().SetClockForTest(-1);
}

}  // namespace
