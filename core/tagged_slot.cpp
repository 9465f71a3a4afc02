#include "core/tagged_slot.h"

void NuTaggedSlot::SetOwnedObject(int32_t slotKey, NuObject* newObject) noexcept
{
    Clear();
    key = slotKey;
    kind = kKindOwnedObject;
    object = newObject;
}

void NuTaggedSlot::Clear() noexcept
{
    if (kind == kKindOwnedObject)
        delete object;
    key = kEmptyKey;
    kind = kKindNothing;
    object = nullptr;
    integer = 0;
}

void NuTaggedSlot::SetInteger(int32_t slotKey, int64_t value) noexcept
{
    Clear();
    key = slotKey;
    kind = kKindInteger;
    integer = value;
}
