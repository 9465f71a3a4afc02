/*
 * Restores the state of the two assignment lists and instantiates their list box code for both row
 * types.
 */
#include "effect/controller_list_items.h"

#include "ui/lists/list_box_impl.h"

template <typename Item>
void NuAssignmentListBoxT<Item>::LoadState(const NuXMLItem& element) {
    // Skips the list box base on purpose: a row's check mark is the live enabled field of its
    // record.
    NuControl::LoadState(element);
    NuSyncLocker lock(this->GetLock(), NuERWLock::kWrite, kNuWaitForever);
    if (this->items_ == nullptr)
        return;
    // Clears one bit and keeps the row's other flags.
    for (Item* item : *this->items_)
        item->flags = static_cast<uint8_t>(item->flags & ~NuListItemFlags::kSelected);
}

// LoadState is defined in this source file, so a new row type needs its own instantiations here to
// link.
template class NuListBoxT<NuList<NuAudioEffectPluginToAudioPluginAdapter::NuControllerListBoxItem, 2>>;
template class NuListBoxT<NuList<NuAudioEffectPluginToAudioPluginAdapter::NuNoteControllerListBoxItem, 2>>;
template class NuAssignmentListBoxT<NuAudioEffectPluginToAudioPluginAdapter::NuControllerListBoxItem>;
template class NuAssignmentListBoxT<NuAudioEffectPluginToAudioPluginAdapter::NuNoteControllerListBoxItem>;
