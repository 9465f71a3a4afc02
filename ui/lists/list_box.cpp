#include "ui/lists/list_box.h"

#include "ui/lists/list_box_impl.h"

template class NuListBoxT<NuList<NuListBoxItem, 2>>;
template class NuListBoxT<NuList<NuStringListBoxItem, 2>>;

void NuListBox::LoadFromXml(const NuXMLItem& item) {
    NuListBoxT::LoadFromXml(item);
    {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        if (items_ == nullptr)
            items_ = new ItemList();
        options_.ownsList = true;
    }
    for (NuXMLItem* child : item.GetSubItems()) {
        if (child == nullptr || !nu_list_box_detail::SameText(child->GetNameRef(), NuString("item")))
            continue;
        auto* entry = new NuListBoxItem(NuListBoxItem::MakeDefaultContent());
        entry->LoadFromXml(*child);
        {
            NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
            items_->Add(entry);
        }
        Actualise();
    }
    int32_t selected = 0;
    if (nu_list_box_detail::ReadInteger(item, "selected", selected))
        SetCurrentIndex(selected, false);
}
