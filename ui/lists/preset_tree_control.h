#pragma once

#include "presets/preset_manager.h"
#include "presets/preset_tree.h"
#include "ui/lists/tree_control.h"

// The folder tree of a preset window: the tree control over the preset
// manager's folder nodes, the top folder shown as "Default". Every edited
// type shares the one node type, so every instance is this one class.
template <typename T>
using NuPresetTreeControlT = NuTreeControlT<typename NuPresetManagerT<T>::PresetTree>;

using NuPresetTreeControl = NuTreeControlT<NuPresetTreeNode>;
