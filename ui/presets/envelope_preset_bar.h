#pragma once
// The preset bar of the envelope editors: the editors lie below the preset
// bars, so the bars reach them through their hook.

// Installs the bar's maker into the envelope editors, or removes it.
void NuInstallEnvelopePresetBar(bool install) noexcept;
