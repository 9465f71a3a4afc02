#include "effect/korvell_audio_effect_plugin.h"

// Stand-ins until the settings clipboard and the style saving arrive; this
// file goes when they do.

void NuKorvellAudioEffectPlugin::OnCopySettings() {}

void NuKorvellAudioEffectPlugin::OnPasteSettings() {}

void NuKorvellAudioEffectPlugin::OnEditStyle() {}
