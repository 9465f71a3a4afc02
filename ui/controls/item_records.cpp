#include "ui/controls/item_records.h"

void NuTextWithObject::Destroy() noexcept {
    text = NuString();
    if (kind == kOwned)
        delete object;
    object = nullptr;
    kind = 0;
}

void NuObjectRecord::Destroy() noexcept {
    name = NuString();
    second = NuString();
    if (kind == kOwned)
        delete object;
    object = nullptr;
    kind = 0;
}

int32_t NuInsertTextNumber(NuArray<NuTextNumber>& items, int32_t index, const NuString& text, int32_t number) {
    const int32_t position = index < 0 ? 0 : (index > items.GetCount() ? items.GetCount() : index);
    items.Insert(position, NuTextNumber{text, number});
    return position;
}
