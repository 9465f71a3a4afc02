#include "midi/multi_parameter_lock.h"

#include "core/exception.h"
#include "core/lock.h"

namespace {

NuLock& TheLock() {
    static NuLock lock;
    return lock;
}

thread_local int32_t tDepth = 0;

}  // namespace

void NuMultiParameterLock::Acquire() {
    if (TheLock().Lock(kNuWaitForever) != 0)
        throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
    ++tDepth;
}

bool NuMultiParameterLock::TryAcquire() noexcept {
    if (TheLock().Lock(0) != 0)
        return false;
    ++tDepth;
    return true;
}

void NuMultiParameterLock::Release() noexcept {
    --tDepth;
    TheLock().Unlock();
}

bool NuMultiParameterLock::IsHeldByThisThread() noexcept { return tDepth > 0; }
