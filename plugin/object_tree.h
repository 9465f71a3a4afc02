#pragma once

#include <cstdint>

#include "core/array.h"

// A node of an object tree (the preset trees): an identifier and its
// children, which the node does not own.
struct NuObjectTree {
    uint64_t id = 0;
    NuArray<NuObjectTree*> children;

    // Depth first, a node before its children, children in order: the first
    // node with the identifier; null when there is none or node is null.
    static NuObjectTree* FindByID(NuObjectTree* node, uint64_t identifier) noexcept;
};
