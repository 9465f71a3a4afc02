#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/container_storage.h"

// A growable array of pointers to items that the list owns. The capacity is
// NuContainerCapacity(count) after every add and every removal. Null slots
// are allowed and skipped when items are deleted. The second argument is
// always 2.
template <typename T, int Kind = 2>
class NuList {
    static_assert(Kind == 2, "NuList is always instantiated with 2");

public:
    NuList() noexcept = default;
    // Deep copy: every item is copy-constructed.
    NuList(const NuList& other) { CopyFrom(other); }
    NuList(NuList&& other) noexcept { Steal(other); }
    ~NuList() { DeleteAll(); }

    NuList& operator=(const NuList& other) {
        Assign(other);
        return *this;
    }
    NuList& operator=(NuList&& other) noexcept {
        if (this != &other) {
            DeleteAll();
            Steal(other);
        }
        return *this;
    }

    int32_t GetCount() const noexcept { return count_; }
    int32_t GetCapacity() const noexcept { return capacity_; }
    bool IsEmpty() const noexcept { return count_ == 0; }
    // The block of item pointers; null when nothing is allocated.
    T* const* GetItems() const noexcept { return items_; }
    T** GetItems() noexcept { return items_; }
    // Items are read as list[i] for 0 <= i < count.
    T* operator[](int32_t index) const noexcept { return items_[index]; }
    T** begin() noexcept { return items_; }
    T** end() noexcept { return items_ + count_; }
    T* const* begin() const noexcept { return items_; }
    T* const* end() const noexcept { return items_ + count_; }

    // Appends the item; the list owns it from then on.
    void Add(T* item) {
        Grow();
        items_[count_ - 1] = item;
    }

    // Inserts the item at index clamped to 0..count.
    void Insert(int32_t index, T* item) {
        const int32_t position = index < 0 ? 0 : (index > count_ ? count_ : index);
        Grow();
        std::memmove(items_ + position + 1, items_ + position,
                     static_cast<std::size_t>(count_ - 1 - position) * sizeof(T*));
        items_[position] = item;
    }

    // Removes the item at index and deletes it unless keep is set (the
    // caller then owns it). Throws "Index out of range." before anything
    // changes when index is not within 0..count-1.
    void DeleteAt(int32_t index, bool keep = false) {
        if (index < 0 || index >= count_)
            NuThrowIndexOutOfRange();
        if (items_[index] != nullptr && !keep)
            delete items_[index];
        items_[index] = nullptr;
        RemoveSlot(index);
    }

    // Removes the item at index without touching it and hands it back.
    T* RemoveAt(int32_t index) {
        if (index < 0 || index >= count_)
            NuThrowIndexOutOfRange();
        T* item = items_[index];
        RemoveSlot(index);
        return item;
    }

    // Deletes every item (none when keep is set) and frees the block.
    void DeleteAll(bool keep = false) noexcept {
        if (items_ == nullptr) {
            capacity_ = 0;
            count_ = 0;
            return;
        }
        for (int32_t i = 0; i < count_; ++i) {
            if (items_[i] != nullptr && !keep)
                delete items_[i];
            items_[i] = nullptr;
        }
        std::free(items_);
        items_ = nullptr;
        capacity_ = 0;
        count_ = 0;
    }

    // Deep copy of the other list (its items copy-constructed) in place of
    // this list's items, which are deleted.
    void Assign(const NuList& other) {
        if (this == &other)
            return;
        NuList copy(other);
        DeleteAll();
        Steal(copy);
    }

    // Moves every item of the source to the end of this list, in order; the
    // source ends empty.
    void TakeAll(NuList& source) {
        if (this == &source || source.count_ == 0) {
            if (this != &source)
                source.DeleteAll();
            return;
        }
        if (count_ == 0) {
            DeleteAll();
            Steal(source);
            return;
        }
        const int32_t total = count_ + source.count_;
        const int32_t capacity = NuContainerCapacity(total);
        if (capacity > capacity_) {
            items_ = static_cast<T**>(NuContainerResize(items_, static_cast<std::size_t>(capacity) * sizeof(T*)));
            capacity_ = capacity;
        }
        std::memcpy(items_ + count_, source.items_, static_cast<std::size_t>(source.count_) * sizeof(T*));
        count_ = total;
        source.DeleteAll(true);
    }

    // Inserts before the first item that sorts at or after the new one and
    // returns its position; defined for the element types that have an order.
    int32_t AddSorted(T* item);

private:
    // count + 1, with the block grown to the capacity rule when needed.
    void Grow() {
        const int32_t capacity = NuContainerCapacity(count_ + 1);
        if (capacity > capacity_) {
            items_ = static_cast<T**>(NuContainerResize(items_, static_cast<std::size_t>(capacity) * sizeof(T*)));
            capacity_ = capacity;
        }
        ++count_;
    }

    void RemoveSlot(int32_t index) noexcept {
        --count_;
        std::memmove(items_ + index, items_ + index + 1, static_cast<std::size_t>(count_ - index) * sizeof(T*));
        const int32_t capacity = NuContainerCapacity(count_);
        if (capacity != capacity_) {
            if (capacity == 0) {
                std::free(items_);
                items_ = nullptr;
                capacity_ = 0;
            } else if (void* shrunk = std::realloc(items_, static_cast<std::size_t>(capacity) * sizeof(T*))) {
                // (A failed shrink keeps the larger, still valid block.)
                items_ = static_cast<T**>(shrunk);
                capacity_ = capacity;
            }
        }
    }

    void CopyFrom(const NuList& other) {
        if (other.count_ == 0)
            return;
        const int32_t capacity = NuContainerCapacity(other.count_);
        items_ = static_cast<T**>(NuContainerResize(nullptr, static_cast<std::size_t>(capacity) * sizeof(T*)));
        capacity_ = capacity;
        try {
            for (; count_ < other.count_; ++count_) {
                const T* item = other.items_[count_];
                items_[count_] = item != nullptr ? new T(*item) : nullptr;
            }
        } catch (...) {
            DeleteAll();
            throw;
        }
    }

    void Steal(NuList& other) noexcept {
        capacity_ = other.capacity_;
        items_ = other.items_;
        count_ = other.count_;
        other.capacity_ = 0;
        other.items_ = nullptr;
        other.count_ = 0;
    }

    int32_t capacity_ = 0;
    T** items_ = nullptr;
    int32_t count_ = 0;
};
