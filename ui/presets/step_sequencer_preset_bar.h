#pragma once
// The Random button and the preset bar of the step sequencer window: the
// window lies below the preset bars, so they reach it through its hook.

// Installs the buttons' maker into the step sequencer window, or removes it.
void NuInstallStepSequencerPresetBar(bool install) noexcept;
