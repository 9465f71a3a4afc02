#include <utility>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/korvell_audio_effect_plugin.h"

namespace {

NuString SlotName(int32_t slot) {
    NuString name("Preset");
    name += NuString::FromInteger(slot);
    return name;
}

}  // namespace

void NuKorvellAudioEffectPlugin::Store(NuStoreContext& context) {
    if (context.item == nullptr)
        return;
    NuGuardBoundary("Store", [&]() {
        NuXMLItem& element = *context.item;
        const bool saving = context.IsSaving();
        // The slot lock keeps the stored slots still; the audio thread never
        // reads them, so their copies are made without holding it off.
        NuScopedLock s(slotLock_, kNuWaitForever);

        const NuString upsamplingKey("upsampling");
        const NuString qualityKey("hqupsampling");
        const NuString agcKey("AGC");
        const NuString slotKey("PresetIndex");

        if (saving) {
            {
                NuScopedLock a(processingLock_, kNuWaitForever);
                element.SetAttributeInteger(upsamplingKey, upsampling_.GetValue());
                element.SetAttributeInteger(qualityKey, highQualityUpsampling_ ? 1 : 0);
                element.SetAttributeInteger(agcKey, GetGainCompensationRequested() ? 1 : 0);
                element.SetAttributeInteger(slotKey, currentSlot_);
            }
            requestedSlot_ = currentSlot_;
            for (int32_t i = 0; i < kSlotCount; ++i) {
                if (i == currentSlot_)
                    continue;
                const NuString name = SlotName(i);
                NuXMLItem* child = element.GetChild(name);
                *child = slots_[i];
                child->SetName(name);
            }
            NuAudioEffectPluginToAudioPluginAdapter::Store(context);
            return;
        }

        // Loading: the stored slots are copied out of the document first;
        // what reaches the audio thread is then applied in one held step.
        int32_t slot = currentSlot_;
        if (element.HasAttribute(slotKey)) {
            const int32_t stored = ReadStateInteger(element.GetCachedAttribute());
            if (stored >= 0 && stored < kSlotCount)
                slot = stored;
        }
        NuXMLItem loaded[kSlotCount];
        bool present[kSlotCount] = {};
        for (int32_t i = 0; i < kSlotCount; ++i) {
            if (i == slot)
                continue;
            if (NuXMLItem* child = element.FindSubItem(SlotName(i))) {
                loaded[i] = *child;
                present[i] = true;
            }
        }

        // The settings level is read ahead too; the adapter's load takes it.
        PreparedSettingsPointer prepared = PrepareSettingsLoad(&element);
        PreparedSettingsPointer unused;
        {
            NuScopedLock a(processingLock_, kNuWaitForever);
            prepared = HandPreparedSettings(std::move(prepared));
            if (element.HasAttribute(upsamplingKey)) {
                const int32_t factor = ReadStateInteger(element.GetCachedAttribute());
                if (factor >= kMinimumUpsampling && factor <= kMaximumUpsampling)
                    upsampling_.SetValue(factor);
            }
            highQualityUpsampling_ = ReadStateInteger(element.GetAttribute(qualityKey, NuString("1"))) != 0;
            UpdateUpsamplingFactor();
            if (element.HasAttribute(agcKey))
                SetGainCompensationRequested(ReadStateInteger(element.GetCachedAttribute()) != 0);
            currentSlot_ = slot;
            requestedSlot_ = currentSlot_;
            for (int32_t i = 0; i < kSlotCount; ++i)
                if (present[i])
                    slots_[i].SwapContents(loaded[i]);
            NuAudioEffectPluginToAudioPluginAdapter::Store(context);
            unused = HandPreparedSettings(nullptr);
        }
        // The replaced slots are freed here, after the audio thread is let go.
    });
}
