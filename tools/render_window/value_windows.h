#pragma once

class NuWindow;

// The controls of the value, knob and zoom windows, built into a root
// whose style is already set, so that other styles can show them; scale
// multiplies the controls' fixed sizes.
void NuAddValueControls(NuWindow& root, double scale);
void NuAddKnobControls(NuWindow& root, double scale);
void NuAddZoomControls(NuWindow& root, double scale);
