#pragma once

#include <cstdint>

#include "core/object.h"

// A fixed table of tagged buffers followed by a count, a kind and an object
// (owned when the kind is 2). Parameter panels and the code-page codecs
// keep tables of 8 and 32 entries.
template <int32_t N>
struct NuSlotTable {
    static constexpr int32_t kEntries = N;
    static constexpr int32_t kOwnedObject = 2;

    struct Entry {
        int32_t tag = 0;
        uint8_t* buffer = nullptr;  // owned
        int32_t size = 0;
    };

    NuSlotTable() noexcept = default;
    ~NuSlotTable() { Clear(); }
    NuSlotTable(const NuSlotTable&) = delete;
    NuSlotTable& operator=(const NuSlotTable&) = delete;

    // Stores a copy of size bytes under tag in entry index (its old buffer
    // is freed); false for an index outside the table.
    bool SetEntry(int32_t index, int32_t tag, const void* data, int32_t size) {
        if (index < 0 || index >= N || size < 0)
            return false;
        uint8_t* copy = size > 0 ? new uint8_t[static_cast<std::size_t>(size)] : nullptr;
        for (int32_t i = 0; i < size; ++i)
            copy[i] = static_cast<const uint8_t*>(data)[i];
        delete[] entries[index].buffer;
        entries[index] = Entry{tag, copy, size};
        return true;
    }
    // Frees each entry's buffer, zeroes tags and sizes, deletes an owned
    // object, zeroes count and kind.
    void Clear() noexcept {
        for (Entry& entry : entries) {
            delete[] entry.buffer;
            entry = Entry{};
        }
        if (kind == kOwnedObject)
            delete object;
        object = nullptr;
        count = 0;
        kind = 0;
    }

    Entry entries[N];
    int32_t count = 0;
    int32_t kind = 0;
    NuObject* object = nullptr;
};
