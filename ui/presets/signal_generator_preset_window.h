#pragma once
// The signal generator editor's "Presets" menu entry: the editor lies below
// the preset windows, so it reaches the generator's preset window through
// its hook.

// Installs the preset window's opener into the editor, or removes it.
void NuInstallSignalGeneratorPresetWindow(bool install) noexcept;
