#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "core/container_storage.h"

// A growable array of values stored inline. The capacity is
// NuContainerCapacity(count) after every append and every removal; copies
// are deep.
template <typename T>
class NuArray {
public:
    NuArray() noexcept = default;
    NuArray(const NuArray& other) { CopyFrom(other); }
    NuArray(NuArray&& other) noexcept { Steal(other); }
    ~NuArray() { Free(); }

    NuArray& operator=(const NuArray& other) {
        if (this != &other) {
            NuArray copy(other);
            Free();
            Steal(copy);
        }
        return *this;
    }
    NuArray& operator=(NuArray&& other) noexcept {
        if (this != &other) {
            Free();
            Steal(other);
        }
        return *this;
    }

    int32_t GetCount() const noexcept { return count_; }
    int32_t GetCapacity() const noexcept { return capacity_; }
    bool IsEmpty() const noexcept { return count_ == 0; }
    // The element block; null when nothing is allocated.
    T* GetItems() noexcept { return items_; }
    const T* GetItems() const noexcept { return items_; }
    T& operator[](int32_t index) noexcept { return items_[index]; }
    const T& operator[](int32_t index) const noexcept { return items_[index]; }
    T* begin() noexcept { return items_; }
    T* end() noexcept { return items_ + count_; }
    const T* begin() const noexcept { return items_; }
    const T* end() const noexcept { return items_ + count_; }

    // Copies the value into a new last slot.
    void Append(const T& value) { Insert(count_, T(value)); }
    void Append(T&& value) { Insert(count_, std::move(value)); }

    // Stores the value at index clamped to 0..count, moving the tail up.
    void Insert(int32_t index, const T& value) { Insert(index, T(value)); }
    void Insert(int32_t index, T&& value) {
        const int32_t position = index < 0 ? 0 : (index > count_ ? count_ : index);
        // (The value may live in this array's block, which may move.)
        T held(std::move(value));
        Reserve(NuContainerCapacity(count_ + 1));
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(static_cast<void*>(items_ + position + 1), items_ + position,
                         static_cast<std::size_t>(count_ - position) * sizeof(T));
            new (items_ + position) T(std::move(held));
        } else if (position == count_) {
            new (items_ + count_) T(std::move(held));
        } else {
            new (items_ + count_) T(std::move(items_[count_ - 1]));
            std::move_backward(items_ + position, items_ + count_ - 1, items_ + count_);
            items_[position] = std::move(held);
        }
        ++count_;
    }

    // Removes the element at index. Throws "Index out of range." before
    // anything changes when index is not within 0..count-1.
    void RemoveAt(int32_t index) {
        if (index < 0 || index >= count_)
            NuThrowIndexOutOfRange();
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(static_cast<void*>(items_ + index), items_ + index + 1,
                         static_cast<std::size_t>(count_ - 1 - index) * sizeof(T));
        } else {
            std::move(items_ + index + 1, items_ + count_, items_ + index);
            items_[count_ - 1].~T();
        }
        --count_;
        Shrink();
    }

    // Releases every element and frees the block; harmless when empty.
    void Free() noexcept {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = 0; i < count_; ++i)
                items_[i].~T();
        }
        std::free(items_);
        items_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }
    void RemoveAll() noexcept { Free(); }

private:
    // Makes the block exactly capacity elements (capacity >= count).
    void Resize(int32_t capacity) {
        const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(T);
        if constexpr (std::is_trivially_copyable_v<T>) {
            items_ = static_cast<T*>(NuContainerResize(items_, bytes));
        } else {
            T* block = static_cast<T*>(NuContainerResize(nullptr, bytes));
            for (int32_t i = 0; i < count_; ++i) {
                new (block + i) T(std::move(items_[i]));
                items_[i].~T();
            }
            std::free(items_);
            items_ = block;
        }
        capacity_ = capacity;
    }

    void Reserve(int32_t capacity) {
        if (capacity > capacity_)
            Resize(capacity);
    }

    void Shrink() noexcept {
        const int32_t capacity = NuContainerCapacity(count_);
        if (capacity == capacity_)
            return;
        try {
            Resize(capacity);
        } catch (...) {
            // A failed shrink keeps the larger, still valid block.
        }
    }

    void CopyFrom(const NuArray& other) {
        if (other.count_ == 0)
            return;
        const int32_t capacity = NuContainerCapacity(other.count_);
        items_ = static_cast<T*>(NuContainerResize(nullptr, static_cast<std::size_t>(capacity) * sizeof(T)));
        capacity_ = capacity;
        try {
            for (; count_ < other.count_; ++count_)
                new (items_ + count_) T(other.items_[count_]);
        } catch (...) {
            Free();
            throw;
        }
    }

    void Steal(NuArray& other) noexcept {
        capacity_ = other.capacity_;
        items_ = other.items_;
        count_ = other.count_;
        other.capacity_ = 0;
        other.items_ = nullptr;
        other.count_ = 0;
    }

    int32_t capacity_ = 0;
    T* items_ = nullptr;
    int32_t count_ = 0;
};
