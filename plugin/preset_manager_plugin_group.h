#pragma once

#include <cstdint>

#include "presets/preset_manager.h"

class NuContentData;
class NuControl;
class NuPlugin;
class NuXMLItem;

// A preset-managed group of the plug-in's parameters: the plug-in and the
// index of the group's first definition. Its presets hold the values of that
// run of definitions alone, so a user keeps settings of one section of the
// plug-in apart from its whole-state presets. The plug-in sets the manager's
// category per group.
class NuPresetManagerPluginGroupBase {
public:
    NuPresetManagerPluginGroupBase(NuPlugin* owner, int32_t groupIndex);
    NuPresetManagerPluginGroupBase(const NuPresetManagerPluginGroupBase&) = delete;
    NuPresetManagerPluginGroupBase& operator=(const NuPresetManagerPluginGroupBase&) = delete;

    NuPlugin* GetPlugin() const noexcept { return owner_; }
    int32_t GetGroupIndex() const noexcept { return groupIndex_; }
    NuPresetManagerT<NuPresetManagerPluginGroupBase>& GetPresetManager() noexcept { return manager_; }

    // The preset's name.
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window);
    // Asks the name unless doNotAsk is set, then stores the group's values;
    // false when the name was cancelled.
    bool SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk);
    // Restores the group's values, resets the plug-in and tells the host
    // that no preset of its own list is current. Counts as applied.
    bool LoadFromPreset(NuXMLItem& element, NuControl* owner);

private:
    NuPlugin* owner_;
    int32_t groupIndex_;
    NuPresetManagerT<NuPresetManagerPluginGroupBase> manager_;
};
