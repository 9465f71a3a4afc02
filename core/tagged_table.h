#pragma once

#include <cstdint>

#include "core/tagged_slot.h"

// A small table of tagged slots looked up by a four-character tag. A tag
// starts its search at the exclusive-or of its four bytes and walks on
// around the table, so a lookup touches few slots and needs no allocation.
template <int32_t N>
class NuTaggedTable {
    static_assert(N > 0, "a table has slots");

public:
    NuTaggedTable() noexcept = default;
    NuTaggedTable(const NuTaggedTable&) = delete;
    NuTaggedTable& operator=(const NuTaggedTable&) = delete;

    static constexpr int32_t kSize = N;

    static constexpr int32_t MakeTag(char a, char b, char c, char d) noexcept {
        return static_cast<int32_t>((static_cast<uint32_t>(static_cast<uint8_t>(a)) << 24) |
                                    (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 16) |
                                    (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 8) |
                                    static_cast<uint32_t>(static_cast<uint8_t>(d)));
    }
    static constexpr int32_t HomeIndex(int32_t tag) noexcept {
        const uint32_t t = static_cast<uint32_t>(tag);
        return static_cast<int32_t>(((t >> 24) ^ (t >> 16) ^ (t >> 8) ^ t) & 0xFFu) % N;
    }

    // The slot holding the tag; null when none does.
    NuTaggedSlot* Find(int32_t tag) noexcept {
        const int32_t home = HomeIndex(tag);
        for (int32_t i = 0; i < N; ++i) {
            NuTaggedSlot& slot = slots_[(home + i) % N];
            if (!slot.IsEmpty() && slot.key == tag)
                return &slot;
        }
        return nullptr;
    }
    const NuTaggedSlot* Find(int32_t tag) const noexcept { return const_cast<NuTaggedTable*>(this)->Find(tag); }

    // The owned object under the tag; null when there is none.
    NuObject* GetObject(int32_t tag) const noexcept {
        const NuTaggedSlot* slot = Find(tag);
        return slot != nullptr ? slot->GetObject() : nullptr;
    }

    // Stores an object the table owns under the tag (an old one of the same
    // tag is deleted). False, with the object deleted, when the table is full.
    bool SetOwnedObject(int32_t tag, NuObject* object) noexcept {
        NuTaggedSlot* slot = Find(tag);
        if (slot == nullptr) {
            const int32_t home = HomeIndex(tag);
            for (int32_t i = 0; i < N && slot == nullptr; ++i)
                if (slots_[(home + i) % N].IsEmpty())
                    slot = &slots_[(home + i) % N];
        }
        if (slot == nullptr) {
            delete object;
            return false;
        }
        slot->SetOwnedObject(tag, object);
        return true;
    }

    // Stores an object (or a plain value) the table only refers to (kind 1)
    // under the tag, in the tag's slot or the first free one from its home;
    // false when the table is full.
    bool SetBorrowed(int32_t tag, NuObject* object) noexcept {
        NuTaggedSlot* slot = FindOrFree(tag);
        if (slot == nullptr)
            return false;
        slot->Clear();
        slot->key = tag;
        slot->kind = 1;
        slot->object = object;
        return true;
    }

    // An integer under the tag; false when the table is full.
    bool SetInteger(int32_t tag, int64_t value) noexcept {
        NuTaggedSlot* slot = FindOrFree(tag);
        if (slot == nullptr)
            return false;
        slot->SetInteger(tag, value);
        return true;
    }
    // False (value unchanged) when the tag holds no integer.
    bool GetInteger(int32_t tag, int64_t& value) const noexcept {
        const NuTaggedSlot* slot = Find(tag);
        if (slot == nullptr || slot->kind != NuTaggedSlot::kKindInteger)
            return false;
        value = slot->integer;
        return true;
    }

    // Empties the slot of the tag (deleting an owned object); false when
    // the tag was not there.
    bool Remove(int32_t tag) noexcept {
        NuTaggedSlot* slot = Find(tag);
        if (slot == nullptr)
            return false;
        slot->Clear();
        return true;
    }

    void Clear() noexcept {
        for (NuTaggedSlot& slot : slots_)
            slot.Clear();
    }

    NuTaggedSlot& GetSlot(int32_t index) noexcept { return slots_[index]; }
    const NuTaggedSlot& GetSlot(int32_t index) const noexcept { return slots_[index]; }

private:
    // The tag's slot, else the first free one from its home; null when full.
    NuTaggedSlot* FindOrFree(int32_t tag) noexcept {
        NuTaggedSlot* slot = Find(tag);
        const int32_t home = HomeIndex(tag);
        for (int32_t i = 0; i < N && slot == nullptr; ++i)
            if (slots_[(home + i) % N].IsEmpty())
                slot = &slots_[(home + i) % N];
        return slot;
    }

    NuTaggedSlot slots_[N];
};
