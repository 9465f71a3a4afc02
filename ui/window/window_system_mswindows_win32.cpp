/*
 * Carries out window operations on the HWND that each NuWindow holds as its native handle. Methods
 * that need the handle mostly return early while it is null, and many hold a NuMessageLoopCounter
 * for the length of their Win32 calls. Window and work-area rectangles have inclusive right and
 * bottom edges, so reading a RECT subtracts one and computing a size adds it back. Initialize
 * registers the window class that the destructor unregisters. Get and Peek leave the complete MSG
 * in lastMessage_, where Dispatch looks for it again. Whether a window is maximized is recorded in
 * frames_, not in the native window.
 */
#include "ui/window/window_system_mswindows.h"

#include <windows.h>

#include <cstdio>
#include <map>
#include <vector>

#include "core/exception.h"
#include "core/lock.h"
#include "ui/graphics/alpha_mask.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphics/gdi_win32.h"
#include "ui/graphics/sys_bitmap.h"
#include "ui/input/cursor_win32.h"
#include "ui/window/control.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_descriptor.h"
#include "ui/window/windows.h"

// The window procedure's side (native_window_win32.cpp).
std::vector<char16_t> NuWin32ClassNameFor(const void* object);
void NuWin32RegisterWindowClass(const wchar_t* name, HINSTANCE instance);
void NuWin32UnregisterWindowClass(const wchar_t* name, HINSTANCE instance) noexcept;

// Keyed by the window's address. FrameOf adds an entry on first lookup and DestroyNativeWindow
// removes it. Map nodes do not move, so a Frame pointer stays valid while entries for other
// windows come and go.
struct NuWindowSystemMSWindows::Frames {
    std::map<const NuWindow*, Frame> frames;
};

namespace {

// Null while the window has no native window, which is why callers test it first.
HWND HandleOf(const NuWindow& window) noexcept { return static_cast<HWND>(window.GetNativeHandle()); }

// Copies one 16-bit unit at a time and appends the terminating zero. Empty text therefore gives a
// vector of one element, and data() can be passed to Win32 without a special case.
std::vector<wchar_t> Wide(const NuString& text) {
    std::vector<wchar_t> wide;
    for (int32_t i = 0; i < text.GetLength(); ++i)
        wide.push_back(static_cast<wchar_t>(text.GetChar(i)));
    wide.push_back(0);
    return wide;
}

// Edges are inclusive: {5, 5, 5, 5} is one pixel and not empty, while {0, 0, -1, -1}, which
// GetWindowRect reports on failure, is empty.
bool IsEmpty(const NuRect& rect) noexcept { return rect.right < rect.left || rect.bottom < rect.top; }

}  // namespace

// Registers no class yet; that waits for Initialize. The MSG starts zeroed because Dispatch
// compares against it, possibly before any message was read.
NuWindowSystemMSWindows::NuWindowSystemMSWindows()
    : instance_(GetModuleHandleW(nullptr)), lastMessage_(new MSG{}), frames_(new Frames()) {}

// Works without an owner, so code that uses GetOwner() has to allow for null. Once the delegated
// constructor is done the object counts as built, so the destructor still frees the MSG and the
// frames if Initialize throws.
NuWindowSystemMSWindows::NuWindowSystemMSWindows(Standalone) : NuWindowSystemMSWindows() { Initialize(nullptr); }

NuWindowSystemMSWindows::~NuWindowSystemMSWindows() {
    // The name is empty when Initialize never ran, and then there is no class to take back.
    if (!className_.IsEmpty()) {
        const std::vector<wchar_t> name = Wide(className_);
        NuWin32UnregisterWindowClass(name.data(), static_cast<HINSTANCE>(instance_));
    }
    // The cast gives the pointer its real type back; deleting through void* would be undefined.
    delete static_cast<MSG*>(lastMessage_);
    delete frames_;
}

uint32_t NuWindowSystemMSWindows::GetCapabilities() { return kReportsMouseLeave | kLiveResize; }

void NuWindowSystemMSWindows::GetInfo(NuWindowSystemInfo& info) {
    info.number = 0;
    info.name = NuString("Win32 native window-system");
    info.notice = NuString("Framework windows as native Win32 windows.");
}

