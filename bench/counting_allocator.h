#pragma once

// Allocation counts of a benchmark's steady passes, through the tests' own
// counter (malloc, calloc, realloc and every global operator new). Include
// it in one source of a benchmark program; the program links
// tests/support/allocation_counter.cpp (bench/CMakeLists.txt).
#include <cstdint>
#include <memory>

#include "tests/support/allocation_counter.h"

class NuBenchAllocationCount {
public:
    // Counts from Start to Stop; the windows add up until Clear.
    void Start() {
        if (!counter_)
            counter_ = std::make_unique<NuAllocationCounter>();
        counter_->Reset();
        counting_ = true;
    }
    void Stop() noexcept {
        if (counting_)
            total_ += counter_->GetCount();
        counting_ = false;
    }
    void Clear() noexcept { total_ = 0; }
    int64_t Get() const noexcept { return total_; }

    // True when the counter sees an allocation, so that a zero count of a
    // pass proves something.
    bool Works() {
        Clear();
        Start();
        auto probe = std::make_unique<int>(1);
        *static_cast<volatile int*>(probe.get()) = 2;
        probe.reset();
        Stop();
        const bool seen = Get() != 0;
        Clear();
        return seen;
    }

private:
    std::unique_ptr<NuAllocationCounter> counter_;
    int64_t total_ = 0;
    bool counting_ = false;
};

namespace {
NuBenchAllocationCount gAllocationCount;
}  // namespace
