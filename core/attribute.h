#pragma once

#include <cstdint>

#include "core/list.h"
#include "core/string.h"

// A name/value attribute of an XML element.
struct NuAttribute {
    NuAttribute() = default;
    NuAttribute(const NuString& attributeName, const NuString& attributeValue)
        : name(attributeName), value(attributeValue) {}

    NuString name;
    NuString value;
};

// Attribute lists are kept in ascending order of the names, compared
// without regard to case and accents. The new attribute goes before the
// first one whose name compares greater than or equal to its own, or last;
// the list owns it. Returns its position.
template <>
int32_t NuList<NuAttribute, 2>::AddSorted(NuAttribute* attribute);
