#pragma once

#include "core/array.h"
#include "core/string.h"

// An array of strings.
class NuStringList : public NuArray<NuString> {
public:
    // The empty text for an empty list; otherwise the strings with the
    // separator between each two.
    NuString Join(const NuString& separator) const;
    // Cuts every item down to its letters a-z, A-Z and digits, drops items
    // that become empty and joins an all-digit item to the one before it with
    // a space ("Band", "1" become "Band 1").
    void NormalizeWords();
};
