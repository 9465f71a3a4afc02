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
}
