// Framework windows as Win32 windows: a child window of the host's window
// (or a top-level popup), with timers, keys and the framework's queued
// events run after each message.
#include "ui/window/native_window.h"

#include <windows.h>

#include <vector>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

// The force-execute thread's side (window_system_win32.cpp).
void NuWin32WindowCreated(HWND window);
void NuWin32WindowDestroyed(HWND window) noexcept;
UINT NuWin32RunEventsMessage() noexcept;

namespace {

const wchar_t kWindowClass[] = L"NuFrameworkWindow";
const wchar_t kFrameClass[] = L"NuFrameworkHostFrame";

HINSTANCE ThisModule() noexcept {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

NuWindowEvent KeyEvent(HWND hwnd, int32_t kind) {
    NuWindowEvent event;
    event.kind = kind;
    POINT point{};
    if (GetCursorPos(&point) && ScreenToClient(hwnd, &point)) {
        event.position.x = point.x;
        event.position.y = point.y;
    }
    event.modifiers = NuGetCurrentKeyState();
    return event;
}

LRESULT HandleMessage(NuWindow* owner, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool& handled) {
    handled = true;
    switch (message) {
    case WM_TIMER:
        owner->DeliverTimer(static_cast<uintptr_t>(wParam));
        return 0;
    case WM_KEYDOWN:
    case WM_KEYUP: {
        NuWindowEvent event = KeyEvent(hwnd, message == WM_KEYDOWN ? NuWindowEvent::kKeyDown : NuWindowEvent::kKeyUp);
        event.keyCode = static_cast<uint32_t>(wParam);
        if (owner->ProcessEvent(event))
            return 0;
        break;
    }
    case WM_CHAR: {
        NuWindowEvent event = KeyEvent(hwnd, NuWindowEvent::kCharacter);
        event.character = static_cast<char16_t>(wParam);
        if (owner->ProcessEvent(event))
            return 0;
        break;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    default:
        break;
    }
    handled = false;
    (void)lParam;
    return 0;
}

LRESULT CALLBACK WindowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    auto* owner = reinterpret_cast<NuWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        NuWin32WindowDestroyed(hwnd);
        if (owner != nullptr)
            owner->NativeWindowDestroyed();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (owner == nullptr)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    bool handled = false;
    const LRESULT result = NuGuardBoundary("NuWindowSystem::WindowProcedure", LRESULT(0), [&]() {
        if (message == NuWin32RunEventsMessage()) {
            handled = true;
            return LRESULT(0);
        }
        return HandleMessage(owner, hwnd, message, wParam, lParam, handled);
    });
    // Framework events queued by the message (or by other threads) run
    // once a message of the thread's queue is done; never inside messages
    // sent while the window is being created, moved or destroyed.
    if (message == WM_TIMER || message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR ||
        message == NuWin32RunEventsMessage() || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST))
        NuGuardBoundary("NuWindowSystem::RunQueuedEvents", []() { NuWindowSystem::RunQueuedEvents(); });
    return handled ? result : DefWindowProcW(hwnd, message, wParam, lParam);
}

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(ThisModule(), name, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = name;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        throw NuException(NuTranslate(NuString("Could not register the window class.")), kNuErrorGeneral);
}

std::vector<wchar_t> WideText(const NuString& text) {
    std::vector<wchar_t> wide;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        wide.push_back(static_cast<wchar_t>(text.GetChar(i)));
    wide.push_back(0);
    return wide;
}

LONG_PTR ChildStyle(LONG_PTR style, bool child) noexcept {
    return child ? ((style & ~static_cast<LONG_PTR>(WS_POPUP)) | WS_CHILD)
                 : ((style & ~static_cast<LONG_PTR>(WS_CHILD)) | WS_POPUP);
}

}  // namespace

