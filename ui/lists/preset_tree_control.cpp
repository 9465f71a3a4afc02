/*
 * Instantiates the tree control template for the preset folder nodes.
 */
#include "ui/lists/preset_tree_control.h"

#include "ui/lists/tree_control_impl.h"

template class NuTreeControlT<NuPresetTreeNode>;
