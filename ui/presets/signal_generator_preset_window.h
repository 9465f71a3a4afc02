#pragma once
// The signal generator editor's "Presets" menu entry and its preset caption
// buttons: the editor lies below the preset windows, so it reaches the
// generator's preset window and bar through its hooks.

// Installs the preset window's opener and the buttons' maker into the
// editor, or removes them.
void NuInstallSignalGeneratorPresetWindow(bool install) noexcept;
