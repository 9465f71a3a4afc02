#pragma once

#include <atomic>
#include <cstdint>

#include "core/event.h"
#include "core/lock.h"
#include "core/object.h"

class NuThread;

// What a thread queues on its finish notification. Once the entry is
// queued the thread calls Queued, after which the object may release itself.
class NuThreadNotification : public NuObject {
public:
    ~NuThreadNotification() override;
    virtual void Queued() = 0;

    NuOnThreadNotifyParams record;
};

// The system thread procedure of every framework thread: runs the body
// inside the boundary convention and returns the body's result, 0 when a
// stop was requested before the body began, -1 when it failed.
uint32_t NuThreadProc(NuThread* thread);

// The framework's thread object. A subclass puts its work into Run; the
// object owns the system thread, a stop request, a semaphore that wakes the
// body early and a mutex that serialises starting, stopping and destroying.
// A body must end by itself once a stop is requested: stopping and the
// destructor wait for it.
class NuThread : public NuObject {
public:
    // Priority indexes, as stored in settings and shown in menus.
    enum Priority : int32_t {
        kIdle = 0,
        kLowest = 1,
        kLow = 2,
        kNormal = 3,
        kHigh = 4,
        kHighest = 5,
        kCritical = 6,
    };
    static constexpr int32_t kPriorityCount = 7;
    // "Idle" ... "Critical"; null outside 0..6.
    static const char* GetPriorityName(int32_t index) noexcept;
    // The system priority of an index (-15, -2, -1, 0, 1, 2, 15).
    static int32_t GetSystemPriority(int32_t index) noexcept;

    NuThread();
    // Requests a stop, wakes the body and waits for it without limit (see
    // StopAndWait).
    ~NuThread() override;
    NuThread(const NuThread&) = delete;
    NuThread& operator=(const NuThread&) = delete;

    // Creates the system thread suspended, once: a second call does nothing.
    // Throws "Could not create system thread." when the system cannot.
    void Start();
    // Start, then the priority of the index (0..6); throws "Could not set
    // thread priority." when the system refuses.
    void SetPriority(int32_t index);
    // Lets a started thread run. Not to be called while another thread
    // stops or destroys the object.
    void Resume();

    // Sets the stop request, then wakes a body that waits for its period.
    void SignalStop();
    bool IsStopRequested() const;

    // Waits for the thread to end (time-out in ms, -1 = no limit). True,
    // with the object ready to start again, when it ended (or never
    // started); false when the wait timed out, with handle and stop request
    // kept so that a later stop or the destructor still waits. A stop that
    // finds the stop request set lets a never-resumed thread run, so that it
    // ends at once.
    bool Stop(int32_t timeoutMs);

    // For bodies: waits up to periodMs for a wake-up; true when woken. With
    // the wake-consumed flag clear the wake-up stays pending for the next
    // wait as well.
    bool WaitForWake(int32_t periodMs);
    // Wakes a waiting body once.
    void Wake();
    void SetWakeConsumed(bool consumed);

    // The value Run returned; -2 before and after every stop.
    int32_t GetExitCode() const noexcept { return exitCode_.load(std::memory_order_acquire); }
    bool HasSystemThread() const noexcept { return handle_.load(std::memory_order_acquire) != nullptr; }

    // When set, the object deletes itself after its run. Once resumed, such
    // an object belongs to its thread: nobody else stops or destroys it
    // (only the stop while unloading, which deletes it instead).
    void SetAutoDelete(bool autoDelete) noexcept { autoDelete_.store(autoDelete, std::memory_order_release); }
    // The notification queued (to the global processor) when the run ends;
    // not owned. Set it before the thread runs.
    void SetNotification(NuThreadNotification* notification) noexcept { notification_ = notification; }

    // Suspends the calling thread.
    static void Sleep(uint32_t milliseconds);
    // Processor time the calling thread has used, in nanoseconds.
    static int64_t GetCpuNanoseconds() noexcept;

    // Tells handlers, through the event queue, that the thread finished.
    NuEvent<NuOnThreadNotifyParams> OnThreadNotify;

protected:
    virtual int32_t Run();
    // Called on the thread after Run.
    virtual void OnFinished();

    // Requests a stop, wakes the body and waits for it without limit. The
    // destructor does this too, but by then the subclass part is gone while
    // the body may still use it: a subclass whose thread can be running when
    // it is destroyed calls this first in its own destructor.
    void StopAndWait();

private:
    friend uint32_t NuThreadProc(NuThread* thread);

    void ClearStopRequest();

    std::atomic<void*> handle_{nullptr};
    std::atomic<int32_t> exitCode_{-2};
    std::atomic<bool> autoDelete_{false};
    // Lock-free, so that a body ended from outside while unloading cannot
    // leave it held.
    std::atomic<bool> stopRequested_{false};
    NuSemaphore wake_;
    std::atomic<int32_t> wakeConsumed_{1};
    // Above 0 while the body waits for a wake-up or has finished its run:
    // then it holds no lock of ours, and ending it from outside while
    // unloading leaves none held.
    std::atomic<int32_t> parked_{0};
    NuMutex startMutex_;
    NuThreadNotification* notification_ = nullptr;
};

// Set by the library's detach handler: stopping a thread then ends it at
// once instead of waiting for its body.
void NuSetUnloading(bool unloading) noexcept;
bool NuIsUnloading() noexcept;

// Platform forms of the system thread (core/thread_win32.cpp,
// core/thread_posix.cpp). A handle stands for one system thread until it
// is closed.
namespace NuSystemThread {
// A new thread, suspended until Resume, that will run NuThreadProc(thread);
// null when the system cannot make one.
void* Create(NuThread* thread);
bool SetPriority(void* handle, int32_t systemPriority);
void Resume(void* handle);
// True when the thread has ended within the time-out (-1 = no limit).
bool Wait(void* handle, int32_t timeoutMs);
// Releases the handle: after the thread ended, or from the thread itself
// (the thread then goes on and cleans up after itself).
void Close(void* handle);
// Ends the thread of the object while the library is being unloaded and
// closes its handle.
void EndForUnload(void* handle, NuThread* thread);
void Sleep(uint32_t milliseconds);
int64_t CpuNanoseconds() noexcept;
}  // namespace NuSystemThread
