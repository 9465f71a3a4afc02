#include "ui/lists/file_list_item.h"

#include "ui/lists/list_box_impl.h"
#include "ui/values/enum_names.h"

template class NuListBoxT<NuList<NuFileListBoxItem, 2>>;

NuContentDataRef NuFileListBoxItem::GetItemContent() const {
    NuContentDataRef content = NuContentData::CreateFromString(displayText, 24);
    if (!picture.IsEmpty())
        content.MakeUnique().SetImage(const_cast<NuBitmap*>(&picture));
    else if (folder)
        content.MakeUnique().SetStdIcon(kStdIconDirectory);
    return content;
}
