#pragma once

#include "ui/style/textured_style.h"

// Lets the textured style equip captioned controls with caption panels of
// real buttons and read check boxes and progress bars. Runs once before
// main in every program that links the buttons.
void NuInstallCaptionPanels() noexcept;

// The value controls' and scroll bars' part of what the textured style
// reads from the standard controls.
void NuFillValueLookServices(NuTexturedStyle::CaptionPanelServices& services) noexcept;
