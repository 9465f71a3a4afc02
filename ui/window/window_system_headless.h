#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ui/graphics/bitmap.h"
#include "ui/window/message_loops.h"
#include "ui/window/window_procedure.h"
#include "ui/window/window_system.h"

// The window system without a display: windows are the platform's native
// records (headless ones natively), messages go through a real queue of the
// user-interface thread, paints are counted, and the mouse, its buttons and
// modifiers, the work area and the foreground window are set by tests.
class NuWindowSystemHeadless : public NuQueuedWindowSystem, public NuWindowMessagePlatform {
public:
    NuWindowSystemHeadless();
    ~NuWindowSystemHeadless() override;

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

    // --- The queue (any thread may post; the user-interface thread gets).
    int32_t Get(NuQueuedMessage& message) override;
    bool Peek(NuQueuedMessage& message) override;
    void Dispatch(const NuQueuedMessage& message) override;
    void PostQuit(int32_t exitCode) override;
    void Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    int32_t GetQueuedCount();
    // Throws away every waiting message.
    void Drain();
    // Forgets every window's record, for a harness whose windows are all
    // gone: a hidden window's record otherwise stays until its address is
    // used again.
    void ForgetWindows();

    // The paint of a window: the tree into the window's back buffer, then
    // the paint rectangle (right and bottom exclusive) copied into the
    // window's screen snapshot.
    void PaintWindow(NuWindow& window, const NuRect& rect);
    // What the screen shows of the window: its snapshot, at the window's
    // size since its last paint; null before the first one.
    const NuBitmap* GetScreenSnapshot(const NuWindow& window) const;

    // --- Window-procedure platform.
    bool Paint(NuWindow& window) override;
    void InvalidateAgain(NuWindow& window) override;
    void ShowNative(NuWindow& window, bool show) override;
    void Post(NuWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    void TakeDroppedFiles(uintptr_t drop, NuArray<NuString>& names) override;
    NuString GetTextUnderMouse() override;

    // Delivers one message to a window now, as the dispatcher would.
    NuWindowMessageAnswer Deliver(NuWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam);

    // --- Test seams and recorders.
    void SetWorkArea(const NuRect& area) noexcept { workArea_ = area; }
    // A window that asked for mouse-leave tracking and no longer has the
    // mouse over it gets one 675, and its tracking ends.
    void SetMouse(const NuPoint& screen, uint8_t keyState);
    // Moves the millisecond clock on (the one of GetMilliseconds) and posts
    // one WM_TIMER for every timer of a shown window that fell due; ticks
    // that were missed on the way coalesce into that one, as on Windows.
    void AdvanceClock(uint32_t milliseconds);
    bool IsTrackingMouseLeave(const NuWindow& window) const;
    int32_t GetMouseLeaveRequestCount() const noexcept { return mouseLeaveRequests_; }
    // The names a WM_DROPFILES delivers; a name that cannot be read ends
    // the list there (given as an index).
    void SetDroppedFiles(const std::vector<NuString>& names, int32_t unreadable = -1) {
        dropped_ = names;
        unreadable_ = unreadable;
    }
    // The text of the native window under the mouse.
    void SetTextUnderMouse(const NuString& text) { textUnderMouse_ = text; }
    int32_t GetPaintCount(const NuWindow& window) const;
    // The accumulated update region of a window (empty: right < left).
    NuRect GetUpdateRegion(const NuWindow& window) const;
    NuWindow* GetCaptureWindow() const noexcept { return capture_; }
    int32_t GetDragFrameCount() const noexcept { return dragFrames_; }
    // The screen that drag frames invert, origin at screen (0, 0). It gets
    // the work area's size when the first frame is drawn on an empty one.
    NuBitmap& GetScreen() noexcept { return screen_; }
    // Whether a client pixel of the window shows: inside the window and,
    // once a shape is set, a pixel the shape keeps.
    bool IsInShape(const NuWindow& window, int32_t x, int32_t y) const;
    // Every pointer move a program asks for (SetCursorPos) is counted with
    // its screen point; refused, the mouse stays and the request fails.
    void SetCursorMovesRefused(bool refused) noexcept { cursorMovesRefused_ = refused; }
    int32_t GetCursorMoveRequestCount() const noexcept { return cursorMoveRequests_; }
    NuPoint GetLastCursorMoveRequest() const noexcept { return lastCursorMove_; }
    // The latest cursor given (null before any) and the latest kind asked for.
    NuCursor* GetCurrentCursor() const noexcept { return cursor_; }
    int32_t GetCursorKind() const noexcept { return cursorKind_; }

private:
    bool cursorMovesRefused_ = false;
    int32_t cursorMoveRequests_ = 0;
    NuPoint lastCursorMove_{0, 0};

    struct Record {
        NuRect screen{0, 0, -1, -1};
        NuRect restore{0, 0, -1, -1};
        NuRect update{0, 0, -1, -1};
        bool maximized = false;
        bool minimized = false;
        bool paintQueued = false;
        int32_t paints = 0;
        // The kept pixels of the shape, row by row; shaped false: the whole window.
        bool shaped = false;
        NuSize shapeSize;
        std::vector<bool> shape;
        std::shared_ptr<NuBitmap> snapshot;
        // The native window the record is of (0: the next one found).
        uint64_t nativeSerial = 0;
    };

    struct TimerKey {
        const NuWindow* window;
        uintptr_t id;
        bool operator<(const TimerKey& other) const noexcept {
            return window != other.window ? window < other.window : id < other.id;
        }
    };

    Record* Find(const NuWindow& window);
    void MoveMouse(const NuPoint& screen);
    const Record* Find(const NuWindow& window) const;
    NuWindow* WindowOf(void* handle) const noexcept;

    std::mutex queueLock_;
    std::condition_variable queueSignal_;
    std::deque<NuQueuedMessage> queue_;
    std::map<const NuWindow*, Record> records_;
    NuRect workArea_{0, 0, 1919, 1039};
    NuPoint mouse_;
    uint8_t keyState_ = 0;
    NuWindow* foreground_ = nullptr;
    // The native window of the foreground window: the one that is told it
    // lost the focus, looked up again since it may be gone.
    void* foregroundHandle_ = nullptr;
    uint64_t foregroundSerial_ = 0; // of its native window
    bool IsForegroundLive() const noexcept;
    // When each timer falls due next, on the test clock.
    std::map<TimerKey, uint32_t> timerDue_;
    // Native windows that want to be told when the mouse leaves them.
    std::vector<void*> mouseLeaveTracked_;
    int32_t mouseLeaveRequests_ = 0;
    NuWindow* capture_ = nullptr;
    int32_t dragFrames_ = 0;
    NuBitmap screen_;
    NuCursor* cursor_ = nullptr;
    int32_t cursorKind_ = -1;
    std::vector<NuString> dropped_;
    int32_t unreadable_ = -1;
    NuString textUnderMouse_;
};
