#pragma once

#include <cstdint>
#include <utility>

#include "core/array.h"
#include "core/locale.h"

// Sorted lists of named entries (an entry type with a NuString `name`).
struct NuNamedList {
    // Inserts the entry before the first one whose name compares greater
    // than or equal (case and accents ignored), else at the end; returns
    // its position.
    template <typename Entry>
    static int32_t FindNoCase(NuArray<Entry>& list, Entry entry) {
        int32_t position = 0;
        while (position < list.GetCount() &&
               NuGlobalLocale.CompareNoCase(list[position].name, 0, entry.name, 0, 2147483647) < 0)
            ++position;
        list.Insert(position, std::move(entry));
        return position;
    }
};
