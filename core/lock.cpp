#include "core/lock.h"

#include <atomic>

#include "core/exception.h"

NuLocker::NuLocker(NuSynchronizer* object, int32_t timeoutMs) : object_(object) {
    if (object_ != nullptr && object_->Lock(timeoutMs) != 0)
        throw NuException(NuString("Could not acquire mutex."), kNuErrorGeneral);
}

NuLocker::~NuLocker() {
    if (object_ != nullptr)
        object_->Unlock();
}

namespace {
// Null stands for the default lock, so the pointer needs no dynamic
// initialisation and is valid before any static constructor runs.
std::atomic<NuSynchronizer*> gGlobalLock{nullptr};

// Built on first use, so a static object of another file that queues
// events while it is constructed still finds the lock.
NuLock& DefaultLock() noexcept {
    static NuLock lock;
    return lock;
}

// Builds the default lock while the library loads, before the objects of
// files initialised later, which are therefore torn down before it.
[[maybe_unused]] const bool gDefaultLockBuilt = (DefaultLock(), true);
}  // namespace

NuLock& NuDefaultGlobalLock() noexcept {
    return DefaultLock();
}

NuSynchronizer* NuGetGlobalLock() noexcept {
    NuSynchronizer* lock = gGlobalLock.load(std::memory_order_acquire);
    return lock != nullptr ? lock : &DefaultLock();
}

void NuSetGlobalLock(NuSynchronizer* lock) noexcept {
    gGlobalLock.store(lock, std::memory_order_release);
}

NuGlobalLocker::NuGlobalLocker() noexcept : lock_(NuGetGlobalLock()) {
    lock_->Lock(kNuWaitForever);
}

NuGlobalLocker::~NuGlobalLocker() {
    lock_->Unlock();
}
