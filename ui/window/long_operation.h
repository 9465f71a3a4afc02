#pragma once

#include <cstdint>
#include <functional>

// A long operation runs inside some window's handler and pumps the thread's
// messages; a window taken away meanwhile (the host destroying the editor)
// must outlive every frame of that handler. While an operation runs, such a
// teardown waits here and the running operations are abandoned (their next
// progress call throws); it runs once no operation and no window message or
// queued-event run is left on the thread's stack. Per thread: another
// thread sees no operation and tears down at once.
class NuLongOperation {
public:
    NuLongOperation() noexcept;
    ~NuLongOperation();
    NuLongOperation(const NuLongOperation&) = delete;
    NuLongOperation& operator=(const NuLongOperation&) = delete;

    static int32_t GetDepth() noexcept;
    // True from a deferred teardown until it has run.
    static bool IsAbandoned() noexcept;
    // Runs the action now when no operation runs; else keeps it for later
    // and answers true.
    static bool DeferWhileRunning(std::function<void()> action);

    // Brackets one window message or queued-event run: what waits runs
    // when the outermost one ends, not inside a handler that may still
    // touch it.
    class Frame {
    public:
        Frame() noexcept;
        ~Frame();
        Frame(const Frame&) = delete;
        Frame& operator=(const Frame&) = delete;
    };

private:
    static void RunDeferredWhenIdle() noexcept;
};
