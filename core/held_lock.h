#pragma once

#include "core/lock.h"

// Releases a lock that the caller has already taken (a lock tried without
// waiting, say) when the scope ends, also on exceptions; null holds nothing.
class NuHeldLock {
public:
    explicit NuHeldLock(NuSynchronizer* lock) noexcept : lock_(lock) {}
    ~NuHeldLock() {
        if (lock_ != nullptr)
            lock_->Unlock();
    }
    NuHeldLock(const NuHeldLock&) = delete;
    NuHeldLock& operator=(const NuHeldLock&) = delete;

private:
    NuSynchronizer* lock_;
};
