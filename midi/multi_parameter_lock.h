#pragma once

#include <cstdint>

// The one lock of every multiparameter of the process: entry lists, entries,
// bank values and every application of a value. Re-entrant. It sits below
// the plug-in's own locks (A, C, B): a thread that holds it must never take
// B for the first time, so callers that apply from outside the audio thread
// take B before it (NuMultiParameter::ApplyFromOutside).
class NuMultiParameterLock {
public:
    NuMultiParameterLock() = delete;

    // Waits without limit; throws NuException "Could not acquire mutex."
    // when the system lock fails.
    static void Acquire();
    // Never waits: false when another thread holds it.
    static bool TryAcquire() noexcept;
    static void Release() noexcept;
    // Whether the calling thread holds it (at any depth).
    static bool IsHeldByThisThread() noexcept;

    // The processing thread must never wait for it: the first hold it took
    // with a wait, and the tries of its that met the lock held elsewhere
    // (each then kept its work for later), counted for the whole process.
    static int64_t GetProcessingWaitCount() noexcept;
    static int64_t GetProcessingMissCount() noexcept;
};

// The multiparameter lock for a scope: waited for, or (wait false) only
// tried, as the processing thread must.
class NuMultiParameterLockScope {
public:
    explicit NuMultiParameterLockScope(bool wait) : held_(Take(wait)) {}
    ~NuMultiParameterLockScope() {
        if (held_)
            NuMultiParameterLock::Release();
    }
    NuMultiParameterLockScope(const NuMultiParameterLockScope&) = delete;
    NuMultiParameterLockScope& operator=(const NuMultiParameterLockScope&) = delete;
    bool IsHeld() const noexcept { return held_; }

private:
    static bool Take(bool wait) {
        if (!wait)
            return NuMultiParameterLock::TryAcquire();
        NuMultiParameterLock::Acquire();
        return true;
    }
    const bool held_;
};

// Guard over the multiparameter lock.
class NuMultiParameterLockGuard {
public:
    NuMultiParameterLockGuard() { NuMultiParameterLock::Acquire(); }
    ~NuMultiParameterLockGuard() { NuMultiParameterLock::Release(); }
    NuMultiParameterLockGuard(const NuMultiParameterLockGuard&) = delete;
    NuMultiParameterLockGuard& operator=(const NuMultiParameterLockGuard&) = delete;
};
