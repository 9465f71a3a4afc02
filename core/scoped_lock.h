#pragma once

#include <cstdint>

#include "core/exception.h"
#include "core/lock.h"

// Guard over a synchronizer that must exist (a reference, so it cannot be
// null). Throws NuException "Could not acquire mutex." when the lock fails;
// the guard then releases nothing.
class NuScopedLock {
public:
    NuScopedLock(NuSynchronizer& object, int32_t timeoutMs) : object_(object) {
        if (object_.Lock(timeoutMs) != 0)
            throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
    }
    ~NuScopedLock() { object_.Unlock(); }
    NuScopedLock(const NuScopedLock&) = delete;
    NuScopedLock& operator=(const NuScopedLock&) = delete;

private:
    NuSynchronizer& object_;
};
