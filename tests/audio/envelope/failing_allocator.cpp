/*
 * Replaces the global operator new and delete so that a test can make one chosen allocation fail.
 * The new forms run through Allocate, which counts g_countdown down and throws std::bad_alloc when
 * the turn comes; the nothrow forms turn that into a null pointer. Blocks come from malloc, so the
 * delete forms end in free.
 */
#include "failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> g_countdown{-1};
std::atomic<bool> g_failed{false};

void* Allocate(std::size_t size) {
    int64_t left = g_countdown.load(std::memory_order_relaxed);
    // With 2 armed, two calls succeed and lower the count to 0; the third throws and leaves -1,
    // which disarms the countdown.
    while (left >= 0) {
        // A failed exchange reloads left, so two threads cannot consume the same count.
        if (g_countdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed)) {
            if (left == 0) {
                g_failed.store(true, std::memory_order_relaxed);
                throw std::bad_alloc();
            }
            break;
        }
    }
    // malloc(0) may return null, which would be mistaken for exhausted memory.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

}  // namespace

void FailNthAllocation(int64_t n) noexcept {
    g_failed.store(false, std::memory_order_relaxed);
    g_countdown.store(n, std::memory_order_relaxed);
}

bool AllocationFailureHappened() noexcept { return g_failed.load(std::memory_order_relaxed); }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
