#include "core/quick_sort.h"

#include "core/attribute.h"
#include "core/locale.h"
#include "core/string_list.h"

int32_t NuCompareDoubles(const double& a, const double& b) noexcept {
    const double d = a - b;
    if (d > 1e-50)
        return 1;
    if (d < -1e-50)
        return -1;
    return 0;
}

int32_t NuCompareFloatKeys(const float& a, const float& b) noexcept {
    const float d = a - b;
    if (d > 1e-20f)
        return 1;
    if (d < -1e-20f)
        return -1;
    return 0;
}

void NuQuickSortStringsNoCase(NuStringList& list, int32_t lo, int32_t hi) {
    NuQuickSort(static_cast<NuArray<NuString>&>(list), lo, hi, [](const NuString& a, const NuString& b) {
        return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647);
    });
}

void NuQuickSortAttributes(NuList<NuAttribute, 2>& list, int32_t lo, int32_t hi) {
    NuQuickSort(list, lo, hi, [](const NuAttribute* a, const NuAttribute* b) {
        return NuGlobalLocale.CompareNoCase(a->name, 0, b->name, 0, 2147483647);
    });
}

void NuQuickSortDoubles(NuArray<double>& array, int32_t lo, int32_t hi) {
    NuQuickSort(array, lo, hi, NuCompareDoubles);
}

void NuSelectionSortDoubles(NuArray<double>& array, int32_t first, int32_t last) {
    if (last <= first)
        return;
    if (first < 0 || last >= array.GetCount())
        NuThrowIndexOutOfRange();
    int32_t (*compare)(const double&, const double&) noexcept = NuCompareDoubles;
    NuQuickSortDetail::SelectionSort(array.GetItems(), first, last, compare);
}
