#pragma once

#include <cstdint>

#include "core/lock.h"

// One of a plug-in instance's three locks. They are always taken in rank
// order: processing (A) before set-up (C) before state (B). All are
// re-entrant. While the order check is on (from the start in debug builds;
// test programs switch it on) each thread records the locks it holds, and
// every acquisition of a lower rank while the same thread holds a higher
// rank of the same instance is counted.
class NuPluginLock : public NuSynchronizer {
public:
    enum Rank : int32_t { kProcessing = 0, kSetUp = 1, kState = 2 };

    // owner identifies the instance whose locks are ordered together.
    NuPluginLock(const void* owner, Rank rank) noexcept : owner_(owner), rank_(rank) {}
    NuPluginLock(const NuPluginLock&) = delete;
    NuPluginLock& operator=(const NuPluginLock&) = delete;

    int32_t Lock(int32_t timeoutMs) override;
    void Unlock() override;

    Rank GetRank() const noexcept { return rank_; }

    static bool IsOrderChecked() noexcept;
    // Switch it on before any plug-in lock is taken (or while none is held).
    static void SetOrderChecked(bool on) noexcept;
    // Reversals seen by the check since the process started.
    static int32_t GetOrderViolations() noexcept;

private:
    NuLock lock_;
    const void* owner_;
    Rank rank_;
};
