#pragma once
// The preset bars of the effect editor's caption and of its MIDI settings
// window: the effect layer lies below the preset bars, so each bar reaches
// it through its hook.

// Installs both bars' builders into the effect layer, or removes them.
void NuInstallEffectPresetBar(bool install) noexcept;
