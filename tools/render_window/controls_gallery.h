#pragma once

// Builders of the controls gallery windows, one per control family.
class NuControl;

// Adds every button and check-box kind to parent in rows, each row a
// horizontal band that keeps its controls at their minimal size.
void AddGalleryButtons(NuControl& parent);
void AddGalleryEdits(NuControl& parent);
