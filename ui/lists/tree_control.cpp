/*
 * Instantiates the tree template for NuTreeControlItem and loads its tree from XML: attributes
 * first, then a new root.
 */
#include "ui/lists/tree_control.h"

#include "ui/lists/tree_control_impl.h"

template class NuTreeControlT<NuTreeControlItem>;

void NuTreeControl::LoadFromXml(const NuXMLItem& item) {
    NuTreeControlT::LoadFromXml(item);
    NuTreeControlItem* root = CreateRootItem();
    SetOption(kOwnsItems, true);
    NuTreeControlItem* chosen = nullptr;
    if (const NuXMLItem* element = item.FindSubItem(NuString("item")))
        chosen = root->LoadFromXml(*element);
    // Actualise may select the first row by itself; the loaded choice then replaces it without an
    // event.
    Actualise();
    if (chosen != nullptr && chosen != selected_) {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        InvalidateItem(selected_);
        selected_ = chosen;
        InvalidateItem(selected_);
    }
}
