#pragma once

#include <cstdint>

#include "core/message_loop_counter.h"
#include "core/object.h"
#include "core/string.h"
#include "ui/graphics/geometry.h"

class NuAlphaMask;
class NuBitmap;
class NuControl;
class NuCursor;
class NuDrawer;
class NuMSWindowsWindowDescriptor;
class NuWindow;
class NuWindows;

// What GetInfo tells about a window system.
struct NuWindowSystemInfo {
    uint32_t number = 0;
    NuString name;
    NuString notice;
};

// The framework window messages.
constexpr uint32_t kNuMessageEndModal = 1024;      // lParam: the window
constexpr uint32_t kNuMessageRunEvents = 1025;
constexpr uint32_t kNuMessageRepaintControl = 1026;
constexpr uint32_t kNuMessageShowWindow = 1027;
constexpr uint32_t kNuMessageHideWindow = 1028;

// The interface through which windows, controls and dialogs reach the
// platform: one virtual operation per native window operation, in this
// order. A window is a top-level NuWindow; a control stands for its
// top-level window where a native window is needed. Operations on a window
// without a native window do nothing and answer null, false or an empty
// rectangle.
//
// The static helpers at the end are what host adapters and programs call;
// they reach the window system of the global NuWindows.
class NuWindowSystem : public NuObject {
public:
    // Capability bits: the system reports the mouse leaving a window; windows
    // move and resize live (no drag frame).
    static constexpr uint32_t kReportsMouseLeave = 0x1;
    static constexpr uint32_t kLiveResize = 0x2;
    // Input flag bits.
    static constexpr uint32_t kMouseInput = 0x1;
    static constexpr uint32_t kKeyboardInput = 0x2;
    // A window shape keeps the mask pixels of at least this coverage.
    static constexpr uint8_t kShapeThreshold = 100;

    NuWindowSystem() = default;
    ~NuWindowSystem() override;  // 0
    NuWindowSystem(const NuWindowSystem&) = delete;
    NuWindowSystem& operator=(const NuWindowSystem&) = delete;

    virtual uint32_t GetCapabilities() = 0;                                  // 1
    virtual void GetInfo(NuWindowSystemInfo& info) = 0;                      // 2
    virtual void Initialize(NuWindows* owner) = 0;                           // 3
    // Inclusive; point null: the primary monitor.
    virtual void GetWorkArea(NuRect& area, const NuPoint* point) = 0;        // 4
    virtual void SetInputFlags(bool mouse, bool keyboard) = 0;               // 5
    virtual void CreateNativeWindow(NuWindow& window, const NuString& title, bool taskbar, const NuPoint& position,
                                    const NuSize& size) = 0;                 // 6
    virtual void DestroyNativeWindow(NuWindow& window) = 0;                  // 7
    // After every window layout.
    virtual void OnWindowLayout(NuWindow& window) = 0;                       // 8
    virtual void SetParentWindow(NuWindow& window, NuWindow* parent, bool apply) = 0;  // 9
    virtual void SetParentHandle(NuWindow& window, void* host) = 0;          // 10
    virtual void* GetNativeHandle(NuWindow& window) = 0;                     // 11
    virtual intptr_t Reserved() = 0;                                         // 12
    virtual bool IsWindowVisible(NuWindow& window) = 0;                      // 13
    virtual void SetTitle(NuWindow& window) = 0;                             // 14
    virtual void SetPosition(NuWindow& window, const NuPoint& position) = 0; // 15
    virtual void SetSize(NuWindow& window, const NuSize& size) = 0;          // 16
    virtual void SetRect(NuWindow& window, const NuRect& rect) = 0;          // 17
    // The window shows only the mask pixels of kShapeThreshold or more; a
    // null mask gives the whole window back.
    virtual void SetShape(NuWindow& window, const NuAlphaMask* mask) = 0;    // 18
    // Screen rectangle, inclusive.
    virtual void GetWindowRect(NuRect& rect, NuWindow& window) = 0;          // 19
    virtual void Maximize(NuWindow& window) = 0;                             // 20
    virtual void Restore(NuWindow& window) = 0;                              // 21
    virtual void Minimize(NuWindow& window) = 0;                             // 22
    virtual bool IsMaximized(NuWindow& window) = 0;                          // 23
    virtual bool IsMinimized(NuWindow& window) = 0;                          // 24
    // Any thread; elsewhere than the user-interface thread it posts 1027.
    virtual void Show(NuWindow& window) = 0;                                 // 25
    virtual void Hide(NuWindow& window) = 0;                                 // 26
    virtual void Activate(NuWindow& window) = 0;                             // 27
    virtual NuWindow* GetForegroundControl() = 0;                            // 28
    // The bounded pump: at most 1024 messages, or until 11 paint, timer or
    // force messages in a row; then the queued events. The count handled.
    virtual int32_t ProcessMessages() = 0;                                   // 29
    // 0 when the quit message ended it.
    virtual int32_t RunModalLoop(NuWindow& window) = 0;                      // 30
    // The first result stands.
    virtual void EndModal(NuWindow& window, int32_t result) = 0;             // 31
    virtual int32_t RunMainLoop() = 0;                                       // 32
    virtual void Quit() = 0;                                                 // 33
    // The force-execute thread's wake-up of the user-interface thread.
    virtual void SendForceExecuteEvents() = 0;                               // 34
    // Inverts a four-pixel dotted frame on the screen (screen coordinates);
    // the same frame drawn again removes it.
    virtual void DrawDragFrame(NuWindow* window, int32_t x, int32_t y, int32_t width, int32_t height) = 0;  // 35
    // rect: right and bottom exclusive, window coordinates. Not now: a
    // whole repaint of the control later (1026).
    virtual void Invalidate(NuControl& control, const NuRect& rect, bool now) = 0;  // 36
    virtual void Update(NuControl& control) = 0;                             // 37
    virtual NuDrawer* GetDrawer(NuWindow& window) = 0;                       // 38
    virtual bool RenderToBitmap(NuWindow& window, NuBitmap& bitmap) = 0;     // 39
    virtual void SetCapture(NuWindow& window, bool on) = 0;                  // 40
    // Makes the cursor the current one; a null cursor changes nothing.
    virtual void SetCursor(NuWindow* window, NuCursor* cursor, int32_t kind) = 0;  // 41
    virtual void GetCursorScreenPos(NuPoint& point) = 0;                     // 42
    virtual void GetCursorPos(NuWindow& window, NuPoint& point) = 0;         // 43
    virtual bool SetCursorPos(NuWindow& window, const NuPoint& point) = 0;   // 44
    virtual void TrackMouseLeave(NuWindow& window, bool on) = 0;             // 45
    virtual void GetMouseKeyState(uint8_t& state) = 0;                       // 46
    // interval < 1 stops the control's timer; one timer per control.
    virtual void SetTimer(NuControl& control, int32_t interval) = 0;         // 47

