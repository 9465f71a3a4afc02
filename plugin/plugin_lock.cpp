#include "plugin/plugin_lock.h"

#include <atomic>

namespace {

#ifdef NDEBUG
constexpr bool kCheckOrderByDefault = false;
#else
constexpr bool kCheckOrderByDefault = true;
#endif

std::atomic<bool> gCheckOrder{kCheckOrderByDefault};
std::atomic<int32_t> gViolations{0};

// Locks held by the calling thread, innermost last. Deeper nesting than
// this is not tracked (and not checked).
struct HeldLocks {
    static constexpr int32_t kMax = 32;
    const NuPluginLock* locks[kMax];
    const void* owners[kMax];
    int32_t ranks[kMax];
    int32_t depth = 0;
};

thread_local HeldLocks tHeld;

}  // namespace

bool NuPluginLock::IsOrderChecked() noexcept {
    return gCheckOrder.load(std::memory_order_relaxed);
}

void NuPluginLock::SetOrderChecked(bool on) noexcept {
    gCheckOrder.store(on, std::memory_order_relaxed);
}

int32_t NuPluginLock::GetOrderViolations() noexcept {
    return gViolations.load(std::memory_order_relaxed);
}

int32_t NuPluginLock::Lock(int32_t timeoutMs) {
    const bool check = IsOrderChecked();
    if (check) {
        HeldLocks& held = tHeld;
        bool reentry = false;
        bool reversed = false;
        const int32_t tracked = held.depth < HeldLocks::kMax ? held.depth : HeldLocks::kMax;
        for (int32_t i = 0; i < tracked; ++i) {
            if (held.locks[i] == this)
                reentry = true;
            else if (held.owners[i] == owner_ && held.ranks[i] > rank_)
                reversed = true;
        }
        // A single try cannot wait, so it cannot close a cycle.
        if (reversed && !reentry && timeoutMs != 0)
            gViolations.fetch_add(1, std::memory_order_relaxed);
    }
    const int32_t result = lock_.Lock(timeoutMs);
    if (check && result == 0) {
        HeldLocks& held = tHeld;
        if (held.depth < HeldLocks::kMax) {
            held.locks[held.depth] = this;
            held.owners[held.depth] = owner_;
            held.ranks[held.depth] = rank_;
        }
        ++held.depth;
    }
    return result;
}

void NuPluginLock::Unlock() {
    // A lock taken before the check was switched on has no record; then
    // nothing is found and nothing is removed.
    if (IsOrderChecked()) {
        HeldLocks& held = tHeld;
        // Remove the innermost record of this lock (locks are normally
        // released in reverse order, but need not be).
        const int32_t tracked = held.depth < HeldLocks::kMax ? held.depth : HeldLocks::kMax;
        if (held.depth > HeldLocks::kMax) {
            --held.depth;
        } else {
            for (int32_t i = tracked - 1; i >= 0; --i) {
                if (held.locks[i] == this) {
                    for (int32_t j = i; j + 1 < tracked; ++j) {
                        held.locks[j] = held.locks[j + 1];
                        held.owners[j] = held.owners[j + 1];
                        held.ranks[j] = held.ranks[j + 1];
                    }
                    --held.depth;
                    break;
                }
            }
        }
    }
    lock_.Unlock();
}
