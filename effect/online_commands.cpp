#include "effect/korvell_audio_effect_plugin.h"
#include "effect/settings_window.h"

// The commands that talk to the maker's servers are not built yet: until
// then they do nothing.

void NuKorvellAudioEffectPlugin::CheckForUpdates() {}

void NuKorvellAudioEffectPlugin::OnContactNote() {}

void NuKorvellAudioEffectPlugin::OnSendMail() {}

void NuKorvellAudioEffectPlugin::SendPreset() {}
