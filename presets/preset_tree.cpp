#include "presets/preset_tree.h"

#include <climits>

#include "core/exception.h"
#include "core/locale.h"
#include "io/xml_item.h"

namespace {

constexpr uint32_t kItalicFont = 2;

}  // namespace

void NuPresetTreeNode::LoadDirectories(NuXMLItem* source) {
    element = source;
    if (source == nullptr)
        return;
    for (NuXMLItem* child : source->GetSubItems()) {
        if (child == nullptr ||
            NuGlobalLocale.CompareNoCase(child->GetNameRef(), 0, NuString("Directory"), 0, INT32_MAX) != 0)
            continue;
        auto* node = new NuPresetTreeNode();
        AppendChild(node);
        node->name = child->GetRequiredAttribute(NuString("Name"));
        node->LoadDirectories(child);
    }
}

NuContentDataRef NuPresetTreeNode::GetCaption(NuControl* tree, uint8_t paintFlags) const {
    (void)tree;
    (void)paintFlags;
    if (parent != nullptr)
        return NuContentData::CreateFromString(name, 24);
    NuContentDataRef caption = NuContentData::CreateFromString(NuTranslate(NuString("Default")), 24);
    caption.MakeUnique().SetFont(kItalicFont);
    return caption;
}

void NuPresetTreeNode::DeleteChild(int32_t index, bool keep) {
    if (index < 0 || index >= children.GetCount())
        throw NuException(NuTranslate(NuString("Index out of range.")), kNuErrorGeneral);
    NuPresetTreeNode* child = children[index];
    children.RemoveAt(index);
    if (!keep)
        delete child;
}
