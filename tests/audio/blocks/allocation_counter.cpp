/*
 * Counts heap requests in one process-wide atomic, fed by the framework's memory hooks, the
 * replaced global operator new and, on glibc without sanitizers, the replaced malloc family. A
 * NuAllocationCounter puts the counting hooks in place when built and restores the earlier ones
 * when destroyed. The operator new and malloc replacements count with or without a counter, so a
 * counter reports the distance from a base value. Releases are passed on uncounted.
 */
#include "tests/audio/blocks/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so a malloc that runs before this file's dynamic initializers already
// finds a valid zero.
std::atomic<int64_t> gAllocations{0};
// The hooks in force before the counter was installed; the counting hooks
// pass every call on to them.
NuMemoryHooks gChained = NuDefaultMemoryHooks();

void* CountingAllocate(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return gChained.allocate(size);
}

void CountingRelease(void* pointer) { gChained.release(pointer); }

void* CountingReallocate(void* pointer, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return gChained.reallocate(pointer, size);
}

void* CountedNew(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here; operator new has to return
    // a real pointer.
    if (size == 0)
        size = 1;
    // Where malloc is counted as well, this call adds a second count, so one new gives 2; a count
    // of zero stays exact.
    void* p = std::malloc(size);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

// Natively, without a sanitizer that owns the heap, plain malloc calls are
// counted too: NuArray and the C libraries allocate that way.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define NU_COUNT_MALLOC 1
extern "C" {
// glibc's own entry points; calling malloc from its replacement would recurse without end.
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);

void* malloc(std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, std::size_t size) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
}
#else
#define NU_COUNT_MALLOC 0
#endif

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
void* operator new(std::size_t size) { return CountedNew(size); }
void* operator new[](std::size_t size) { return CountedNew(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedNew(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#endif

NuAllocationCounter::NuAllocationCounter() : previous_(NuGetMemoryHooks()) {
    // Set before the hooks go in, because the counting hooks call through it.
    gChained = previous_;
    NuMemoryHooks hooks = previous_;
    hooks.allocate = &CountingAllocate;
    hooks.release = &CountingRelease;
    hooks.reallocate = &CountingReallocate;
    NuSetMemoryHooks(hooks);
    // Read last, so that nothing counted during the installation shows up.
    base_ = gAllocations.load(std::memory_order_relaxed);
}

NuAllocationCounter::~NuAllocationCounter() { NuSetMemoryHooks(previous_); }

int64_t NuAllocationCounter::GetCount() const noexcept {
    return gAllocations.load(std::memory_order_relaxed) - base_;
}

void NuAllocationCounter::Reset() noexcept { base_ = gAllocations.load(std::memory_order_relaxed); }

bool NuAllocationCounter::CountsMalloc() noexcept { return NU_COUNT_MALLOC != 0; }
