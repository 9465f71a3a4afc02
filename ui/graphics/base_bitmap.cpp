/*
 * Destroys the objects that owned slots hold, one slot at a time or all together on destruction.
 */
#include "ui/graphics/base_bitmap.h"

NuBaseBitmap::~NuBaseBitmap() {
    for (int32_t i = 0; i < kSlotCount; ++i)
        ClearSlot(i);
}

NuObject* NuBaseBitmap::GetSlotObject(int32_t index) const noexcept {
    const Slot& slot = slots_[index];
    if (slot.tag == -1 || slot.kind != kSlotOwnedObject)
        return nullptr;
    return reinterpret_cast<NuObject*>(static_cast<intptr_t>(slot.value));
}

void NuBaseBitmap::ClearSlot(int32_t index) noexcept {
    Slot& slot = slots_[index];
    if (slot.tag == -1)
        return;
    NuObject* object = GetSlotObject(index);
    // The slot is emptied before the delete, so the object's destructor already finds it free.
    slot = Slot();
    delete object;
}
