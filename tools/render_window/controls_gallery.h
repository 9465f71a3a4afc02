#pragma once

// Builders of the controls gallery windows, one per control family.
class NuControl;
void AddGalleryEdits(NuControl& parent);
