#pragma once

#include <cstdint>

#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "ui/parameters/plugin_parameters.h"

// The frame's panel of the product's parameters: after the user changed a
// parameter's control, the automation adapter of that product parameter
// sends its values to the host. The panel binds the adapter's product host
// and is cleared before the adapter lets it go.
class NuAudioEffectPluginToAudioPluginAdapter::PluginParametersExt : public NuPluginParameters {
public:
    PluginParametersExt(NuControl* parent, const NuString& identifier, NuAudioEffectPluginToAudioPluginAdapter* owner,
                        const ParameterLists* lists);

    NuAudioEffectPluginToAudioPluginAdapter* GetOwner() const noexcept { return owner_; }
    const ParameterLists* GetParameterLists() const noexcept { return lists_; }
    NuAudioEffectPlugin* GetProduct() const noexcept { return product_; }
    void SetProduct(NuAudioEffectPlugin* product) noexcept { product_ = product; }

    // A product parameter the user changed (its index in the product's
    // lists); nothing for one without an automation adapter.
    virtual void OnParameterChanged(int32_t index);
    // Once per user edit, after the value reached the product.
    void OnParameterEdited(int32_t index) override { OnParameterChanged(index); }

private:
    NuAudioEffectPluginToAudioPluginAdapter* owner_;
    const ParameterLists* lists_;
    NuAudioEffectPlugin* product_ = nullptr;
};
