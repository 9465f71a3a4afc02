#pragma once
// 32-byte-aligned blocks on the replaceable heap of the signal primitives.
// The heap's own pointer sits in the 8 bytes just before each block.

#include <cstddef>
#include <cstdint>

struct NuSPHeapFunctionTable {
    void* (*allocate)(size_t bytes);
    void* (*allocateZeroed)(size_t count, size_t bytes);
    void* (*reallocate)(void* block, size_t bytes);
    void (*release)(void* block);
};

// Initialised to malloc, calloc, realloc and free; only allocate and
// release are used. Tests may swap entries to observe the heap.
extern NuSPHeapFunctionTable NuSPHeapFunctions;

// Null for a size below 1 (the heap is not touched) or when the heap fails.
void* NuSPAlignedMalloc(int32_t bytes);
// Null does nothing.
void NuSPAlignedFree(void* block);
