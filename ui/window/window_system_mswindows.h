#pragma once

#include "ui/window/message_loops.h"
#include "ui/window/window_system.h"

class NuWin32DC;

// The Win32 window system of the product: the framework's window class
// ("NuWindow" and this object's address, so that every loaded library has
// its own), one Win32 window per framework window, embedded into the host's
// window and detached again, and the loops over the thread's queue.
class NuWindowSystemMSWindows : public NuQueuedWindowSystem {
public:
    // Window styles: a detached popup and a window embedded in a host's.
    static constexpr uint32_t kPopupStyle = 0x840B0000u;
    static constexpr uint32_t kChildStyle = 0x440B0000u;
    // Extended styles: top-most, and without a taskbar button.
    static constexpr uint32_t kDialogExStyle = 0x8u;
    static constexpr uint32_t kEditorExStyle = 0x88u;

    NuWindowSystemMSWindows();
    // A window system that no holder owns, initialised at once: it serves
    // windows opened while no holder is installed.
    struct Standalone {};
    explicit NuWindowSystemMSWindows(Standalone);
    // Unregisters the window class.
    ~NuWindowSystemMSWindows() override;

    uint32_t GetCapabilities() override;
    void GetInfo(NuWindowSystemInfo& info) override;
    void Initialize(NuWindows* owner) override;
    void GetWorkArea(NuRect& area, const NuPoint* point) override;
    void SetInputFlags(bool mouse, bool keyboard) override;
    void CreateNativeWindow(NuWindow& window, const NuString& title, bool taskbar, const NuPoint& position,
                            const NuSize& size) override;
    void DestroyNativeWindow(NuWindow& window) override;
    void OnWindowLayout(NuWindow& window) override;
    void SetParentWindow(NuWindow& window, NuWindow* parent, bool apply) override;
    void SetParentHandle(NuWindow& window, void* host) override;
    void* GetNativeHandle(NuWindow& window) override;
    intptr_t Reserved() override;
    bool IsWindowVisible(NuWindow& window) override;
    void SetTitle(NuWindow& window) override;
    void SetPosition(NuWindow& window, const NuPoint& position) override;
    void SetSize(NuWindow& window, const NuSize& size) override;
    void SetRect(NuWindow& window, const NuRect& rect) override;
    void SetShape(NuWindow& window, const NuAlphaMask* mask) override;
    void GetWindowRect(NuRect& rect, NuWindow& window) override;
    void Maximize(NuWindow& window) override;
    void Restore(NuWindow& window) override;
    void Minimize(NuWindow& window) override;
    bool IsMaximized(NuWindow& window) override;
    bool IsMinimized(NuWindow& window) override;
    void Show(NuWindow& window) override;
    void Hide(NuWindow& window) override;
    void Activate(NuWindow& window) override;
    NuWindow* GetForegroundControl() override;
    void Quit() override;
    void SendForceExecuteEvents() override;
    void DrawDragFrame(NuWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Invalidate(NuControl& control, const NuRect& rect, bool now) override;
    void Update(NuControl& control) override;
    NuDrawer* GetDrawer(NuWindow& window) override;
    bool RenderToBitmap(NuWindow& window, NuBitmap& bitmap) override;
    void SetCapture(NuWindow& window, bool on) override;
    void SetCursor(NuWindow* window, NuCursor* cursor, int32_t kind) override;
    void GetCursorScreenPos(NuPoint& point) override;
    void GetCursorPos(NuWindow& window, NuPoint& point) override;
    bool SetCursorPos(NuWindow& window, const NuPoint& point) override;
    void TrackMouseLeave(NuWindow& window, bool on) override;
    void GetMouseKeyState(uint8_t& state) override;
    void SetTimer(NuControl& control, int32_t interval) override;

    int32_t Get(NuQueuedMessage& message) override;
    bool Peek(NuQueuedMessage& message) override;
    void Dispatch(const NuQueuedMessage& message) override;
    void PostQuit(int32_t exitCode) override;
    void Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

    // WM_PAINT: the tree into the window's back buffer, then the paint
    // rectangle (right and bottom exclusive) copied to the window.
    void PaintWindow(NuWindow& window, const NuRect& rect, NuWin32DC& paintDC);

    // "NuWindow" and 16 upper-case hexadecimal digits.
    const NuString& GetClassName() const noexcept { return className_; }

private:
    struct Frame {
        NuRect restore{0, 0, -1, -1};
        bool maximized = false;
    };
    Frame* FrameOf(const NuWindow& window);

    void* instance_ = nullptr;
    NuString className_;
    // The last message taken, dispatched whole.
    void* lastMessage_ = nullptr;
    struct Frames;
    Frames* frames_ = nullptr;
};

// The class name of the installed Win32 window system, or of this
// library's own class while none is installed (native_window_win32.cpp).
const wchar_t* NuWin32WindowClassName();
