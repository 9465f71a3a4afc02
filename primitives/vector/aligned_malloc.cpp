/*
 * Over-allocates on the replaceable heap, rounds up to a 32-byte boundary and keeps the heap's
 * pointer before the block, where the free function finds it.
 */
#include "primitives/vector/aligned_malloc.h"

#include <cstdlib>
#include <cstring>

NuSPHeapFunctionTable NuSPHeapFunctions = {std::malloc, std::calloc, std::realloc, std::free};

void* NuSPAlignedMalloc(int32_t bytes)
{
    if (bytes < 1)
        return nullptr;
    // Widened first: a size near 2^31 must not wrap when the margin is added.
    void* heap = NuSPHeapFunctions.allocate(static_cast<size_t>(static_cast<int64_t>(bytes) + 40));
    if (!heap)
        return nullptr;
    // Adding 39 leaves at least 8 bytes for the pointer: heap 0x1018 gives block 0x1020, heap
    // 0x1019 gives 0x1040.
    const uintptr_t block = (reinterpret_cast<uintptr_t>(heap) + 39) & ~uintptr_t(31);
    std::memcpy(reinterpret_cast<void*>(block - 8), &heap, sizeof heap);
    return reinterpret_cast<void*>(block);
}

void NuSPAlignedFree(void* block)
{
    if (!block)
        return;
    void* heap;
    std::memcpy(&heap, static_cast<char*>(block) - 8, sizeof heap);
    NuSPHeapFunctions.release(heap);
}