    // --- Shared by the forms.
    uint32_t GetInputFlags() const noexcept { return inputFlags_; }
    NuWindows* GetOwner() const noexcept { return owner_; }
    uint32_t GetUserInterfaceThread() const noexcept { return userInterfaceThread_; }
    // The message-loop counter's state of this window system.
    NuMessageLoopOwner& GetLoopOwner() noexcept { return loopOwner_; }
    // The loop count, read under the counter lock.
    int32_t GetLoopCount();
    // The millisecond clock of the mouse block: the system's, truncated to
    // 32 bits, unless a test set its own.
    uint32_t GetMilliseconds() const noexcept;
    void SetClockForTest(int64_t now) noexcept { clockOverride_ = now; }
    // The window procedure's paint lock.
    NuLock& GetPaintLock() noexcept { return paintLock_; }

    // --- Static helpers over the global NuWindows' window system.
    // The installed window system; null without a global NuWindows.
    static NuWindowSystem* GetInstalled() noexcept;
    // SetTimer of the installed system; without one the window's own timer
    // record.
    static void StartTimer(NuControl& control, uint32_t milliseconds);
    // The work area of the window's monitor (null: the primary monitor),
    // inclusive.
    static NuRect GetWorkArea(NuWindow* window);
    // Test seam on both platforms: a given area replaces the system's; null
    // returns to the system's.
    static void SetWorkAreaOverride(const NuRect* area) noexcept;
    // The installed system's loop counter state (a library-wide one while
    // none is installed).
    static NuMessageLoopOwner& GetMessageLoopOwner() noexcept;
    // Runs the global event queue on the user-interface thread unless a
    // counted section runs or the queue is being run already further up
    // this thread's stack.
    static void RunQueuedEvents();
    // For programs and tests that own their loop: the installed system's
    // ProcessMessages (without one: the platform's waiting messages and
    // timers, then the queued events).
    static int32_t PumpMessages();
    // Resizes the host's windows that contain the window when the host
    // would not. False when the window has no native window on Win32.
    static bool ResizeHostWindows(NuWindow& window, int32_t width, int32_t height);
    // Live native windows made by this library.
    static int32_t GetNativeWindowCount() noexcept;

    // The window side of a paint, before the copy to the screen: the
    // window's back buffer at the window's size (re-created and wholly
    // marked dirty when the size changed), the clip pass with the paint
    // rectangle (right and bottom exclusive) and the paint of the tree. The
    // descriptor, or null for a window without one or an empty rectangle.
    static NuMSWindowsWindowDescriptor* PaintWindowTree(NuWindow& window, const NuRect& paintRect);
    // The window's descriptor clipped to its whole back buffer (operation 38).
    static NuDrawer* GetWindowDrawer(NuWindow& window) noexcept;
    // Paints the whole window now and copies its back buffer, every pixel
    // made opaque (operation 39).
    static void CaptureWindowImage(NuWindowSystem& system, NuWindow& window, NuBitmap& bitmap);

protected:
    // Bits 0 and 1 set, the owner stored, the calling thread the
    // user-interface thread.
    void InitializeCommon(NuWindows* owner) noexcept;
    void SetInputFlagBits(bool mouse, bool keyboard) noexcept {
        inputFlags_ = (mouse ? kMouseInput : 0u) | (keyboard ? kKeyboardInput : 0u);
    }

private:
    NuWindows* owner_ = nullptr;
    uint32_t userInterfaceThread_ = 0;
    uint32_t inputFlags_ = 0;
    NuMessageLoopOwner loopOwner_;
    NuLock paintLock_;
    int64_t clockOverride_ = -1;
};

// The window system made when NuWindows is given none: the Win32 form on
// Windows, the headless form elsewhere.
NuWindowSystem* NuCreatePlatformWindowSystem();

// Mouse-button and modifier flags of the window system: 1 left, 2 middle,
// 4 right, 16 Ctrl, 32 Alt, 64 Shift.
uint8_t NuGetCurrentKeyState();
// Test seam on both platforms: a non-negative value replaces the system's
// state; -1 returns to it.
void NuSetKeyStateOverride(int32_t state) noexcept;
// The override's state; -1 when none is set.
int32_t NuGetKeyStateOverride() noexcept;
