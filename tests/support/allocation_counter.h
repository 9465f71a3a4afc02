#pragma once

#include <cstdint>

#include "core/memory_hooks.h"

// Counts heap traffic while it exists: allocations and releases through the
// framework's memory hooks and every global operator new and delete; natively
// (glibc without sanitizers) malloc, calloc, realloc and free as well. The
// previous hooks are chained and restored. One counter at a time.
//   NuAllocationCounter counter;
//   ... steady processing ...
//   EXPECT_EQ(counter.GetCount(), 0);      // nothing allocated
//   EXPECT_EQ(counter.GetNetCount(), 0);   // everything allocated was freed
class NuAllocationCounter {
public:
    NuAllocationCounter();
    ~NuAllocationCounter();
    NuAllocationCounter(const NuAllocationCounter&) = delete;
    NuAllocationCounter& operator=(const NuAllocationCounter&) = delete;

    // Allocations since construction or the last Reset.
    int64_t GetCount() const noexcept;
    // Allocations minus releases since construction or the last Reset.
    int64_t GetNetCount() const noexcept;
    void Reset() noexcept;
    // Bytes of the largest single request since construction or the last
    // Reset (requests the counter sees).
    int64_t GetLargestRequest() const noexcept;
    // Whether plain malloc calls are counted in this build.
    static bool CountsMalloc() noexcept;

    // Makes the calling thread's n-th following global operator new (counting
    // from 0) throw std::bad_alloc, once; -1 disarms. Works without a counter
    // object, only where this program replaces operator new (CanRefuse).
    static void RefuseNth(int64_t n) noexcept;
    // Whether the armed refusal has happened.
    static bool HasRefused() noexcept;
    // False under the sanitizers, whose own operator new stays.
    static bool CanRefuse() noexcept;

private:
    NuMemoryHooks previous_;
    int64_t allocationBase_ = 0;
    int64_t releaseBase_ = 0;
};
