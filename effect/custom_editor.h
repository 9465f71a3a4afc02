#pragma once

#include "effect/korvell_audio_effect_plugin.h"
#include "plugin/audio_plugin_editor.h"

// The wrapper's editor window: the plug-in base's editor, but a border
// drag resizes it as any window does.
class NuKorvellAudioEffectPlugin::NuCustomEditor : public NuAudioPlugin::NuEditor {
public:
    NuCustomEditor(NuKorvellAudioEffectPlugin* owner, NuControl* parent) : NuEditor(owner, parent) {}

    void MoveWindow(int32_t x, int32_t y, int32_t edges) override;
};
