#pragma once

#include <cstdint>

#include "core/memory_hooks.h"
#include "tests/support/sse_flag_fixture.h"

// Counts heap allocations made while it exists: every allocation and
// reallocation through the framework's memory hooks, every global operator
// new, and natively (glibc without sanitizers) every malloc, calloc and
// realloc as well. The previous hooks are chained and restored.
//   NuAllocationCounter counter;
//   ... steady processing ...
//   EXPECT_EQ(counter.GetCount(), 0);
class NuAllocationCounter {
public:
    NuAllocationCounter();
    ~NuAllocationCounter();
    NuAllocationCounter(const NuAllocationCounter&) = delete;
    NuAllocationCounter& operator=(const NuAllocationCounter&) = delete;

    // Allocations since construction or the last Reset.
    int64_t GetCount() const noexcept;
    void Reset() noexcept;
    // Whether plain malloc calls are counted in this build.
    static bool CountsMalloc() noexcept;

private:
    NuMemoryHooks previous_;
    int64_t base_ = 0;
};
