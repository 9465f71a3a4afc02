#include "core/attribute.h"

#include "core/locale.h"

template <>
int32_t NuList<NuAttribute, 2>::AddSorted(NuAttribute* attribute) {
    // The list is kept in this order, so the first position not before the
    // new name is found by halving (a linear walk made storing n
    // attributes quadratic).
    int32_t first = 0;
    int32_t count = GetCount();
    while (count > 0) {
        const int32_t half = count / 2;
        const int32_t middle = first + half;
        if (NuGlobalLocale.CompareNoCase(items_[middle]->name, 0, attribute->name, 0, 2147483647) < 0) {
            first = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    Insert(first, attribute);
    return first;
}
