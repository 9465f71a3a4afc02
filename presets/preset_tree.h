#pragma once

#include <cstdint>

#include "core/content_data.h"
#include "core/string.h"
#include "core/tree_links.h"

class NuControl;
class NuXMLItem;

// A folder of a preset collection as a node of the preset windows' folder
// trees: the folder's name, the "Directory" element it stands for (not
// owned) and its sub-folders, which it owns. The top folder, the collection
// itself, has no parent and no name and is shown as "Default".
class NuPresetTreeNode : public NuTreeLinks<NuPresetTreeNode> {
public:
    NuPresetTreeNode() = default;
    ~NuPresetTreeNode() { DeleteChildren(); }
    NuPresetTreeNode(const NuPresetTreeNode&) = delete;
    NuPresetTreeNode& operator=(const NuPresetTreeNode&) = delete;

    // Records the element and appends one node per "Directory" child,
    // depth first. A "Directory" without "Name" throws after its node was
    // appended with an empty name; what was built before it stays.
    void LoadDirectories(NuXMLItem* element);
    NuString GetName() const { return name; }
    NuString GetText() const { return name; }
    // The folder's name on one line; "Default" in italics for the top one.
    NuContentDataRef GetCaption(NuControl* tree, uint8_t paintFlags) const;
    NuContentDataRef GetContent(NuControl* tree, uint8_t paintFlags) const { return GetCaption(tree, paintFlags); }
    // Takes the child at the index out of the list and deletes it with its
    // branch unless kept. Throws "Index out of range." for an index outside
    // the list, which stays as it was.
    void DeleteChild(int32_t index, bool keep);

    NuString name;
    NuXMLItem* element = nullptr;
};
