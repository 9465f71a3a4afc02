#pragma once

#include "core/string.h"
#include "ui/window/window.h"

// The frame the settings windows open with: the window under its owner,
// with no saved state of its controls (they show the live values), ...
inline void NuOpenSettingsFrame(NuWindow& window, NuWindow* owner, const NuString& title) {
    NuWindow::Create(window, owner, title, 0, 0, 0, 1, 1);
    window.GetFlags().saveSubControlState = false;
}

// ... then, under the window's GUI lock, the bottom row with its OK button
// and the preset bar of the category at the top.
template <typename Window, typename Presets>
void NuAddSettingsFrameBars(Window& window, NuOKCancelButtons& ok, Presets& presets, const NuString& category) {
    presets.SetCategory(category);
    presets.SetOwner(&window);
    window.AddOKCancelButtons(ok, false);
    presets.CreatePresetBar(&window, true, false);
}
