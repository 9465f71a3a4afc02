#include "ui/presets/effect_preset_bar.h"

#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/editor_frame.h"
#include "ui/presets/preset_bar.h"

namespace {

NuCaptionButton* AddEffectPresetBar(NuAudioEffectPluginToAudioPluginAdapter& adapter, NuControl& editor) {
    return adapter.GetPresetManager().CreatePresetBar(&editor, true, false);
}

}  // namespace

void NuInstallEffectPresetBar(bool install) noexcept {
    if (install) {
        NuSetEffectPresetBarBuilder(&AddEffectPresetBar);
    } else if (NuGetEffectPresetBarBuilder() == &AddEffectPresetBar) {
        NuSetEffectPresetBarBuilder(nullptr);
    }
}
