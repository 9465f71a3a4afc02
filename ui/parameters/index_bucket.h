#pragma once

#include <cstdint>

#include "core/array.h"

// One bucket of an index map: entries kept in ascending index order and
// found by bisection.
template <typename Entry>
class NuIndexBucket {
public:
    // The position the entry went to: before the first entry whose index is
    // not smaller, so a repeated index goes before the ones already there.
    int32_t InsertSorted(const Entry& entry) {
        const int32_t position = LowerBound(entry.index);
        Entry copy = entry;
        entries_.Insert(position, static_cast<Entry&&>(copy));
        return position;
    }

    // The first entry of the index; null when there is none.
    Entry* Find(int32_t index) noexcept {
        const int32_t position = LowerBound(index);
        return position < entries_.GetCount() && entries_[position].index == index ? &entries_[position] : nullptr;
    }

    int32_t GetCount() const noexcept { return entries_.GetCount(); }
    const Entry& operator[](int32_t position) const noexcept { return entries_[position]; }
    void Free() noexcept { entries_.Free(); }

private:
    // The first position whose index is not smaller than the given one.
    int32_t LowerBound(int32_t index) const noexcept {
        int32_t low = 0;
        int32_t high = entries_.GetCount();
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (entries_[middle].index < index)
                low = middle + 1;
            else
                high = middle;
        }
        return low;
    }

    NuArray<Entry> entries_;
};
