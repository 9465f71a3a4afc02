// Framework windows as Win32 windows: a child window of the host's window
// (or a top-level popup) whose messages the shared translation turns into
// framework events.
#include "ui/window/native_window.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "ui/graphics/gdi_win32.h"
#include "ui/window/window.h"
#include "ui/window/window_procedure.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_mswindows.h"

void NuWin32RegisterWindowClass(const wchar_t* name, HINSTANCE instance);
std::vector<char16_t> NuWin32ClassNameFor(const void* object);

// The window list's side (window_system_win32.cpp).
void NuWin32WindowCreated(HWND window);
void NuWin32WindowDestroyed(HWND window) noexcept;

namespace {

const wchar_t kFrameClass[] = L"NuFrameworkHostFrame";

// Class style: vertical and horizontal redraw, double-clicks, parent DC.
constexpr UINT kClassStyle = 0x8B;

HINSTANCE ThisModule() noexcept {
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&ThisModule), &module);
    return module;
}

NuWindowSystemMSWindows& PaintingSystem();

class Win32MessagePlatform : public NuWindowMessagePlatform {
public:
    bool Paint(NuWindow& window) override {
        HWND hwnd = static_cast<HWND>(window.GetNativeHandle());
        if (hwnd == nullptr || !GetUpdateRect(hwnd, nullptr, FALSE))
            return false;
        // Painting always ends, also when drawing throws: a paint left open
        // would make the system send WM_PAINT for ever.
        struct Painting {
            explicit Painting(HWND target) noexcept : hwnd(target) { BeginPaint(hwnd, &paint); }
            ~Painting() { EndPaint(hwnd, &paint); }
            HWND hwnd;
            PAINTSTRUCT paint{};
        } painting(hwnd);
        if (painting.paint.hdc == nullptr)
            return true;
        NuWin32DC target(painting.paint.hdc, false);
        const RECT& area = painting.paint.rcPaint;
        PaintingSystem().PaintWindow(window, NuRect{area.left, area.top, area.right, area.bottom}, target);
        return true;
    }
    void InvalidateAgain(NuWindow& window) override {
        if (HWND hwnd = static_cast<HWND>(window.GetNativeHandle()))
            ::InvalidateRect(hwnd, nullptr, FALSE);
    }
    void ShowNative(NuWindow& window, bool show) override {
        if (HWND hwnd = static_cast<HWND>(window.GetNativeHandle()))
            ShowWindow(hwnd, show ? SW_SHOWNORMAL : SW_HIDE);
    }
    void Post(NuWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam) override {
        if (HWND hwnd = static_cast<HWND>(window.GetNativeHandle()))
            PostMessageW(hwnd, message, wParam, lParam);
    }
    void TakeDroppedFiles(uintptr_t drop, NuArray<NuString>& names) override {
        HDROP handle = reinterpret_cast<HDROP>(drop);
        const UINT count = DragQueryFileW(handle, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < count; ++i) {
            wchar_t name[1025] = {};
            if (DragQueryFileW(handle, i, name, 1025) == 0)
                break;
            NuString text;
            for (int32_t j = 0; name[j] != 0 && j < 1024; ++j)
                text += NuString(static_cast<char16_t>(name[j]));
            names.Append(text);
        }
        DragFinish(handle);
    }
    NuString GetTextUnderMouse() override {
        POINT point{};
        NuString text;
        if (!::GetCursorPos(&point))
            return text;
        HWND under = WindowFromPoint(point);
        wchar_t buffer[257] = {};
        if (under != nullptr && GetWindowTextW(under, buffer, 257) > 0)
            for (int32_t j = 0; buffer[j] != 0; ++j)
                text += NuString(static_cast<char16_t>(buffer[j]));
        return text;
    }
};

// Windows made while no holder is installed (programs and tests that open
// windows on their own) are served by a window system of this library that
// no holder owns.
NuWindowSystemMSWindows& StandaloneSystem() {
    static NuWindowSystemMSWindows system{NuWindowSystemMSWindows::Standalone{}};
    return system;
}

