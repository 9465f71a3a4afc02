#pragma once
// The preset bar of the effect editor's caption: the editor frame lies
// below the preset bars, so the bar reaches it through its hook.

// Installs the bar's builder into the editor frame, or removes it.
void NuInstallEffectPresetBar(bool install) noexcept;
