#pragma once
// The Random and Presets caption buttons of parameter groups that bring a
// preset manager: the group panel builder lies below the preset bars, so
// the bars reach it through its hook.

// Installs the buttons' maker into the group panel builder, or removes it.
void NuInstallGroupPresetButtons(bool install) noexcept;
