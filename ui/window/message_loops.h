#pragma once

#include <cstdint>

#include "ui/window/window_system.h"

class NuWindow;

// One message of a thread's queue, in the Win32 form on both platforms.
struct NuQueuedMessage {
    void* window = nullptr;  // null: a thread message
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

constexpr uint32_t kNuMessagePaint = 15;
constexpr uint32_t kNuMessageQuit = 18;
constexpr uint32_t kNuMessageTimer = 275;
constexpr uint32_t kNuMessageSetFocus = 7;
constexpr uint32_t kNuMessageKillFocus = 8;
constexpr uint32_t kNuMessageMouseLeave = 675;

// The user-interface thread's message queue as the loops see it.
class NuMessageQueue {
public:
    // Waits for the next message; 0 for the quit message (wParam: its exit
    // code), -1 on failure, else positive.
    virtual int32_t Get(NuQueuedMessage& message) = 0;
    // Removes the next waiting message, if any (the quit message included).
    virtual bool Peek(NuQueuedMessage& message) = 0;
    // Translates and dispatches to the message's window.
    virtual void Dispatch(const NuQueuedMessage& message) = 0;
    virtual void PostQuit(int32_t exitCode) = 0;
    virtual void Post(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;

protected:
    ~NuMessageQueue() = default;
};

// Told about every modal loop of the thread (a test seam: scripted input
// and a watchdog). Start runs before the first wait, end when the loop
// returns or throws. Idle runs whenever the queue is empty and the loop
// would wait: true when it posted something or may still, so the loop
// looks again; false lets the loop wait for the next message.
class NuModalLoopHook {
public:
    virtual void OnModalLoopStart(NuWindow& window) = 0;
    virtual bool OnModalLoopIdle(NuWindow& window) = 0;
    virtual void OnModalLoopEnd(NuWindow& window) = 0;

protected:
    ~NuModalLoopHook() = default;
};
// Null removes it; returns the one installed before.
NuModalLoopHook* NuSetModalLoopHook(NuModalLoopHook* hook) noexcept;
NuModalLoopHook* NuGetModalLoopHook() noexcept;

// The framework's loops, written once over a queue.
namespace NuMessageLoops {
// At most 1024 messages, stopping after 11 paint, timer or 1025 messages in
// a row, inside a counted section; then the queued events. A quit message
// it removes is posted again, so that the host's loop still ends.
int32_t ProcessMessages(NuWindowSystem& system, NuMessageQueue& queue);
// Until the window's modal result is set or a 1024 for this window arrives;
// the queued events run after every message. A quit message ends it and is
// posted again. The last Get result.
int32_t RunModalLoop(NuMessageQueue& queue, NuWindow& window);
// Every result, 0 included, ends the loop; the first call's result stands
// and posts a 1024 for the window.
void EndModal(NuMessageQueue& queue, NuWindow& window, void* nativeWindow, int32_t result);
// Until the quit message, inside a counted section.
int32_t RunMainLoop(NuWindowSystem& system, NuMessageQueue& queue);
// Runs the global queue; a handler's failure is reported and the rest runs
// on the next call.
void ExecuteQueuedEvents() noexcept;
}  // namespace NuMessageLoops

// A window system whose loops are the framework's over its own queue: the
// four loop operations that every form shares.
class NuQueuedWindowSystem : public NuWindowSystem, public NuMessageQueue {
public:
    int32_t ProcessMessages() override;
    int32_t RunModalLoop(NuWindow& window) override;
    void EndModal(NuWindow& window, int32_t result) override;
    int32_t RunMainLoop() override;
};
