#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/korvell_audio_effect_plugin.h"

void NuKorvellAudioEffectPlugin::Store(NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuGuardBoundary("Store", [&]() {
        NuXMLItem& element = *context.item;
        const bool saving = context.IsSaving();
        NuScopedLock s(slotLock_, kNuWaitForever);
        // The audio thread reads what the upper levels set: it stays silent
        // until the whole state is in.
        NuScopedLock a(processingLock_, kNuWaitForever);

        const NuString upsamplingKey("upsampling");
        if (saving) {
            element.SetAttributeInteger(upsamplingKey, upsampling_.GetValue());
        } else if (element.HasAttribute(upsamplingKey)) {
            const int32_t factor = ReadStateInteger(element.GetCachedAttribute());
            if (factor >= kMinimumUpsampling && factor <= kMaximumUpsampling)
                upsampling_.SetValue(factor);
        }

        const NuString qualityKey("hqupsampling");
        if (saving) {
            element.SetAttributeInteger(qualityKey, highQualityUpsampling_ ? 1 : 0);
        } else {
            highQualityUpsampling_ = ReadStateInteger(element.GetAttribute(qualityKey, NuString("1"))) != 0;
            UpdateUpsamplingFactor();
        }

        const NuString agcKey("AGC");
        if (saving)
            element.SetAttributeInteger(agcKey, GetGainCompensationRequested() ? 1 : 0);
        else if (element.HasAttribute(agcKey))
            SetGainCompensationRequested(ReadStateInteger(element.GetCachedAttribute()) != 0);

        const NuString slotKey("PresetIndex");
        if (saving) {
            element.SetAttributeInteger(slotKey, currentSlot_);
        } else if (element.HasAttribute(slotKey)) {
            const int32_t slot = ReadStateInteger(element.GetCachedAttribute());
            if (slot >= 0 && slot < kSlotCount)
                currentSlot_ = slot;
        }
        requestedSlot_ = currentSlot_;

        for (int32_t i = 0; i < kSlotCount; ++i) {
            if (i == currentSlot_)
                continue;
            NuString name("Preset");
            name += NuString::FromInteger(i);
            if (saving) {
                NuXMLItem* child = element.GetChild(name);
                *child = slots_[i];
                child->SetName(name);
            } else if (NuXMLItem* child = element.FindSubItem(name)) {
                slots_[i] = *child;
            }
        }

        NuAudioEffectPluginToAudioPluginAdapter::Store(context);
    });
}
