// The Win32 forms of the window system's platform services.
#include "ui/window/window_system.h"

#include <windows.h>

#include <vector>

#include "core/event_processor.h"
#include "core/scoped_lock.h"
#include "ui/window/window.h"
#include "ui/window/window_system_mswindows.h"

namespace {

// Live framework windows of this library.
struct WindowList {
    // Guards windows; additions, removals and the count each take it.
    NuLock lock;
    std::vector<HWND> windows;
};

// Built on the first call, which the language makes safe against two threads arriving together.
WindowList& GetWindowList() {
    static WindowList list;
    return list;
}

// Compares by code unit without regard to the user's locale. The -1 lengths mean zero-terminated
// text, and a failed comparison counts as different.
bool SameTextNoCase(const wchar_t* a, const wchar_t* b) noexcept {
    return CompareStringOrdinal(a, -1, b, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

void NuWin32WindowCreated(HWND window) {
    WindowList& list = GetWindowList();
    NuScopedLock hold(list.lock, kNuWaitForever);
    list.windows.push_back(window);
}

void NuWin32WindowDestroyed(HWND window) noexcept {
    WindowList& list = GetWindowList();
    list.lock.Lock(kNuWaitForever);
    // Removes at most one entry; a handle that is not listed changes nothing.
    for (auto it = list.windows.begin(); it != list.windows.end(); ++it) {
        if (*it == window) {
            list.windows.erase(it);
            break;
        }
    }
    list.lock.Unlock();
}

NuWindowSystem* NuCreatePlatformWindowSystem() { return new NuWindowSystemMSWindows(); }

NuRect NuSystemWorkArea(NuWindow* window) {
    HMONITOR monitor = nullptr;
    HWND hwnd = nullptr;
    // The window's own handle comes first, then its parent's, so a window not yet opened still
    // gets its host's monitor. With neither, the primary monitor is used.
    if (window != nullptr)
        hwnd = static_cast<HWND>(window->GetNativeHandle() != nullptr ? window->GetNativeHandle()
                                                                       : window->GetParentHandle());
    if (hwnd != nullptr)
        monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY);
    else
        monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    RECT area{};
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info))
        area = info.rcWork;
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    return NuRect{area.left, area.top, area.right - 1, area.bottom - 1};
}

// GetKeyState sets the high bit while a key is down and reflects the input messages this thread
// has already taken, not the hardware at this instant. The left button with Shift gives 0x01 |
// 0x40 = 0x41.
uint8_t NuSystemKeyState() {
    uint8_t state = 0;
    if (GetKeyState(VK_LBUTTON) & 0x8000)
        state |= 0x01;
    if (GetKeyState(VK_MBUTTON) & 0x8000)
        state |= 0x02;
    if (GetKeyState(VK_RBUTTON) & 0x8000)
        state |= 0x04;
    if (GetKeyState(VK_CONTROL) & 0x8000)
        state |= 0x10;
    if (GetKeyState(VK_MENU) & 0x8000)
        state |= 0x20;
    if (GetKeyState(VK_SHIFT) & 0x8000)
        state |= 0x40;
    return state;
}

int32_t NuPlatformPumpMessages() {
    // With a window system installed its bounded pump takes the messages.
    if (NuWindowSystem::GetInstalled() != nullptr)
        return 0;
    int32_t handled = 0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The quit message was just removed from the queue, so it is posted again with its
            // exit code for the outer loop. The loop must then end, or it would take the same
            // message again.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ++handled;
    }
    return handled;
}

// Walks up from the parent window, resizing each host window by the size it had beyond its child.
// Returns false only when the window has no native window.
bool NuWindowSystem::ResizeHostWindows(NuWindow& window, int32_t width, int32_t height) {
    NuMessageLoopCounter counting(GetMessageLoopOwner(), false);
    HWND own = static_cast<HWND>(window.GetNativeHandle());
    if (own == nullptr)
        return false;
    constexpr UINT kSizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
    HWND w = GetParent(own);
    // A total surplus of exactly two fixed frames marks the host's outer frame and ends the climb.
    // With a frame of 3 and a width of 400, a parent of 400 inside a 406 window is set to 401, dx
    // becomes 6, and the outer window is set to 407 after the loop.
    const int32_t frame = 2 * GetSystemMetrics(SM_CYFIXEDFRAME);
    int32_t dx = 0;
    int32_t dy = 0;
    if (frame != 0) {
        do {
            if (w == nullptr)
                return true;
            // Without a further parent, w is the top-level window and gets its size after the
            // loop. The same holds for an MDI child, whose MDIClient parent must keep its own
            // size.
            HWND p = GetParent(w);
            if (p == nullptr)
                break;
            wchar_t className[1025] = {};
            GetClassNameW(p, className, 1025);
            if (SameTextNoCase(className, L"MDIClient"))
                break;
            // Both rectangles are read before w is resized, since the surplus has to come from the
            // old sizes.
            RECT rw{};
            RECT rp{};
            ::GetWindowRect(w, &rw);
            ::GetWindowRect(p, &rp);
            SetWindowPos(w, nullptr, 0, 0, width + dx + 1, height + dy + 1, kSizeOnly);
            dx += (rp.right - rp.left) - (rw.right - rw.left);
            dy += (rp.bottom - rp.top) - (rw.bottom - rw.top);
            // A parent this much larger holds more than the window, so it and everything above it
            // are left alone.
            if (dx > 80 || dy > 80)
                return true;
            // A parent smaller than its child must not shrink the size passed further up.
            if (dx < 0)
                dx = 0;
            if (dy < 0)
                dy = 0;
            w = p;
        } while (dx != frame);
    }
    if (w != nullptr)
        SetWindowPos(w, nullptr, 0, 0, width + dx + 1, height + dy + 1, kSizeOnly);
    return true;
}

int32_t NuWindowSystem::GetNativeWindowCount() noexcept {
    WindowList& list = GetWindowList();
    list.lock.Lock(kNuWaitForever);
    const int32_t count = static_cast<int32_t>(list.windows.size());
    list.lock.Unlock();
    return count;
}
