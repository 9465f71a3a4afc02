#pragma once

#include "core/array.h"

class NuContainer;
class NuPanel;
class NuPluginParameters;
struct NuPluginParameterGroupRecord;
struct NuPluginParameterRecord;

// Fills a parameter panel for its host's records in the table's editor
// mode: the areas, group panels, value controls with their labels, buttons,
// caption switches, label rows and, when records are marked advanced, the
// "Advanced settings" window with its own panel. The plug-in's own group
// (null: none) gives the rows' area its help text and its enabled state.
// The builder of NuPluginParameters::SetGroupBuilder.
void NuBuildGroupPanel(NuPluginParameters& panel, NuContainer& target,
                       const NuArray<NuPluginParameterRecord*>& records, const NuPluginParameterGroupRecord* topLevel,
                       bool advanced);

// Adds the caption buttons of a group's preset manager to its group panel;
// installed by the preset layer above (none: groups get no preset buttons).
using NuGroupPresetButtonsAdder = void (*)(NuPluginParameters& panel, NuPanel& group, void* presetManager);
void NuSetGroupPresetButtonsAdder(NuGroupPresetButtonsAdder adder) noexcept;
NuGroupPresetButtonsAdder NuGetGroupPresetButtonsAdder() noexcept;
