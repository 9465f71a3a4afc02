#include "core/memory_hooks.h"

#include <atomic>
#include <cstdlib>

#include "core/exception.h"
#include "core/object.h"

namespace {

using AllocateFn = void* (*)(std::size_t);
using ReleaseFn = void (*)(void*);
using ReallocateFn = void* (*)(void*, std::size_t);
using SpareFn = void (*)();

// Entries are read at every call, so a replacement takes effect at once,
// also for calls on other threads.
std::atomic<AllocateFn> gAllocate{&NuMemoryAllocate};
std::atomic<ReleaseFn> gRelease{&NuMemoryRelease};
std::atomic<ReallocateFn> gReallocate{&NuMemoryReallocate};
std::atomic<SpareFn> gSpare1{&NuNoOperation<>};
std::atomic<SpareFn> gSpare2{&NuNoOperation<>};

}  // namespace

void* NuMemoryAllocate(std::size_t size) {
    // malloc(0) may give null; a request of 0 still yields a block.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        NuThrowOutOfMemory();
    return block;
}

void NuMemoryRelease(void* pointer) {
    if (!pointer)
        throw NuException("NULL cannot be released.", kNuErrorGeneral);
    std::free(pointer);
}

void* NuMemoryReallocate(void* pointer, std::size_t size) {
    if (size == 0) {
        if (pointer)
            NuHookRelease(pointer);
        return nullptr;
    }
    if (!pointer)
        return NuHookAllocate(size);
    void* moved = std::realloc(pointer, size);
    if (!moved)
        NuThrowOutOfMemory();
    return moved;
}

NuMemoryHooks NuGetMemoryHooks() noexcept {
    return NuMemoryHooks{gAllocate.load(std::memory_order_acquire), gRelease.load(std::memory_order_acquire),
                         gReallocate.load(std::memory_order_acquire), gSpare1.load(std::memory_order_acquire),
                         gSpare2.load(std::memory_order_acquire)};
}

void NuSetMemoryHooks(const NuMemoryHooks& hooks) noexcept {
    gAllocate.store(hooks.allocate, std::memory_order_release);
    gRelease.store(hooks.release, std::memory_order_release);
    gReallocate.store(hooks.reallocate, std::memory_order_release);
    gSpare1.store(hooks.spare1, std::memory_order_release);
    gSpare2.store(hooks.spare2, std::memory_order_release);
}

NuMemoryHooks NuDefaultMemoryHooks() noexcept {
    return NuMemoryHooks{&NuMemoryAllocate, &NuMemoryRelease, &NuMemoryReallocate, &NuNoOperation<>,
                         &NuNoOperation<>};
}

void* NuHookAllocate(std::size_t size) { return gAllocate.load(std::memory_order_acquire)(size); }

void NuHookRelease(void* pointer) { gRelease.load(std::memory_order_acquire)(pointer); }

void* NuHookReallocate(void* pointer, std::size_t size) {
    return gReallocate.load(std::memory_order_acquire)(pointer, size);
}
