#pragma once

#include <cstdint>

#include "core/object.h"

// One entry of the small property tables that several framework objects
// carry (audio data, bitmaps, cursors, caption buttons). Kind 2 owns its
// object and deletes it when the slot is emptied.
struct NuTaggedSlot {
    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kKindNothing = 0;
    // Kind 1 is a borrowed object (NuTaggedTable::SetBorrowed).
    static constexpr int32_t kKindInteger = 3;
    static constexpr int32_t kKindOwnedObject = 2;

    NuTaggedSlot() noexcept = default;
    ~NuTaggedSlot() { Clear(); }
    NuTaggedSlot(const NuTaggedSlot&) = delete;
    NuTaggedSlot& operator=(const NuTaggedSlot&) = delete;

    // Stores an object the slot takes ownership of (the old one is deleted).
    void SetOwnedObject(int32_t slotKey, NuObject* object) noexcept;
    // Stores an integer (a control's user value); an owned object goes.
    void SetInteger(int32_t slotKey, int64_t value) noexcept;
    // Deletes an owned object and marks the slot empty.
    void Clear() noexcept;
    bool IsEmpty() const noexcept { return key == kEmptyKey; }
    NuObject* GetObject() const noexcept { return kind == kKindOwnedObject ? object : nullptr; }

    int32_t key = kEmptyKey;
    int32_t kind = kKindNothing;
    NuObject* object = nullptr;
    int64_t integer = 0;
};

