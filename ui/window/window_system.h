#pragma once

#include <cstdint>

#include "core/message_loop_counter.h"
#include "ui/window/geometry.h"

class NuControl;
class NuWindow;

// The platform side of the window system, shared by every window of the
// library. The Win32 form embeds framework windows as child windows of host
// windows; the headless POSIX form keeps the same state in memory so that
// editors can be driven by tests.
class NuWindowSystem {
public:
    // Starts (or restarts) a timer for the control's window; its ticks reach
    // the control's OnTimer on the user-interface thread while the window is
    // shown. Nothing for a control that belongs to no window.
    static void StartTimer(NuControl& control, uint32_t milliseconds);

    // The desktop work area of the window's monitor (null: the primary
    // monitor), inclusive: right and bottom are reduced by 1.
    static NuRect GetWorkArea(NuWindow* window);
    // Test seam on both platforms: a given area replaces the system's; null
    // returns to the system's.
    static void SetWorkAreaOverride(const NuRect* area) noexcept;

    // The nested-loop count: while a counted section runs, queued framework
    // events are not run from window messages.
    static NuMessageLoopOwner& GetMessageLoopOwner() noexcept;

    // Runs the global event processor's queue on the calling (user-interface)
    // thread, unless a counted loop runs or the queue is being run already
    // further up this thread's stack.
    static void RunQueuedEvents();

    // User-interface thread: handles the window messages waiting for this
    // thread (headless: the timers that are due and the pending events),
    // then runs the queued events. Returns the number of messages handled.
    // For programs and tests that own their message loop; inside a host the
    // host's loop delivers the messages.
    static int32_t ProcessMessages();

    // Resizes the host's windows that contain the window when the host
    // would not (Win32: the walk over the parents of the window's native
    // window, stopping below an "MDIClient"; headless: nothing to resize).
    // False when the window has no native window on Win32.
    static bool ResizeHostWindows(NuWindow& window, int32_t width, int32_t height);

    // Live native windows made by this library.
    static int32_t GetNativeWindowCount() noexcept;
};

// Mouse-button and modifier flags of the window system: 1 left, 2 middle,
// 4 right, 16 Ctrl, 32 Alt, 64 Shift.
uint8_t NuGetCurrentKeyState();
// Test seam on both platforms: a non-negative value replaces the system's
// state; -1 returns to it.
void NuSetKeyStateOverride(int32_t state) noexcept;