void NuWindowSystemMSWindows::Initialize(NuWindows* owner) {
    InitializeCommon(owner);
    // The name is derived from this object and kept, because the destructor has to unregister
    // exactly the name registered here.
    className_ = NuString(NuWin32ClassNameFor(this).data());
    const std::vector<wchar_t> wide = Wide(className_);
    NuWin32RegisterWindowClass(wide.data(), static_cast<HINSTANCE>(instance_));
}

void NuWindowSystemMSWindows::GetWorkArea(NuRect& area, const NuPoint* point) {
    // A given point picks its monitor, or the nearest one when it lies on none. Without a point
    // the primary monitor is used, which is the one that contains 0, 0.
    HMONITOR monitor = point != nullptr ? MonitorFromPoint(POINT{point->x, point->y}, MONITOR_DEFAULTTONEAREST)
                                        : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    // GetMonitorInfoW fails unless cbSize is filled in beforehand.
    info.cbSize = sizeof(info);
    RECT work{};
    if (monitor != nullptr && GetMonitorInfoW(monitor, &info))
        work = info.rcWork;
    else
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // RECT edges are exclusive and NuRect edges inclusive: a work area of 0, 0, 1920, 1040 becomes
    // 0, 0, 1919, 1039.
    area = NuRect{work.left, work.top, work.right - 1, work.bottom - 1};
}

void NuWindowSystemMSWindows::SetInputFlags(bool mouse, bool keyboard) { SetInputFlagBits(mouse, keyboard); }

// Only the taskbar choice is taken from the arguments; title, position and size have no effect
// here. The choice is stored first so that it is in place when Open runs.
void NuWindowSystemMSWindows::CreateNativeWindow(NuWindow& window, const NuString& title, bool taskbar,
                                                 const NuPoint& position, const NuSize& size) {
    (void)title;
    (void)position;
    (void)size;
    window.SetTaskbarButton(taskbar);
    window.Open();
}

