#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/container_storage.h"
#include "core/string.h"

// An entry of a sorted name table: a name and its value.
template <typename Value>
struct NuNamedEntry {
    NuString name;
    Value value;
};

// Tables of entries that begin with a name, kept in ascending order of the
// names compared without regard to case and accents. Entry is any type with
// a NuString member called name.
class NuSortedNameTable {
public:
    // The comparison of the tables (NuLocale::CompareNoCase of whole names).
    static int32_t CompareNames(const NuString& a, const NuString& b) noexcept;

    // Inserts the entry before the first entry whose name compares greater
    // than or equal to its own (so before equal names), or appends it;
    // returns its index. The entry's strings are shared into the table.
    template <typename Entry>
    static int32_t Insert(NuArray<Entry>& table, const Entry& entry) {
        int32_t index = 0;
        while (index < table.GetCount() && CompareNames(table[index].name, entry.name) < 0)
            ++index;
        return InsertAt(table, index, entry);
    }

    // Puts a copy of the entry at the index limited to 0..count (its strings
    // are shared, not copied) and returns the index used.
    template <typename Entry>
    static int32_t InsertAt(NuArray<Entry>& table, int32_t index, const Entry& entry) {
        const int32_t count = table.GetCount();
        const int32_t position = index < 0 ? 0 : (index > count ? count : index);
        table.Insert(position, entry);
        return position;
    }

    // Binary search for an entry with the name within [first, last]; its
    // index, or -1. An empty range gives -1; a range reaching outside the
    // table throws "Index out of range.".
    template <typename Entry>
    static int32_t Find(int32_t first, int32_t last, const NuArray<Entry>& table, const NuString& name) {
        return Search(first, last, table.GetCount(),
                      [&table](int32_t index) -> const NuString& { return table[index].name; }, name);
    }

    // The search behind Find over any sequence of count items kept in
    // CompareNames order; nameAt(index) gives the name of an item.
    template <typename NameAt>
    static int32_t Search(int32_t first, int32_t last, int32_t count, NameAt nameAt, const NuString& name) {
        if (last < first)
            return -1;
        if (first < 0 || last >= count)
            NuThrowIndexOutOfRange();
        int32_t lo = first;
        int32_t hi = last;
        while (hi - lo + 1 >= 2) {
            const int32_t n = hi - lo + 1;
            const int32_t mid = (n % 2 == 0) ? lo + n / 2 - 1 : lo + (n - 1) / 2;
            const int32_t order = CompareNames(nameAt(mid), name);
            if (order == 0)
                return mid;
            if (order > 0)
                hi = mid - 1;
            else
                lo = mid + 1;
            if (hi < lo)
                return -1;
        }
        return CompareNames(nameAt(lo), name) == 0 ? lo : -1;
    }
};

// Lookups in arrays of texts kept in NuSortedNameTable::CompareNames order
// (for example the sorted extension lists of file filters).
struct NuStringArray {
    // The index of a text equal to text within [first, last], or -1 (also
    // for an empty range); a range reaching outside the array throws
    // "Index out of range.".
    static int32_t FindSorted(int32_t first, int32_t last, const NuArray<NuString>& array, const NuString& text) {
        return NuSortedNameTable::Search(
            first, last, array.GetCount(), [&array](int32_t index) -> const NuString& { return array[index]; },
            text);
    }
};
