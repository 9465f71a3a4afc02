/*
 * Searches the tree by recursion, one call per level, and unwinds at once when a match turns up.
 */
#include "plugin/object_tree.h"

NuObjectTree* NuObjectTree::FindByID(NuObjectTree* node, uint64_t identifier) noexcept {
    if (node == nullptr)
        return nullptr;
    if (node->id == identifier)
        return node;
    for (NuObjectTree* child : node->children)
        if (NuObjectTree* found = FindByID(child, identifier))
            return found;
    return nullptr;
}