// Does nothing for a window without a native window. The Frame goes first, so a native window made
// later for the same object, or for another object at the same address, does not inherit an old
// maximized state.
void NuWindowSystemMSWindows::DestroyNativeWindow(NuWindow& window) {
    if (window.GetNativeHandle() == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    frames_->frames.erase(&window);
    window.Hide();
}

void NuWindowSystemMSWindows::OnWindowLayout(NuWindow& window) { (void)window; }

// With apply false, or before the native window exists, nothing changes. A null parent, or one
// that has no native window itself, makes the desktop the parent.
void NuWindowSystemMSWindows::SetParentWindow(NuWindow& window, NuWindow* parent, bool apply) {
    if (!apply || HandleOf(window) == nullptr)
        return;
    ::SetParent(HandleOf(window), parent != nullptr ? HandleOf(*parent) : nullptr);
}

void NuWindowSystemMSWindows::SetParentHandle(NuWindow& window, void* host) {
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    window.SetParentHandle(host, 0);
}

void* NuWindowSystemMSWindows::GetNativeHandle(NuWindow& window) { return window.GetNativeHandle(); }

intptr_t NuWindowSystemMSWindows::Reserved() { return 0; }

bool NuWindowSystemMSWindows::IsWindowVisible(NuWindow& window) {
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    // The window's own state; a hidden host hides it without changing it.
    return HandleOf(window) != nullptr && (GetWindowLongPtrW(HandleOf(window), GWL_STYLE) & WS_VISIBLE) != 0;
}

void NuWindowSystemMSWindows::SetTitle(NuWindow& window) {
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    // The text has to outlive the SetWindowTextW call, hence the named copy.
    const std::vector<wchar_t> text = Wide(window.GetCaption());
    SetWindowTextW(HandleOf(window), text.data());
}

// Win32 reads the position in screen coordinates for a top-level window and relative to the
// parent's client area for a child. The two zero sizes are ignored because of SWP_NOSIZE.
void NuWindowSystemMSWindows::SetPosition(NuWindow& window, const NuPoint& position) {
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    SetWindowPos(HandleOf(window), nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NuWindowSystemMSWindows::SetSize(NuWindow& window, const NuSize& size) {
    // The native window takes the size the control kept (not below its
    // minimum).
    window.GetControl().SetSize(size.width, size.height);
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    SetWindowPos(HandleOf(window), nullptr, 0, 0, window.GetWidth(), window.GetHeight(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The framework's own position and size are updated even when there is no native window to move.
// The edges are inclusive: {10, 20, 109, 69} asks for 100 by 50.
void NuWindowSystemMSWindows::SetRect(NuWindow& window, const NuRect& rect) {
    window.MoveTo(rect.left, rect.top);
    window.GetControl().SetSize(rect.right - rect.left + 1, rect.bottom - rect.top + 1);
    // Read back rather than computed from rect, because the control may have kept another size
    // than the one asked for.
    const int32_t width = window.GetWidth();
    const int32_t height = window.GetHeight();
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    SetWindowPos(HandleOf(window), nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void NuWindowSystemMSWindows::SetShape(NuWindow& window, const NuAlphaMask* mask) {
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    // A null region removes the shape, so the whole rectangular window shows again.
    if (mask == nullptr) {
        SetWindowRgn(HandleOf(window), nullptr, FALSE);
        return;
    }
    // kShapeThreshold decides which alpha values of the mask belong to the region. If SetWindowRgn
    // fails, the owned mark is left alone and the handle remains with this local object.
    NuWin32Region region = NuWin32Region::FromAlphaMask(*mask, kShapeThreshold);
    // The system owns the region once it is the window's.
    if (SetWindowRgn(HandleOf(window), static_cast<HRGN>(region.GetHandle()), FALSE) != 0)
        region.GetRecord()->owned = 0;
}

void NuWindowSystemMSWindows::GetWindowRect(NuRect& rect, NuWindow& window) {
    // Set in advance, so a missing native window or a failed call yields an empty rectangle: its
    // width is -1 - 0 + 1 = 0. Restore relies on this to recognise a rectangle that was never
    // read.
    rect = NuRect{0, 0, -1, -1};
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    RECT area{};
    if (::GetWindowRect(HandleOf(window), &area))
        rect = NuRect{area.left, area.top, area.right - 1, area.bottom - 1};
}

// Null without a native window, so no entry is made for one. Otherwise the map lookup creates a
// default Frame when none exists, which means that even a query such as IsMaximized can add an
// entry.
NuWindowSystemMSWindows::Frame* NuWindowSystemMSWindows::FrameOf(const NuWindow& window) {
    if (window.GetNativeHandle() == nullptr)
        return nullptr;
    return &frames_->frames[&window];
}

void NuWindowSystemMSWindows::Maximize(NuWindow& window) {
    Frame* frame = FrameOf(window);
    // A second call must stop here, or the maximized rectangle would overwrite the one to go back
    // to.
    if (frame == nullptr || frame->maximized)
        return;
    frame->maximized = true;
    GetWindowRect(frame->restore, window);
    // The centre decides which monitor's work area is filled. A window from x 1800 to 2199 has its
    // centre at 1999, so beside a primary monitor 1920 pixels wide it fills the one on the right.
    const NuPoint centre{(frame->restore.left + frame->restore.right) / 2,
                         (frame->restore.top + frame->restore.bottom) / 2};
    NuRect area;
    GetWorkArea(area, &centre);
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    // Plain resizing to the work area instead of SW_MAXIMIZE: Windows does not regard the window
    // as maximized, so only the Frame knows.
    MoveWindow(HandleOf(window), area.left, area.top, area.right - area.left + 1, area.bottom - area.top + 1, TRUE);
}

void NuWindowSystemMSWindows::Restore(NuWindow& window) {
    Frame* frame = FrameOf(window);
    if (frame == nullptr)
        return;
    // The minimized state is handled first: SW_RESTORE brings the window back by itself, and the
    // kept rectangle is not applied on this path.
    if (IsMinimized(window)) {
        NuMessageLoopCounter counting(GetLoopOwner(), false);
        ShowWindow(HandleOf(window), SW_RESTORE);
        frame->maximized = false;
        return;
    }
    if (!frame->maximized)
        return;
    frame->maximized = false;
    // Empty when Maximize could not read the window's rectangle; there is no place to go back to,
    // so the window stays where it is.
    if (IsEmpty(frame->restore))
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    const NuRect& r = frame->restore;
    // Adding one undoes the inclusive edge: a window from 100 to 500 was kept as 100 to 499 and
    // gets its width of 400 back.
    MoveWindow(HandleOf(window), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, TRUE);
}

void NuWindowSystemMSWindows::Minimize(NuWindow& window) {
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    ShowWindow(HandleOf(window), SW_MINIMIZE);
}

// Answers from the Frame, because IsZoomed would not notice a window enlarged by MoveWindow.
bool NuWindowSystemMSWindows::IsMaximized(NuWindow& window) {
    const Frame* frame = FrameOf(window);
    return frame != nullptr && frame->maximized;
}

bool NuWindowSystemMSWindows::IsMinimized(NuWindow& window) {
    return HandleOf(window) != nullptr && IsIconic(HandleOf(window)) != FALSE;
}

void NuWindowSystemMSWindows::Show(NuWindow& window) {
    HWND hwnd = HandleOf(window);
    if (hwnd == nullptr)
        return;
    // Showing a window from another thread would make the caller wait on the thread that owns it.
    // The request is posted instead, so this returns before the window is visible.
    if (GetCurrentThreadId() != GetUserInterfaceThread()) {
        PostMessageW(hwnd, kNuMessageShowWindow, 0, 0);
        return;
    }
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    ShowWindow(hwnd, SW_SHOWNORMAL);
}

void NuWindowSystemMSWindows::Hide(NuWindow& window) {
    if (HandleOf(window) == nullptr)
        return;
    {
        // The inner scope ends the loop counting before the owner is called.
        NuMessageLoopCounter counting(GetLoopOwner(), false);
        ShowWindow(HandleOf(window), SW_HIDE);
    }
    // Started after ShowWindow has returned, so the 100 ms run from the moment the window is gone.
    // Without an owner there is no block.
    if (NuWindows* owner = GetOwner())
        owner->StartMouseBlock(GetMilliseconds());
}

void NuWindowSystemMSWindows::Activate(NuWindow& window) {
    HWND hwnd = HandleOf(window);
    if (hwnd == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    // Capture is released first, so that mouse input no longer goes to whichever window of this
    // thread held it.
    ReleaseCapture();
    // An embedded window brings its parent handle to the front, while the keyboard focus still
    // goes to the window itself. SetFocus only works for windows attached to the calling thread's
    // message queue.
    HWND front = window.GetParentHandle() != nullptr ? static_cast<HWND>(window.GetParentHandle()) : hwnd;
    SetForegroundWindow(front);
    SetFocus(hwnd);
}

// GetForegroundWindow reports a top-level window, so a listed window embedded as a child is not
// found and the result is null.
NuWindow* NuWindowSystemMSWindows::GetForegroundControl() {
    HWND front = GetForegroundWindow();
    NuWindows* owner = GetOwner();
    if (front == nullptr || owner == nullptr)
        return nullptr;
    // Only windows of this library's list: another library's window or a
    // foreign one is no framework window here.
    for (int32_t i = 0; i < owner->GetWindowCount(); ++i) {
        NuWindow* window = owner->GetWindowAt(i);
        if (window->GetNativeHandle() == front)
            return window;
    }
    return nullptr;
}

// The quit message goes to the queue of the calling thread, so this has to run on the thread whose
// loop is to end.
void NuWindowSystemMSWindows::Quit() { PostQuitMessage(0); }

// Called from the force-execute thread, so it takes the first window's handle from the owner's
// atomic instead of reading the window list. No exception may leave it, as that would end the
// thread.
void NuWindowSystemMSWindows::SendForceExecuteEvents() {
    try {
        NuWindows* owner = GetOwner();
        HWND first = owner != nullptr ? static_cast<HWND>(owner->GetFirstNativeHandle()) : nullptr;
        // A window message is preferred because it reaches its window procedure even from a
        // foreign modal loop, which would drop a thread message. The thread's queue is used only
        // when no handle is known.
        if (first != nullptr)
            PostMessageW(first, kNuMessageRunEvents, 0, 0);
        else
            PostThreadMessageW(GetUserInterfaceThread(), kNuMessageRunEvents, 0, 0);
    } catch (const NuException&) {
    } catch (...) {
        try {
            NuNoOperation(NuSystemExceptionReport("NuWindowSystemMSWindows::SendForceExecuteEvents"));
        } catch (...) {
        }
    }
}

void NuWindowSystemMSWindows::DrawDragFrame(NuWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) {
    (void)window;
    NuWin32DC screen;
    screen.CreateForWindow(nullptr);
    // Four nested rectangles, each one pixel further in on every side. At 0, 0 with a size of 100
    // by 50 they run from 0, 0, 100, 50 to 3, 3, 97, 47.
    for (int32_t i = 0; i < 4; ++i)
        screen.DrawFocusRect(x + i, y + i, x + width - i, y + height - i);
}

void NuWindowSystemMSWindows::Invalidate(NuControl& control, const NuRect& rect, bool now) {
    NuWindow* window = control.GetWindow();
    if (window == nullptr || HandleOf(*window) == nullptr)
        return;
    // This branch ignores rect: the whole control is marked, and the posted message leaves the
    // repaint to the message loop.
    if (!now) {
        window->RequestWholeRepaint(control);
        PostMessageW(HandleOf(*window), kNuMessageRepaintControl, 0, 0);
        return;
    }
    RECT area{rect.left, rect.top, rect.right, rect.bottom};
    // Only adds to the update region, without erasing the background. Painting follows with the
    // next WM_PAINT, or at once through Update.
    InvalidateRect(HandleOf(*window), &area, FALSE);
}

void NuWindowSystemMSWindows::Update(NuControl& control) {
    NuWindow* window = control.GetWindow();
    if (window == nullptr || HandleOf(*window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    // Sends WM_PAINT straight to the window procedure, past the queue, and only if something is
    // invalid. It covers the whole window, not just this control.
    UpdateWindow(HandleOf(*window));
}

NuDrawer* NuWindowSystemMSWindows::GetDrawer(NuWindow& window) { return GetWindowDrawer(window); }

bool NuWindowSystemMSWindows::RenderToBitmap(NuWindow& window, NuBitmap& bitmap) {
    CaptureWindowImage(*this, window, bitmap);
    return true;
}

void NuWindowSystemMSWindows::PaintWindow(NuWindow& window, const NuRect& rect, NuWin32DC& paintDC) {
    // The controls are drawn into the descriptor's back buffer; what follows only copies that
    // image to the screen. Without a descriptor or a bitmap handle nothing is copied.
    NuMSWindowsWindowDescriptor* descriptor = PaintWindowTree(window, rect);
    if (descriptor == nullptr)
        return;
    const NuSysBitmap* section = descriptor->backBuffer.GetSystemBitmap();
    if (section == nullptr || section->GetHandle() == nullptr)
        return;
    // A plain copy of the paint rectangle; the screen shows no alpha.
    NuWin32DC memory;
    memory.CreateCompatible(paintDC);
    memory.SelectSection(*section);
    // Clears paintDC on every way out, including an exception. It is declared after memory and
    // therefore destroyed before it, so the descriptor never points to a device context that is
    // gone.
    struct PaintDCScope {
        NuMSWindowsWindowDescriptor& descriptor;
        ~PaintDCScope() { descriptor.paintDC = nullptr; }
    } scope{*descriptor};
    descriptor->paintDC = &memory;
    paintDC.BitBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, rect.left, rect.top,
                   SRCCOPY);
}

// Switching off needs no handle: ReleaseCapture frees the capture of whichever window of this
// thread holds it, not only of this one.
void NuWindowSystemMSWindows::SetCapture(NuWindow& window, bool on) {
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    if (on) {
        if (HandleOf(window) != nullptr)
            ::SetCapture(HandleOf(window));
    } else {
        ReleaseCapture();
    }
}

void NuWindowSystemMSWindows::SetCursor(NuWindow* window, NuCursor* cursor, int32_t kind) {
    (void)window;
    (void)kind;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    // A null cursor leaves the current one showing.
    if (cursor != nullptr)
        ::SetCursor(static_cast<HCURSOR>(NuWin32Cursor::Of(*cursor).GetHandle()));
}

void NuWindowSystemMSWindows::GetCursorScreenPos(NuPoint& point) {
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    POINT p{};
    ::GetCursorPos(&p);
    point = NuPoint{p.x, p.y};
}

void NuWindowSystemMSWindows::GetCursorPos(NuWindow& window, NuPoint& point) {
    // Set first, so the caller gets a default point when there is no native window or a call
    // fails.
    point = NuPoint{};
    if (HandleOf(window) == nullptr)
        return;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    POINT p{};
    if (::GetCursorPos(&p) && ScreenToClient(HandleOf(window), &p))
        point = NuPoint{p.x, p.y};
}

// The point is in client coordinates and is converted to the screen. The result only tells whether
// there was a native window.
bool NuWindowSystemMSWindows::SetCursorPos(NuWindow& window, const NuPoint& point) {
    if (HandleOf(window) == nullptr)
        return false;
    NuMessageLoopCounter counting(GetLoopOwner(), false);
    POINT p{point.x, point.y};
    ClientToScreen(HandleOf(window), &p);
    ::SetCursorPos(p.x, p.y);
    return true;
}

// Windows ends the tracking once it has posted WM_MOUSELEAVE, so it must be requested again each
// time the mouse comes back. Passing false cancels nothing.
void NuWindowSystemMSWindows::TrackMouseLeave(NuWindow& window, bool on) {
    if (!on || HandleOf(window) == nullptr)
        return;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = HandleOf(window);
    TrackMouseEvent(&track);
}

void NuWindowSystemMSWindows::GetMouseKeyState(uint8_t& state) { state = NuGetCurrentKeyState(); }

// An interval of zero or less stops the timer. The test also protects the cast: -1 as an unsigned
// value would be about 49 days.
void NuWindowSystemMSWindows::SetTimer(NuControl& control, int32_t interval) {
    NuWindow* window = control.GetWindow();
    if (window == nullptr)
        return;
    // The window's own id registry: a timer id is never an address.
    if (interval < 1)
        window->StopTimer(control);
    else
        window->StartTimer(control, static_cast<uint32_t>(interval));
}

int32_t NuWindowSystemMSWindows::Get(NuQueuedMessage& message) {
    MSG* msg = static_cast<MSG*>(lastMessage_);
    const BOOL result = GetMessageW(msg, nullptr, 0, 0);
    message = NuQueuedMessage{msg->hwnd, msg->message, msg->wParam, msg->lParam};
    // Reduces the result to -1 for a failure, 0 for WM_QUIT and 1 for any other message. After -1
    // the message holds nothing newly read.
    return result == -1 ? -1 : (result == 0 ? 0 : 1);
}

bool NuWindowSystemMSWindows::Peek(NuQueuedMessage& message) {
    MSG* msg = static_cast<MSG*>(lastMessage_);
    if (!PeekMessageW(msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    message = NuQueuedMessage{msg->hwnd, msg->message, msg->wParam, msg->lParam};
    // Unlike Get, this returns true for WM_QUIT, so the caller has to recognise it by the message
    // number.
    if (msg->message == WM_QUIT)
        message.window = nullptr;
    return true;
}

void NuWindowSystemMSWindows::Dispatch(const NuQueuedMessage& message) {
    MSG* msg = static_cast<MSG*>(lastMessage_);
    // Works on a copy, because a window procedure may run a nested loop whose Get or Peek
    // overwrites lastMessage_ during the dispatch.
    MSG copy = *msg;
    // When the message is the one read last, the full MSG with its time and cursor position is
    // dispatched. Any other message is rebuilt from its four fields, with time and position zero.
    if (copy.hwnd != message.window || copy.message != message.message || copy.wParam != message.wParam ||
        copy.lParam != message.lParam) {
        copy = MSG{};
        copy.hwnd = static_cast<HWND>(message.window);
        copy.message = message.message;
        copy.wParam = message.wParam;
        copy.lParam = message.lParam;
    }
    // Thread messages have no window and end here; a loop that wants to act on them must do so
    // before calling Dispatch.
    if (copy.hwnd == nullptr)
        return;
    TranslateMessage(&copy);
    DispatchMessageW(&copy);
}

void NuWindowSystemMSWindows::PostQuit(int32_t exitCode) { PostQuitMessage(exitCode); }

// With a null window the message goes to the user-interface thread's queue, where it is read with
// a null window and Dispatch passes over it.
void NuWindowSystemMSWindows::Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    if (window != nullptr)
        PostMessageW(static_cast<HWND>(window), message, wParam, lParam);
    else
        PostThreadMessageW(GetUserInterfaceThread(), message, wParam, lParam);
}
