#include <cmath>

#include "core/exception.h"
#include "core/scoped_lock.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "plugin/parameters/parameter_base.h"

namespace {

// An amount that is not a number would send every value to its minimum.
void CheckAmount(double amount) {
    if (!std::isfinite(amount))
        throw NuException(NuString("Invalid randomisation amount."), kNuErrorInvalidArgument);
}

// The random folders are looked up by name among the root's folders; a
// folder without one leaves the lookup without an answer, so the plug-in
// draws no random preset from such a collection.
bool HasNoNamelessTopFolder(const NuXMLItem& root) {
    const NuString name("Name");
    for (const NuXMLItem* child : root.GetSubItems())
        if (NuPresetNames::Equal(child->GetNameRef(), "Directory") &&
            child->FindAttributeIndex(0, child->GetAttributeCount() - 1, name) < 0)
            return false;
    return true;
}

}  // namespace

void NuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings(double amount) {
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettings", [&]() {
        CheckAmount(amount);
        NuScopedLock a(processingLock_, kNuWaitForever);
        NuScopedLock c(setUpLock_, kNuWaitForever);
        NuScopedLock b(stateLock_, kNuWaitForever);
        // Each adapter decides by its own record whether it may move.
        for (int32_t i = 0; i < GetAutomationAdapterCount(); ++i)
            if (Adapter* adapter = GetAutomationAdapterAt(i))
                adapter->Randomize(amount);
        InitProcessing();
        interpolationResetPending_ = true;
    });
}

int32_t NuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart() {
    return NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsSmart", int32_t{0},
                           [&]() -> int32_t {
                               NuScopedLock a(processingLock_, kNuWaitForever);
                               NuScopedLock c(setUpLock_, kNuWaitForever);
                               NuScopedLock b(stateLock_, kNuWaitForever);
                               int32_t count = 0;
                               // A collection that cannot be read, decoded or
                               // mixed only means no random preset: the mix
                               // fails before anything reaches the plug-in.
                               try {
                                   count = presetManager_.LoadRandomPreset(&HasNoNamelessTopFolder);
                               } catch (...) {
                                   count = 0;
                               }
                               if (count > 0 && product_ != nullptr) {
                                   product_->RandomizeSpecialParameters();
                                   product_->RandomizeParameterPresets();
                               }
                               InitProcessing();
                               interpolationResetPending_ = true;
                               return count;
                           });
}

void NuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsForMultiParameters(double amount) {
    if (!fullEdition_)
        return;
    NuGuardBoundary("NuAudioEffectPluginToAudioPluginAdapter::GenerateRandomSettingsForMultiParameters", [&]() {
        CheckAmount(amount);
        NuScopedLock a(processingLock_, kNuWaitForever);
        NuScopedLock c(setUpLock_, kNuWaitForever);
        NuScopedLock b(stateLock_, kNuWaitForever);
        for (NuMultiParameter* multiParameter : multiParameters_) {
            if (multiParameter == nullptr || multiParameter->GetName().IsEmpty())
                continue;
            // The value record: a plain number 0 .. 1, moved whatever its
            // own randomise flag says.
            NuPluginParameterDefinition record;
            record.kind = NuPluginParameterDefinition::kKindFloat;
            record.minimum = 0.0;
            record.maximum = 1.0;
            record.value = multiParameter->GetValue();
            ParameterBase::SetNormalizedValue(record, amount, true);
            multiParameter->SetValue(record.value);
            multiParameter->ApplyValue(true);
        }
        InitProcessing();
        interpolationResetPending_ = true;
    });
}
