/*
 * Saves and restores one group of a plug-in's parameters as a preset: the name handling is left to
 * NuPresetManagerBase, the values to the plug-in, which finds the group by its index.
 */
#include "plugin/preset_manager_plugin_group.h"

#include "plugin/product_protocol.h"
#include "presets/preset_manager_base.h"

NuPresetManagerPluginGroupBase::NuPresetManagerPluginGroupBase(NuPlugin* owner, int32_t groupIndex)
    : owner_(owner), groupIndex_(groupIndex) {
    manager_.SetOwner(this);
}

bool NuPresetManagerPluginGroupBase::GetPresetContent(NuXMLItem& element, NuContentData& content,
                                                      NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

bool NuPresetManagerPluginGroupBase::SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner,
                                                  bool doNotAsk) {
    // The name comes first, so a cancelled save stores no group values in the element.
    if (!NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
        return false;
    if (owner_ != nullptr)
        owner_->StoreParameterGroup(groupIndex_, &element);
    return true;
}

bool NuPresetManagerPluginGroupBase::LoadFromPreset(NuXMLItem& element, NuControl* owner) {
    (void)owner;
    if (owner_ == nullptr)
        return true;
    owner_->RestoreParameterGroup(groupIndex_, &element);
    // Reset follows the restore so that it works from the new values, and the host is told last.
    owner_->Reset();
    NuNotifyPresetIndex(*owner_, -1);
    return true;
}
