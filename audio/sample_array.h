#pragma once

#include <cstdint>

// A float block allocated through the framework's memory hooks, with the
// framework's growth rule: to hold n floats the size becomes n and the
// capacity n itself up to 2, else the smallest power of two not below n.
class NuSampleArray {
public:
    NuSampleArray() noexcept = default;
    NuSampleArray(const NuSampleArray& other);
    NuSampleArray(NuSampleArray&& other) noexcept;
    NuSampleArray& operator=(const NuSampleArray& other);
    NuSampleArray& operator=(NuSampleArray&& other) noexcept;
    ~NuSampleArray();

    int32_t GetCapacity() const noexcept { return capacity_; }
    int32_t GetSize() const noexcept { return size_; }
    float* GetData() noexcept { return data_; }
    const float* GetData() const noexcept { return data_; }
    float& operator[](int32_t index) noexcept { return data_[index]; }
    float operator[](int32_t index) const noexcept { return data_[index]; }

    // The capacity the growth rule gives for n floats.
    static int32_t CapacityFor(int32_t n) noexcept;

    // Size n (0 for negatives); reallocates, content kept, only when the
    // capacity for n exceeds the current one. Never shrinks the block.
    void Grow(int32_t n);
    // Size max(n, 0); reallocates whenever the capacity for that size
    // differs from the current one, so the block can shrink (to nothing).
    void SetSize(int32_t n);
    // Makes room for n floats (the growth rule's capacity), content and
    // size kept, so that growing to n later allocates nothing.
    void Reserve(int32_t n);
    // Frees the block and clears capacity and size.
    void Free() noexcept;

private:
    void Reallocate(int32_t capacity);

    int32_t capacity_ = 0;
    float* data_ = nullptr;
    int32_t size_ = 0;
};
