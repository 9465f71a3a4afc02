/*
 * Registers two builders with the effect layer, one for the effect's editor and one for the
 * controller editor window; each asks its own preset manager for the full bar with previous and
 * next buttons, whose Presets button opens the preset window instead of a menu.
 */
#include "ui/presets/effect_preset_bar.h"

#include "core/hook_install.h"
#include "effect/audio_effect_plugin_to_audio_plugin_adapter.h"
#include "effect/controller_editor.h"
#include "effect/editor_frame.h"
#include "ui/presets/preset_bar.h"

namespace {

NuCaptionButton* AddEffectPresetBar(NuAudioEffectPluginToAudioPluginAdapter& adapter, NuControl& editor) {
    return adapter.GetPresetManager().CreatePresetBar(&editor, true, false);
}

void AddControllerEditorPresetBar(NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor& window) {
    window.GetPresetManager().CreatePresetBar(&window, true, false);
}

}  // namespace

void NuInstallEffectPresetBar(bool install) noexcept {
    NuInstallHook(install, &AddEffectPresetBar, &NuGetEffectPresetBarBuilder, &NuSetEffectPresetBarBuilder);
    NuInstallHook(install, &AddControllerEditorPresetBar, &NuGetControllerEditorPresetBarBuilder,
                  &NuSetControllerEditorPresetBarBuilder);
}
