#include "core/sorted_name_table.h"

#include "core/locale.h"

int32_t NuSortedNameTable::CompareNames(const NuString& a, const NuString& b) noexcept {
    return NuGlobalLocale.CompareNoCase(a, 0, b, 0, 2147483647);
}
