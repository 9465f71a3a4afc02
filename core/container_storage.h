#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "core/exception.h"

// Capacity of a container holding n elements: n itself up to 2, otherwise
// the smallest power of two not below n (0, 1, 2, 4, 4, 8, 8, 8, 8, 16 ...).
constexpr int32_t NuContainerCapacity(int32_t n) noexcept {
    if (n <= 2)
        return n < 0 ? 0 : n;
    uint32_t v = static_cast<uint32_t>(n) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int32_t>(v + 1u);
}

// Resizes a block of plain bytes from the standard heap, keeping its leading
// contents; 0 bytes frees it and gives null. Throws std::bad_alloc (the old
// block staying valid) when the heap has nothing.
inline void* NuContainerResize(void* block, std::size_t bytes) {
    if (bytes == 0) {
        std::free(block);
        return nullptr;
    }
    void* resized = std::realloc(block, bytes);
    if (resized == nullptr)
        throw std::bad_alloc();
    return resized;
}

// The failure of every removal at a bad index (never translated).
[[noreturn]] inline void NuThrowIndexOutOfRange() {
    throw NuException(NuString("Index out of range."), kNuErrorGeneral);
}
