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
        int32_t low = 0;
        int32_t high = entries_.GetCount();
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (entries_[middle].index < entry.index)
                low = middle + 1;
            else
                high = middle;
        }
        Entry copy = entry;
        entries_.Insert(low, static_cast<Entry&&>(copy));
        return low;
    }

    // The first entry of the index; null when there is none.
    Entry* Find(int32_t index) noexcept {
        int32_t low = 0;
        int32_t high = entries_.GetCount();
        while (low < high) {
            const int32_t middle = low + (high - low) / 2;
            if (entries_[middle].index < index)
                low = middle + 1;
            else
                high = middle;
        }
        return low < entries_.GetCount() && entries_[low].index == index ? &entries_[low] : nullptr;
    }

    int32_t GetCount() const noexcept { return entries_.GetCount(); }
    const Entry& operator[](int32_t position) const noexcept { return entries_[position]; }
    void Free() noexcept { entries_.Free(); }

private:
    NuArray<Entry> entries_;
};
