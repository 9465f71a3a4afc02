#pragma once

#include <cstdint>

#include "core/lock.h"
#include "core/object.h"

// A lock emulated in user code: its state lives in ordinary fields guarded by
// a private critical section that is held only for bookkeeping, never while
// waiting. Waiters alternate between one test and one yield of the processor.
//
// The mode word of Acquire and Release carries the mode in its low 28 bits;
// bit 30 asks Release not to yield the processor when the object becomes free.
class NuSynchronizationObject : public NuObject {
public:
    static constexpr uint32_t kModeMask = 0x0FFFFFFFu;
    static constexpr uint32_t kNoYieldOnRelease = 1u << 30;

    NuSynchronizationObject() = default;
    ~NuSynchronizationObject() override;
    NuSynchronizationObject(const NuSynchronizationObject&) = delete;
    NuSynchronizationObject& operator=(const NuSynchronizationObject&) = delete;

    // 0 when acquired, 1 when the time-out (ms, -1 = no limit) passed first.
    int32_t Acquire(uint32_t modeWord, int32_t timeoutMs);
    void Release(uint32_t modeWord);

protected:
    // Called with the internal lock held.
    virtual void BeginWait(uint32_t mode);
    virtual bool CanAcquire(uint32_t mode) = 0;
    virtual void OnAcquired(uint32_t mode);
    virtual void EndWait(bool acquired, uint32_t mode);
    // True when the object has become free.
    virtual bool OnReleased(uint32_t mode);

    NuLock& GetInternalLock() const noexcept { return lock_; }

private:
    mutable NuLock lock_;
};

// The reader/writer lock of a top-level window's controls. Many readers or
// one writer; both kinds of hold are recursive per thread, a writer may also
// read, and a reader may upgrade to write once every other read hold is gone.
// Waiting writers keep new readers out.
class NuERWLock : public NuSynchronizationObject {
public:
    static constexpr uint32_t kRead = 0;
    static constexpr uint32_t kWrite = 1;

    struct Counters {
        int32_t readers;              // read holds of all threads
        int32_t writers;              // write holds (of one thread)
        int32_t waitingWriters;       // threads trying to take write
        int32_t readsOfWaitingWriters;  // read holds of those threads
    };

    // Creates the thread slot; throws "Could not create thread local storage.".
    NuERWLock();
    ~NuERWLock() override;

    // A consistent snapshot of the shared counters.
    Counters GetCounters() const;
    // The calling thread's own holds.
    int32_t GetThreadReads() const noexcept;
    int32_t GetThreadWrites() const noexcept;

    // Debug builds record the first threads that take the lock (release
    // builds none): their count and ids, in the order of their first hold.
    static constexpr int32_t kRecordedThreadLimit = 8;
    int32_t GetRecordedThreadCount() const;
    uint32_t GetRecordedThread(int32_t index) const;
    // A thread that must never wait for the user interface (the audio
    // thread) marks itself; every attempt of a marked thread to take any
    // such lock is counted, in every build.
    static void MarkRealTimeThread(bool on) noexcept;
    static int32_t GetRealTimeAttemptCount() noexcept;

protected:
    void BeginWait(uint32_t mode) override;
    bool CanAcquire(uint32_t mode) override;
    void OnAcquired(uint32_t mode) override;
    void EndWait(bool acquired, uint32_t mode) override;
    bool OnReleased(uint32_t mode) override;

private:
    // Per thread: write holds in the high 16 bits, read holds in the low 16.
    void SetThreadCounts(uint32_t writes, uint32_t reads) noexcept;

    int32_t readers_ = 0;
    int32_t writers_ = 0;
    int32_t waitingWriters_ = 0;
    int32_t readsOfWaitingWriters_ = 0;
    NuThreadLocalIndex threadSlot_;
    uint32_t recordedThreads_[kRecordedThreadLimit] = {};
    int32_t recordedThreadCount_ = 0;
};

// Guard over a NuSynchronizationObject; a null object makes an empty guard.
// Throws NuException "Could not acquire emulated synchronization object."
// when the acquisition times out.
class NuSyncLocker {
public:
    NuSyncLocker(NuSynchronizationObject* object, uint32_t modeWord, int32_t timeoutMs);
    ~NuSyncLocker();
    NuSyncLocker(const NuSyncLocker&) = delete;
    NuSyncLocker& operator=(const NuSyncLocker&) = delete;

private:
    NuSynchronizationObject* object_ = nullptr;
    uint32_t modeWord_ = 0;
};
