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
};

// Guard over the multiparameter lock.
class NuMultiParameterLockGuard {
public:
    NuMultiParameterLockGuard() { NuMultiParameterLock::Acquire(); }
    ~NuMultiParameterLockGuard() { NuMultiParameterLock::Release(); }
    NuMultiParameterLockGuard(const NuMultiParameterLockGuard&) = delete;
    NuMultiParameterLockGuard& operator=(const NuMultiParameterLockGuard&) = delete;
};
