#pragma once

#include <atomic>
#include <cstdint>

#include "core/array.h"
#include "core/object.h"
#include "core/thread.h"

class NuStyle;
class NuWindow;
class NuWindowSystem;
class NuWindowsModule;

// The one window-system holder of a library: the window system, the
// default style, the list of top-level framework windows, the forced cursor,
// the mouse block after a hide, and the force-execute thread that wakes the
// user-interface thread when other threads queued events. Its creation
// starts the control-invalidator thread, its destruction stops both.
// Created, used and destroyed on the host's user-interface thread.
class NuWindows : public NuObject {
public:
    // Wakes the user-interface thread every 10 ms when events wait for it.
    class NuForceExecuteEventsThread : public NuThread {
    public:
        static constexpr int32_t kPeriodMs = 10;

        NuForceExecuteEventsThread() = default;
        ~NuForceExecuteEventsThread() override;

        NuWindows* GetOwner() const noexcept { return owner_.load(std::memory_order_acquire); }
        void SetOwner(NuWindows* owner) noexcept { owner_.store(owner, std::memory_order_release); }

    protected:
        int32_t Run() override;
        void OnFinished() override {}

    private:
        std::atomic<NuWindows*> owner_{nullptr};
    };

    // style and windowSystem are taken over; null: none kept (no style
    // yet) and the platform's window system. Throws the thread failures.
    explicit NuWindows(NuWindowsModule* module, NuStyle* style = nullptr, NuWindowSystem* windowSystem = nullptr);
    ~NuWindows() override;
    NuWindows(const NuWindows&) = delete;
    NuWindows& operator=(const NuWindows&) = delete;

    NuWindowsModule* GetModule() const noexcept { return module_; }
    NuStyle* GetDefaultStyle() const noexcept { return defaultStyle_; }
    // Puts another default style in place and hands back the one it
    // replaces, which the caller owns from then on: for tools that build
    // windows in a style of their choosing. User-interface thread only.
    NuStyle* ExchangeDefaultStyle(NuStyle* style) noexcept {
        NuStyle* previous = defaultStyle_;
        defaultStyle_ = style;
        return previous;
    }
    NuWindowSystem* GetWindowSystem() const noexcept { return windowSystem_; }

    // --- Window list (user-interface thread only).
    int32_t GetWindowCount() const noexcept { return windows_.GetCount(); }
    NuWindow* GetWindowAt(int32_t index) const noexcept {
        return index >= 0 && index < windows_.GetCount() ? windows_[index] : nullptr;
    }
    bool ContainsWindow(const NuWindow* window) const noexcept;
    // A window that got its native window; nothing when listed already.
    void AddWindow(NuWindow* window);
    // A window whose native window went; nothing when not listed.
    void RemoveWindow(const NuWindow* window) noexcept;
    // Any thread: the native window of the first listed window, kept up to
    // date by the user-interface thread (null: none).
    void* GetFirstNativeHandle() const noexcept { return firstHandle_.load(std::memory_order_acquire); }
    // The user-interface thread after a listed window's native handle
    // changed.
    void UpdateFirstNativeHandle() noexcept;

    // --- Forced cursor: -1 none.
    int32_t GetForcedCursor() const noexcept { return forcedCursor_; }
    void SetForcedCursor(int32_t kind) noexcept { forcedCursor_ = kind; }
    void ClearForcedCursor() noexcept { forcedCursor_ = -1; }

    // --- Mouse block: presses, releases and wheel are dropped for 100 ms
    // after a hide; the 32-bit millisecond clock may wrap in between.
    static constexpr uint32_t kMouseBlockMs = 100;
    void StartMouseBlock(uint32_t now) noexcept {
        mouseBlockStart_ = now;
        mouseBlocked_ = true;
    }
    bool IsMouseBlocked() const noexcept { return mouseBlocked_; }
    // True while the block holds at now; the first call after it ends
    // clears it.
    bool TestMouseBlock(uint32_t now) noexcept;

    // --- Force-execute pending flag (the process's events-pending flag).
    static void SetForceExecutePending() noexcept;
    NuForceExecuteEventsThread& GetForceExecuteThread() noexcept { return forceExecuteThread_; }

    // Index of the window that holds the modal mark; -1 when none does.
    int GetModalWindow() const noexcept { return modalWindow_; }
    void SetModalWindow(int index) noexcept { modalWindow_ = index; }
    // Drops the modal mark after a modal progress operation and lets the
    // current window prepare itself again.
    void ClearModalWindow() noexcept;
    // How often the current window was prepared after a modal change.
    int GetModalPrepareCount() const noexcept { return modalPrepareCount_; }

private:
    void StartThreads();
    void PrepareModalWindow() noexcept;

    NuWindowsModule* module_;
    NuStyle* defaultStyle_ = nullptr;
    NuWindowSystem* windowSystem_ = nullptr;
    NuArray<NuWindow*> windows_;
    int32_t forcedCursor_ = -1;
    uint32_t mouseBlockStart_ = 0;
    bool mouseBlocked_ = false;
    NuForceExecuteEventsThread forceExecuteThread_;
    std::atomic<void*> firstHandle_{nullptr};
    int modalWindow_ = -1;
    int modalPrepareCount_ = 0;
    // Counted among the live holders that share the invalidator thread.
    bool countedHolder_ = false;
};

// Told when a window-system holder has started (true) and before it goes
// (false): the dialogs behind the layers' seams come and go with it. One
// hook; null removes it.
using NuWindowsLifecycleHook = void (*)(NuWindows& windows, bool started);
void NuSetWindowsLifecycleHook(NuWindowsLifecycleHook hook) noexcept;

// For tools that drive windows one call at a time (the fuzz targets): while
// off, a holder made from then on starts neither the invalidator thread nor
// its force-execute thread, so no code runs beside the caller on a clock of
// its own. On by default.
void NuSetWindowsThreadsStarted(bool started) noexcept;

// The library's window system; null until the first editor.
NuWindows* NuGetWindows() noexcept;
void NuSetWindows(NuWindows* windows) noexcept;

// Before a modal window or a long operation: the framework window in the
// foreground (null when the foreground window is none of this library's).
NuWindow* NuPrepareModalWindow() noexcept;

// Stores the cursor kind in the global NuWindows (-1: none).
void NuSetForcedCursor(int32_t kind) noexcept;