namespace NuNativeWindow {

void* Create(NuWindow& owner, void* parent, const NuString& caption, int32_t x, int32_t y, int32_t width,
             int32_t height) {
    RegisterWindowClass(kWindowClass, &WindowProcedure);
    const DWORD style = WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (parent != nullptr ? WS_CHILD : WS_POPUP);
    const std::vector<wchar_t> title = WideText(caption);
    HWND hwnd = CreateWindowExW(0, kWindowClass, title.data(), style, x, y, width, height,
                                static_cast<HWND>(parent), nullptr, ThisModule(), &owner);
    if (hwnd == nullptr)
        throw NuException(NuTranslate(NuString("Could not create the window.")), kNuErrorGeneral);
    NuWin32WindowCreated(hwnd);
    return hwnd;
}

void Destroy(void* handle) noexcept {
    HWND hwnd = static_cast<HWND>(handle);
    if (!IsWindow(hwnd))
        return;
    // The owner already let go of the handle: no callback into it.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DestroyWindow(hwnd);
}

void Show(void* handle, bool show) { ShowWindow(static_cast<HWND>(handle), show ? SW_SHOWNA : SW_HIDE); }

void SetParent(void* handle, void* parent) {
    HWND hwnd = static_cast<HWND>(handle);
    SetWindowLongPtrW(hwnd, GWL_STYLE, ChildStyle(GetWindowLongPtrW(hwnd, GWL_STYLE), parent != nullptr));
    ::SetParent(hwnd, static_cast<HWND>(parent));
    if (parent != nullptr)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Resize(void* handle, int32_t width, int32_t height) {
    SetWindowPos(static_cast<HWND>(handle), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Invalidate(void* handle, const NuRect& rect) {
    RECT area{rect.left, rect.top, rect.right, rect.bottom};
    ::InvalidateRect(static_cast<HWND>(handle), &area, FALSE);
}

void StartTimer(void* handle, uintptr_t id, uint32_t milliseconds) {
    SetTimer(static_cast<HWND>(handle), static_cast<UINT_PTR>(id), milliseconds, nullptr);
}

void StopTimer(void* handle, uintptr_t id) noexcept { KillTimer(static_cast<HWND>(handle), static_cast<UINT_PTR>(id)); }

NuPoint GetMousePosition(void* handle) {
    POINT point{};
    if (!GetCursorPos(&point) || !ScreenToClient(static_cast<HWND>(handle), &point))
        return NuPoint{};
    return NuPoint{point.x, point.y};
}

void* GetParent(void* handle) noexcept { return ::GetParent(static_cast<HWND>(handle)); }

bool IsVisible(void* handle) noexcept {
    HWND hwnd = static_cast<HWND>(handle);
    return IsWindow(hwnd) && (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

void GetSize(void* handle, int32_t& width, int32_t& height) noexcept {
    RECT area{};
    if (!GetClientRect(static_cast<HWND>(handle), &area)) {
        width = height = 0;
        return;
    }
    width = area.right - area.left;
    height = area.bottom - area.top;
}

void* CreateFrame(const NuString& caption, int32_t width, int32_t height, bool visible) {
    RegisterWindowClass(kFrameClass, &DefWindowProcW);
    const DWORD style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
    RECT area{0, 0, width, height};
    AdjustWindowRectEx(&area, style, FALSE, 0);
    const std::vector<wchar_t> title = WideText(caption);
    HWND hwnd = CreateWindowExW(0, kFrameClass, title.data(), style, CW_USEDEFAULT, CW_USEDEFAULT,
                                area.right - area.left, area.bottom - area.top, nullptr, nullptr, ThisModule(),
                                nullptr);
    if (hwnd == nullptr)
        throw NuException(NuTranslate(NuString("Could not create the window.")), kNuErrorGeneral);
    if (visible)
        ShowWindow(hwnd, SW_SHOWNA);
    return hwnd;
}

void DestroyFrame(void* handle) noexcept {
    if (IsWindow(static_cast<HWND>(handle)))
        DestroyWindow(static_cast<HWND>(handle));
}

}  // namespace NuNativeWindow
