/*
 * Wraps one process-wide lock and counts, per thread, the holds that are open. Acquire waits and
 * TryAcquire gives up at once; each success needs one Release on the same thread.
 */
#include "midi/multi_parameter_lock.h"

#include <atomic>

#include "core/exception.h"
#include "core/lock.h"
#include "plugin/parameters/parameter_special.h"

namespace {

NuLock& TheLock() {
    static NuLock lock;
    return lock;
}

thread_local int32_t tDepth = 0;
std::atomic<int64_t> gProcessingWaits{0};
std::atomic<int64_t> gProcessingMisses{0};

}  // namespace

void NuMultiParameterLock::Acquire() {
    // Counted before the lock is tried, so an acquire that gets it immediately counts too; a
    // nested one does not.
    if (tDepth == 0 && ParameterSpecialMainBase::IsProcessingThread())
        gProcessingWaits.fetch_add(1, std::memory_order_relaxed);
    if (TheLock().Lock(kNuWaitForever) != 0)
        throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
    // Raised only after success: a failed Acquire throws first and owes no Release.
    ++tDepth;
}

bool NuMultiParameterLock::TryAcquire() noexcept {
    if (TheLock().Lock(0) != 0) {
        if (ParameterSpecialMainBase::IsProcessingThread())
            gProcessingMisses.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    ++tDepth;
    return true;
}

void NuMultiParameterLock::Release() noexcept {
    --tDepth;
    TheLock().Unlock();
}

bool NuMultiParameterLock::IsHeldByThisThread() noexcept { return tDepth > 0; }

int64_t NuMultiParameterLock::GetProcessingWaitCount() noexcept {
    return gProcessingWaits.load(std::memory_order_relaxed);
}

int64_t NuMultiParameterLock::GetProcessingMissCount() noexcept {
    return gProcessingMisses.load(std::memory_order_relaxed);
}
