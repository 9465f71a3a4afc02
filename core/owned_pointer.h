#pragma once

#include "core/object.h"

// A pointer to a polymorphic object with an ownership flag: an owned object
// is deleted (through its virtual destructor) when the holder is destroyed
// or refilled.
template <typename T = NuObject>
class NuOwnedPointer {
public:
    NuOwnedPointer() noexcept = default;
    ~NuOwnedPointer() { Reset(); }
    NuOwnedPointer(const NuOwnedPointer&) = delete;
    NuOwnedPointer& operator=(const NuOwnedPointer&) = delete;

    T* Get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    bool Owns() const noexcept { return owns_ != 0; }

    // Deletes the held object when owned, then holds the new one.
    void Reset(T* object = nullptr, bool owns = true) noexcept {
        if (owns_ != 0 && object_ != nullptr && object_ != object)
            delete object_;
        object_ = object;
        owns_ = owns ? 1 : 0;
    }

private:
    T* object_ = nullptr;
    unsigned char owns_ = 1;
};
