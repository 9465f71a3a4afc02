#pragma once

#include "core/array.h"

// An array of raw pointers that owns what they point to only when asked:
// FreeAll deletes every element, then releases the storage.
template <typename T>
class NuPointerArray : public NuArray<T*> {
public:
    NuPointerArray() = default;
    NuPointerArray(const NuPointerArray&) = delete;
    NuPointerArray& operator=(const NuPointerArray&) = delete;

    // Capacity and count are 0 afterwards.
    void FreeAll() noexcept {
        for (int32_t i = 0; i < this->GetCount(); ++i)
            delete (*this)[i];
        this->Free();
    }
};
