/*
 * Manages one float block whose capacity follows its size by the growth rule. Grow and Reserve
 * only enlarge the block, while SetSize fits it exactly to the rule; all three go through
 * Reallocate, and none writes the floats it adds.
 */
#include "audio/sample_array.h"

#include <cstring>
#include <utility>

#include "core/container_storage.h"
#include "core/memory_hooks.h"

int32_t NuSampleArray::CapacityFor(int32_t n) noexcept {
    // Above 2^30 floats the next power of two no longer fits the 32-bit
    // count, so the block is then exactly n.
    return n > (1 << 30) ? n : NuContainerCapacity(n);
}

NuSampleArray::NuSampleArray(const NuSampleArray& other) {
    if (other.capacity_ > 0) {
        Reallocate(other.capacity_);
        // Copies the spare floats too, since growing within the capacity would expose them.
        std::memcpy(data_, other.data_, static_cast<std::size_t>(other.capacity_) * sizeof(float));
    }
    size_ = other.size_;
}

NuSampleArray::NuSampleArray(NuSampleArray&& other) noexcept
    : capacity_(std::exchange(other.capacity_, 0)),
      data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

NuSampleArray& NuSampleArray::operator=(const NuSampleArray& other) {
    if (this != &other) {
        // The copy is made first, so a failed allocation leaves this array unchanged.
        NuSampleArray copy(other);
        *this = std::move(copy);
    }
    return *this;
}

NuSampleArray& NuSampleArray::operator=(NuSampleArray&& other) noexcept {
    if (this != &other) {
        // The old block must go before its pointer is overwritten.
        Free();
        capacity_ = std::exchange(other.capacity_, 0);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

NuSampleArray::~NuSampleArray() { Free(); }

void NuSampleArray::Reallocate(int32_t capacity) {
    // The hook keeps the old block valid when it throws.
    data_ = static_cast<float*>(NuHookReallocate(data_, static_cast<std::size_t>(capacity) * sizeof(float)));
    capacity_ = capacity;
}

void NuSampleArray::Grow(int32_t n) {
    if (n < 0)
        n = 0;
    const int32_t capacity = CapacityFor(n);
    if (capacity > capacity_)
        Reallocate(capacity);
    // Set last, so a throwing reallocation leaves the old size.
    size_ = n;
}

void NuSampleArray::Reserve(int32_t n) {
    const int32_t capacity = CapacityFor(n < 0 ? 0 : n);
    if (capacity > capacity_)
        Reallocate(capacity);
}

void NuSampleArray::SetSize(int32_t n) {
    if (n < 0)
        n = 0;
    const int32_t capacity = CapacityFor(n);
    // From size 5 and capacity 8, SetSize(3) shrinks the block to 4, where Grow(3) would keep 8.
    if (capacity != capacity_) {
        if (capacity == 0) {
            Free();
        } else {
            Reallocate(capacity);
        }
    }
    size_ = n;
}

void NuSampleArray::Free() noexcept {
    if (data_ != nullptr)
        NuHookRelease(data_);
    data_ = nullptr;
    capacity_ = 0;
    size_ = 0;
}
