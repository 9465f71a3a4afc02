/*
 * Grows a block of name/value records by doubling and moving them, empties it again, and
 * separately formats two integers as one text.
 */
#include "core/attribute_array.h"

#include <new>

#include "core/memory_hooks.h"
#include "core/string_format.h"

void NuAttributeArray::Add(const NuString& name, const NuString& value) {
    if (count == capacity) {
        // Capacity runs 0, 4, 8, 16, so a fifth Add moves four records into a block of eight.
        const int32_t grown = capacity < 4 ? 4 : capacity * 2;
        auto* block = static_cast<Record*>(NuMemoryAllocate(sizeof(Record) * size_t(grown)));
        for (int32_t i = 0; i < count; ++i) {
            new (&block[i]) Record{std::move(items[i].name), std::move(items[i].value)};
            items[i].~Record();
        }
        if (items != nullptr) NuMemoryRelease(items);
        items = block;
        capacity = grown;
    }
    new (&items[count]) Record{name, value};
    ++count;
}

// The array stays usable: with count and capacity both 0, the next Add allocates afresh, and a
// second Clear does nothing.
void NuAttributeArray::Clear(NuAttributeArray& array) noexcept {
    for (int32_t i = 0; i < array.count; ++i) array.items[i].~Record();
    if (array.items != nullptr) NuMemoryRelease(array.items);
    array.items = nullptr;
    array.capacity = 0;
    array.count = 0;
}

NuString NuIntPairToText(int32_t first, int32_t second) {
    NuStringFormat format(NuString("{0.6},{1.6}"));
    format.AddInteger(first).AddInteger(second);
    return format.ToString();
}
