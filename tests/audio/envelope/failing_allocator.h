#pragma once

#include <cstdint>

// Makes the n-th following global operator new (counting from 0) throw
// std::bad_alloc, once; -1 disarms. The test program replaces operator new
// for this (failing_allocator.cpp).
void FailNthAllocation(int64_t n) noexcept;
// Whether the armed failure has happened.
bool AllocationFailureHappened() noexcept;

class ScopedAllocationFailure {
public:
    explicit ScopedAllocationFailure(int64_t n) noexcept { FailNthAllocation(n); }
    ~ScopedAllocationFailure() { FailNthAllocation(-1); }
    ScopedAllocationFailure(const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator=(const ScopedAllocationFailure&) = delete;
};
