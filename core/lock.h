#pragma once

#include <cstdint>

// Time-out value that waits without limit.
constexpr int32_t kNuWaitForever = -1;

// The small interface behind the system locks. Lock objects are members or
// statics of their owners and are never deleted through this interface.
class NuSynchronizer {
public:
    // 0 when acquired, non-zero when not (time-out in ms, -1 = no limit).
    virtual int32_t Lock(int32_t timeoutMs) = 0;
    virtual void Unlock() = 0;

protected:
    NuSynchronizer() = default;
    ~NuSynchronizer() = default;
};

// A critical section; re-entrant for the thread that holds it. Any time-out
// other than 0 waits without limit; 0 only tries (1 when busy).
class NuLock : public NuSynchronizer {
public:
    NuLock();
    ~NuLock();
    NuLock(const NuLock&) = delete;
    NuLock& operator=(const NuLock&) = delete;

    int32_t Lock(int32_t timeoutMs) override;
    void Unlock() override;

private:
    // Room for the platform's critical section, kept inline so that taking
    // the lock touches no other memory.
    alignas(16) unsigned char section_[64];
};

// A system mutex; re-entrant for its owning thread. Without a handle it is
// always available. An abandoned mutex counts as acquired.
class NuMutex : public NuSynchronizer {
public:
    // Creates an unnamed, initially unowned mutex; throws NuException
    // "Could not create mutex." when the system cannot make one.
    NuMutex();
    // A mutex without a handle (always available).
    struct NoHandle {};
    explicit NuMutex(NoHandle) noexcept {}
    ~NuMutex();
    NuMutex(const NuMutex&) = delete;
    NuMutex& operator=(const NuMutex&) = delete;

    int32_t Lock(int32_t timeoutMs) override;
    void Unlock() override;

    bool HasHandle() const noexcept { return handle_ != nullptr; }
    // Closes the handle; the mutex is then always available.
    void Close() noexcept;

private:
    void* handle_ = nullptr;
};

// A counting system semaphore, created unnamed with count 0 and maximum
// 2147483647. Lock waits for one count; Unlock adds one (nothing at the
// maximum). Unlock takes no lock that a waiter may hold, so a real-time
// thread can wake a low-priority one without waiting behind it.
class NuSemaphore : public NuSynchronizer {
public:
    // Throws NuException "Could not create semaphore." when the system
    // cannot make one.
    NuSemaphore();
    ~NuSemaphore();
    NuSemaphore(const NuSemaphore&) = delete;
    NuSemaphore& operator=(const NuSemaphore&) = delete;

    int32_t Lock(int32_t timeoutMs) override;
    void Unlock() override;

    // Closes the handle; later waits fail (1) and releases do nothing.
    void Close() noexcept;

private:
    void* handle_ = nullptr;
};

// One thread-local storage slot holding a 32-bit value per thread, 0 in
// every thread at first.
class NuThreadLocalIndex {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    // Throws NuException "Could not create thread local storage." when the
    // system has no slot left.
    NuThreadLocalIndex();
    ~NuThreadLocalIndex();
    NuThreadLocalIndex(const NuThreadLocalIndex&) = delete;
    NuThreadLocalIndex& operator=(const NuThreadLocalIndex&) = delete;

    uint32_t GetIndex() const noexcept { return index_; }
    // The calling thread's value.
    uint32_t GetValue() const noexcept;
    void SetValue(uint32_t value) noexcept;

private:
    uint32_t index_ = kNone;
};

// Guard over any synchronizer; a null object makes an empty guard.
// Throws NuException "Could not acquire mutex." when the lock fails.
class NuLocker {
public:
    NuLocker(NuSynchronizer* object, int32_t timeoutMs);
    ~NuLocker();
    NuLocker(const NuLocker&) = delete;
    NuLocker& operator=(const NuLocker&) = delete;

private:
    NuSynchronizer* object_;
};

// The lock that every NuGlobalLocker takes: the library's default global
// lock unless a loader of the framework supplied its own.
NuSynchronizer* NuGetGlobalLock() noexcept;
// Installs a loader's lock; null restores the default global lock.
void NuSetGlobalLock(NuSynchronizer* lock) noexcept;
// The library's own global lock.
NuLock& NuDefaultGlobalLock() noexcept;

// Guard over the global lock. Its wait has no limit, so the result of the
// lock call is not examined.
class NuGlobalLocker {
public:
    NuGlobalLocker() noexcept;
    ~NuGlobalLocker();
    NuGlobalLocker(const NuGlobalLocker&) = delete;
    NuGlobalLocker& operator=(const NuGlobalLocker&) = delete;

private:
    // The lock taken, so that it is the one released even if the global
    // pointer were replaced meanwhile.
    NuSynchronizer* lock_;
};

// Platform services of the locks.
// Gives the rest of the calling thread's time slice to another thread.
void NuYieldProcessor() noexcept;
// Millisecond clock (wraps around after 2^32 ms); only differences count.
uint32_t NuMillisecondClock() noexcept;
// The calling thread's system identifier (never 0).
uint32_t NuCurrentThreadId() noexcept;
