#pragma once

#include <cstdint>
#include <utility>

#include "core/array.h"
#include "core/container_storage.h"
#include "core/list.h"

class NuStringList;
struct NuAttribute;

// The in-place quick sort of the framework (not stable). It sorts the
// elements lo..hi (both inclusive) of a block; ranges of fewer than 8
// elements go to a selection sort. The comparator returns a positive result
// when its first argument belongs after the second, 0 when they are equal.
namespace NuQuickSortDetail {

template <typename E>
inline void Swap(E* a, int32_t i, int32_t j) {
    if (i != j) {
        using std::swap;
        swap(a[i], a[j]);
    }
}

// Moves the greatest of lo..end to end, for end from hi down to lo + 1; the
// first of equal greatest elements is taken.
template <typename E, typename Compare>
void SelectionSort(E* a, int32_t lo, int32_t hi, Compare& compare) {
    for (int32_t end = hi; end > lo; --end) {
        int32_t best = lo;
        for (int32_t p = lo + 1; p <= end; ++p) {
            if (compare(a[p], a[best]) > 0)
                best = p;
        }
        Swap(a, best, end);
    }
}

// Past this depth the smaller part is the one recursed into. The parts are
// disjoint, so the order in which they are sorted does not change the result.
constexpr int kLeftFirstDepth = 64;

template <typename E, typename Compare>
void Sort(E* a, int32_t lo, int32_t hi, Compare& compare, int depth) {
    for (;;) {
        if (hi - lo + 1 < 8) {
            SelectionSort(a, lo, hi, compare);
            return;
        }
        int32_t mid = (lo + hi) / 2;
        if (compare(a[lo], a[hi]) > 0)
            Swap(a, lo, hi);
        if (compare(a[lo], a[mid]) > 0)
            Swap(a, lo, mid);
        if (compare(a[mid], a[hi]) > 0)
            Swap(a, mid, hi);

        int32_t low = lo;
        int32_t high = hi;
        for (;;) {
            if (mid > low) {
                do {
                    ++low;
                } while (low < mid && compare(a[low], a[mid]) <= 0);
            }
            if (mid <= low) {
                do {
                    ++low;
                } while (low <= hi && compare(a[low], a[mid]) <= 0);
            }
            do {
                --high;
            } while (high > mid && compare(a[high], a[mid]) > 0);
            if (high < low)
                break;
            Swap(a, low, high);
            // The pivot is followed when it moves.
            if (mid == high)
                mid = low;
        }

        // Leaves the pivot's equals at the end of the left part out of it.
        ++high;
        if (mid < high) {
            do {
                --high;
            } while (high > mid && compare(a[high], a[mid]) == 0);
        }
        if (mid >= high) {
            do {
                --high;
            } while (high > lo && compare(a[high], a[mid]) == 0);
        }

        if (depth < kLeftFirstDepth || high - lo <= hi - low) {
            Sort(a, lo, high, compare, depth + 1);
            lo = low;
        } else {
            Sort(a, low, hi, compare, depth + 1);
            hi = high;
        }
    }
}

}  // namespace NuQuickSortDetail

// Sorts elements lo..hi of a block in place.
template <typename E, typename Compare>
void NuQuickSort(E* items, int32_t lo, int32_t hi, Compare compare) {
    NuQuickSortDetail::Sort(items, lo, hi, compare, 0);
}

// Sorts elements lo..hi of an array (compare takes two elements). A
// non-empty range that reaches outside the array throws "Index out of range."
// and changes nothing.
template <typename T, typename Compare>
void NuQuickSort(NuArray<T>& array, int32_t lo, int32_t hi, Compare compare) {
    if (hi < lo)
        return;
    if (lo < 0 || hi >= array.GetCount())
        NuThrowIndexOutOfRange();
    NuQuickSortDetail::Sort(array.GetItems(), lo, hi, compare, 0);
}

// Sorts the item pointers lo..hi of a list (compare takes two item pointers).
template <typename T, typename Compare>
void NuQuickSort(NuList<T, 2>& list, int32_t lo, int32_t hi, Compare compare) {
    if (hi < lo)
        return;
    if (lo < 0 || hi >= list.GetCount())
        NuThrowIndexOutOfRange();
    NuQuickSortDetail::Sort(list.GetItems(), lo, hi, compare, 0);
}

// Comparators of the shared instances.
// Difference with a dead band: equal within 1e-50.
int32_t NuCompareDoubles(const double& a, const double& b) noexcept;
// Difference with a dead band: equal within 1e-20.
int32_t NuCompareFloatKeys(const float& a, const float& b) noexcept;

// Strings by NuLocale::CompareNoCase of the whole texts.
void NuQuickSortStringsNoCase(NuStringList& list, int32_t lo, int32_t hi);
// Attributes by NuLocale::CompareNoCase of their names.
void NuQuickSortAttributes(NuList<NuAttribute, 2>& list, int32_t lo, int32_t hi);
// Doubles in ascending order, with NuCompareDoubles; ranges under eight
// elements go to NuSelectionSortDoubles.
void NuQuickSortDoubles(NuArray<double>& array, int32_t lo, int32_t hi);
// Elements first..last of a short range in ascending order: the largest
// value (the earliest of those within 1e-50) goes last, again and again.
// Changes neither count nor capacity.
void NuSelectionSortDoubles(NuArray<double>& array, int32_t first, int32_t last);
