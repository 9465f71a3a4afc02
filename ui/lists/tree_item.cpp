/*
 * Loads a tree of items from XML by recursion and frees it again. An item fills its own content
 * and state first, then appends and loads each matching child, and the item to select travels back
 * up through the return values. Destroying an item deletes its data if owned, then its children.
 */
#include "ui/lists/tree_item.h"

#include <climits>

#include "core/exception.h"
#include "core/locale.h"
#include "io/xml_item.h"
#include "ui/lists/list_box_item.h"
#include "ui/lists/list_helpers.h"
#include "ui/window/control.h"

NuTreeControlItem::NuTreeControlItem() : content(MakeDefaultContent()) {}

NuTreeControlItem::~NuTreeControlItem() {
    if (dataKind == kOwned)
        delete data;
    data = nullptr;
    DeleteChildren();
}

NuContentDataRef NuTreeControlItem::MakeDefaultContent() { return NuListBoxItem::MakeDefaultContent(); }

NuString NuTreeControlItem::GetText() const { return content.IsNull() ? NuString() : content->GetShownText(content); }

NuTreeControlItem* NuTreeControlItem::LoadFromXml(const NuXMLItem& element) {
    NuListBoxItem::LoadContent(content, element);
    const auto read = [&element](const char* name, int32_t& value) {
        return nu_list_box_detail::ReadInteger(element, name, value);
    };
    int32_t value = 0;
    if (read("check", value))
        StoreCheck(value);
    // Only the low byte counts: 256 reads as off, 257 as on.
    if (read("hascheckbox", value))
        SetFlag(NuTreeItemFlags::kHasCheckBox, (value & 255) != 0);
    if (read("enabled", value))
        SetFlag(NuTreeItemFlags::kEnabled, (value & 255) != 0);
    if (read("open", value))
        SetFlag(NuTreeItemFlags::kOpen, (value & 255) != 0);
    value = 0;
    NuTreeControlItem* result = read("selected", value) && value != 0 ? this : nullptr;
    for (NuXMLItem* child : element.GetSubItems()) {
        if (child == nullptr || NuGlobalLocale.CompareNoCase(child->GetNameRef(), 0, NuString("item"), 0, INT32_MAX) != 0)
            continue;
        auto* made = new NuTreeControlItem();
        AppendChild(made);
        // A later result replaces an earlier one, so a marked descendant wins over this item's own
        // mark.
        if (NuTreeControlItem* chosen = made->LoadFromXml(*child))
            result = chosen;
    }
    return result;
}
