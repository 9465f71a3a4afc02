#pragma once

#include <cstdint>

#include "core/string.h"

// A plain array of name/value records stored in place in one block, as
// code that builds such arrays hands them over; Clear is its clean-up.
struct NuAttributeArray {
    struct Record {
        NuString name;
        NuString value;
    };

    // Appends a record, growing the block (from NuMemoryAllocate) as needed.
    void Add(const NuString& name, const NuString& value);
    // Releases both strings of every record, frees the block and sets the
    // capacity and the count to 0.
    static void Clear(NuAttributeArray& array) noexcept;

    int32_t capacity = 0;
    Record* items = nullptr;
    int32_t count = 0;
};

// "first,second" through the framework's formatting: "{0.6},{1.6}".
NuString NuIntPairToText(int32_t first, int32_t second);
