#pragma once

// A counting allocator for the benchmarks that show a pass allocates
// nothing: malloc, calloc and realloc count while counting is on and
// forward to glibc's own entry points. Include it in one source of a
// benchmark program only.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* pointer, std::size_t size);

namespace {

std::atomic<bool> gCounting{false};
std::atomic<int64_t> gAllocations{0};

void Count() {
    if (gCounting.load(std::memory_order_relaxed))
        gAllocations.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

extern "C" void* malloc(std::size_t size) {
    Count();
    return __libc_malloc(size);
}

extern "C" void* calloc(std::size_t count, std::size_t size) {
    Count();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* pointer, std::size_t size) {
    Count();
    return __libc_realloc(pointer, size);
}

namespace {

// True when the counter sees an allocation, so that a zero count of a pass
// proves something.
[[maybe_unused]] bool CountingAllocatorWorks() {
    gAllocations.store(0);
    gCounting.store(true);
    void* volatile probe = malloc(16);
    gCounting.store(false);
    free(probe);
    const bool seen = gAllocations.load() != 0;
    gAllocations.store(0);
    return seen;
}

}  // namespace
