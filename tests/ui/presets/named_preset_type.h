#pragma once
// An edited object of one text value whose presets show their names, with
// its preset operations: the preset window's type where only the window is
// looked at (fuzz target, benchmark, render tool).
#include "core/string.h"
#include "io/xml_item.h"
#include "presets/preset_base.h"
#include "presets/preset_manager_base.h"

struct NuNamedPresetType {
    NuString value;
};

struct NuNamedPresetTraits {
    static NuSynchronizer* GetLock(NuNamedPresetType&) { return nullptr; }
    static void Store(NuNamedPresetType& object, const NuStoreContext& context) {
        if (context.IsSaving())
            context.item->SetAttribute(NuString("value"), object.value);
        else
            object.value = context.item->GetAttribute(NuString("value"), NuString());
    }
    static void Refresh(NuNamedPresetType&, NuControl*) {}
    static bool GetContent(NuNamedPresetType&, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return NuPresetManagerBase::GetPresetName(element, content, window);
    }
};

template <>
struct NuPresetOperations<NuNamedPresetType> : NuTraitsPresetOperations<NuNamedPresetType, NuNamedPresetTraits> {};
