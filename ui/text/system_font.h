#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/quick_sort.h"
#include "ui/text/font_descriptor.h"

// The list of the fonts installed on the computer, built once on first need
// and emptied when the module releases FreeType.
class NuSystemFont {
public:
    using List = NuList<NuFontDescriptor, 2>;

    // The list; it owns its entries.
    static List& GetList();
    // Set by whoever is about to build the list.
    static bool IsScanned() noexcept;
    static void SetScanned(bool scanned) noexcept;
    // Deletes every entry, frees the list's storage and clears the scanned
    // flag, so that a later module scans again.
    static void Clear() noexcept;

    // Face names without regard to case and accents, then the style:
    // regular first, bold-italic last.
    static int32_t CompareByName(const NuFontDescriptor& a, const NuFontDescriptor& b) noexcept;
    // Binary search of the whole sorted list for a face name without regard
    // to case and accents: some matching entry's index, or -1.
    static int32_t FindByName(const List& list, const NuString& faceName);
};

// Sorts the entries first..last ascending by the comparator.
inline void NuQuickSortFontDescriptors(NuSystemFont::List& list, int32_t first, int32_t last,
                                       int32_t (*compare)(const NuFontDescriptor&, const NuFontDescriptor&)) {
    if (first < last)
        NuQuickSort(list, first, last,
                    [compare](const NuFontDescriptor* a, const NuFontDescriptor* b) { return compare(*a, *b); });
}
