#pragma once

// Lets the textured style equip captioned controls with caption panels of
// real buttons and read check boxes and progress bars. Runs once before
// main in every program that links the buttons.
void NuInstallCaptionPanels() noexcept;
