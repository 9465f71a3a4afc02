/*
 * Registers a function that puts a Random button and then a full preset bar on a parameter group's
 * panel.
 */
#include "ui/presets/group_preset_buttons.h"

#include "core/hook_install.h"
#include "plugin/preset_manager_plugin_group.h"
#include "ui/controls/panel.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/presets/preset_bar.h"

namespace {

// A group's preset manager is always that of the plug-in's parameter groups.
void AddGroupPresetButtons(NuPluginParameters&, NuPanel& group, void* presetManager) {
    // The hook passes an untyped pointer and this cast checks nothing, so the type must match the
    // caller's manager exactly.
    auto& manager = *static_cast<NuPresetManagerT<NuPresetManagerPluginGroupBase>*>(presetManager);
    manager.CreateRandomButton(&group);
    manager.CreatePresetBar(&group, true, false);
}

}  // namespace

void NuInstallGroupPresetButtons(bool install) noexcept {
    NuInstallHook(install, &AddGroupPresetButtons, &NuGetGroupPresetButtonsAdder, &NuSetGroupPresetButtonsAdder);
}
