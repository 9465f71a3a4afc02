#pragma once

#include <cstddef>

// The library's table of replaceable memory functions. A loader of the
// framework copies its own table over it at initialisation.
struct NuMemoryHooks {
    void* (*allocate)(std::size_t size);
    void (*release)(void* pointer);
    void* (*reallocate)(void* pointer, std::size_t size);
    void (*spare1)();
    void (*spare2)();
};

// Heap allocation; throws NuException "Out of memory." (translated, code 0)
// when the heap has nothing. Size 0 gives a valid block.
void* NuMemoryAllocate(std::size_t size);
// Frees a block; null throws NuException "NULL cannot be released.".
void NuMemoryRelease(void* pointer);
// Size 0 hands a non-null pointer to the release hook and returns null; a
// null pointer goes to the allocate hook; otherwise the block is resized
// (an exhausted heap throws "Out of memory." and leaves the block valid).
void* NuMemoryReallocate(void* pointer, std::size_t size);

// A copy of the current table.
NuMemoryHooks NuGetMemoryHooks() noexcept;
// Overwrites all five entries; takes effect for the next call.
void NuSetMemoryHooks(const NuMemoryHooks& hooks) noexcept;
// The table of the three defaults and the two empty spares.
NuMemoryHooks NuDefaultMemoryHooks() noexcept;

// Calls through the current table.
void* NuHookAllocate(std::size_t size);
void NuHookRelease(void* pointer);
void* NuHookReallocate(void* pointer, std::size_t size);
