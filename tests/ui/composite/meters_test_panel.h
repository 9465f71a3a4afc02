#pragma once

#include "ui/composite/peak_meter.h"
#include "ui/controls/panel.h"

// A meters panel arranged as the effect layer arranges its own, left to
// right: the gain-reduction axis and meter "R" with a spacer, a dB axis,
// "In", a spacer, "Out" and a dB axis with its ticks on the far side. The
// meters are bound to the state's slots (0 "In", 2 "Out", 3 "R").
struct NuMetersTestPanel {
    NuPanel* panel = nullptr;
    NuPeakMeter::GainReductionMeterLogarithmic* reduction = nullptr;
    NuPeakMeter::PeakMeter* input = nullptr;
    NuPeakMeter::PeakMeter* output = nullptr;

    static NuMetersTestPanel Build(NuControl* parent, NuPeakMeter::SharedState& state);
    // UpdateDisplay on every meter of the state.
    static void Update(NuPeakMeter::SharedState& state);
};

// Fixed levels for pictures: channel c of "In" at 0.9^c, of "Out" at half
// that, and a reduction of 0.1 c, each held at its peak.
void NuFeedMetersTestLevels(NuPeakMeter::SharedState& state);