// The installed Win32 window system paints; without one, this library's own.
NuWindowSystemMSWindows& PaintingSystem() {
    if (auto* installed = dynamic_cast<NuWindowSystemMSWindows*>(NuWindowSystem::GetInstalled()))
        return *installed;
    return StandaloneSystem();
}

// Every message of a framework window goes through the shared translation
// of the installed window system; what it leaves reaches the default
// procedure.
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
    NuWindowSystem* system = NuWindowSystem::GetInstalled();
    if (system == nullptr)
        system = &StandaloneSystem();
    bool useDefault = true;
    const LRESULT result = NuGuardBoundary("NuWindowProc (messages)", LRESULT(0), [&]() {
        Win32MessagePlatform platform;
        const NuWindowMessageAnswer answer = NuHandleWindowMessage(*system, platform, *owner, message, wParam, lParam);
        useDefault = answer.useDefault;
        return LRESULT(answer.result);
    });
    return useDefault ? DefWindowProcW(hwnd, message, wParam, lParam) : result;
}

void RegisterFrameClass() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(ThisModule(), kFrameClass, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = ThisModule();
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = kFrameClass;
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

// The embedded or detached style; the visible and disabled states stay.
LONG_PTR ChildStyle(LONG_PTR style, bool child) noexcept {
    const LONG_PTR kept = style & static_cast<LONG_PTR>(WS_VISIBLE | WS_DISABLED);
    return kept | static_cast<LONG_PTR>(child ? NuWindowSystemMSWindows::kChildStyle
                                              : NuWindowSystemMSWindows::kPopupStyle);
}

}  // namespace

// "NuWindow" and the address in 16 upper-case hexadecimal digits,
// zero-padded; terminated.
std::vector<char16_t> NuWin32ClassNameFor(const void* object) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::vector<char16_t> name = {u'N', u'u', u'W', u'i', u'n', u'd', u'o', u'w'};
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    for (int shift = 60; shift >= 0; shift -= 4)
        name.push_back(static_cast<char16_t>(kDigits[(address >> shift) & 0xF]));
    name.push_back(0);
    return name;
}

void NuWin32RegisterWindowClass(const wchar_t* name, HINSTANCE instance) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = kClassStyle;
    windowClass.lpfnWndProc = &WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = name;
    // Not checked: a failure shows when the first window cannot be made.
    RegisterClassExW(&windowClass);
}

void NuWin32UnregisterWindowClass(const wchar_t* name, HINSTANCE instance) noexcept {
    UnregisterClassW(name, instance);
}

const wchar_t* NuWin32WindowClassName() {
    auto* system = dynamic_cast<NuWindowSystemMSWindows*>(NuWindowSystem::GetInstalled());
    if (system == nullptr)
        system = &StandaloneSystem();
    static thread_local wchar_t name[32];
    const NuString& text = system->GetClassName();
    int32_t i = 0;
    for (; i < text.GetLength() && i < 31; ++i)
        name[i] = static_cast<wchar_t>(text.GetChar(i));
    name[i] = 0;
    return name;
}

namespace NuNativeWindow {

void* Create(NuWindow& owner, void* parent, const NuString& caption, int32_t x, int32_t y, int32_t width,
             int32_t height) {
    const DWORD style = parent != nullptr ? NuWindowSystemMSWindows::kChildStyle : NuWindowSystemMSWindows::kPopupStyle;
    const std::vector<wchar_t> title = WideText(caption);
    const DWORD exStyle =
        owner.HasTaskbarButton() ? NuWindowSystemMSWindows::kDialogExStyle : NuWindowSystemMSWindows::kEditorExStyle;
    HWND hwnd = CreateWindowExW(exStyle, NuWin32WindowClassName(), title.data(), style,
                                x, y, width, height, static_cast<HWND>(parent), nullptr, GetModuleHandleW(nullptr),
                                &owner);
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
    RegisterFrameClass();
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
