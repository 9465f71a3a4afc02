#include "core/attribute.h"

#include "core/locale.h"

template <>
int32_t NuList<NuAttribute, 2>::AddSorted(NuAttribute* attribute) {
    int32_t position = 0;
    while (position < GetCount() &&
           NuGlobalLocale.CompareNoCase(items_[position]->name, 0, attribute->name, 0, 2147483647) < 0)
        ++position;
    Insert(position, attribute);
    return position;
}
