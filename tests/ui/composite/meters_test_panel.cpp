/*
 * Builds a row of three peak meters with their axes and connects it to levels that live outside
 * the panel. Build creates every control under the new panel, so the returned struct merely points
 * at meters that go when the panel is deleted. Once the meters are bound, new levels reach the
 * screen in two steps: something feeds the shared state, then Update makes each bound meter take
 * over its values.
 */
#include "tests/ui/composite/meters_test_panel.h"

#include <cmath>

#include "ui/window/layout.h"
#include "ui/window/spacer.h"

NuMetersTestPanel NuMetersTestPanel::Build(NuControl* parent, NuPeakMeter::SharedState& state) {
    NuMetersTestPanel made;
    made.panel = new NuPanel(parent, NuString("Meters"), false);
    auto* row = new NuLayoutHorizontal(made.panel);
    row->AddControl(NuPeakMeter::CreateAxisdBLogarithmic(&state, made.panel, true, false, -20.0, 0.0, 0));
    made.reduction = new NuPeakMeter::GainReductionMeterLogarithmic(made.panel, NuString("R"), 1);
    made.reduction->SetFloor(-20.0);
    row->AddControl(made.reduction);
    row->AddControl(new NuSpacer(made.panel, NuString("spacer"), 6, 0));
    row->AddControl(new NuPeakMeter::AxisdB(made.panel, true, false));
    made.input = new NuPeakMeter::PeakMeter(made.panel, NuString("In"));
    row->AddControl(made.input);
    row->AddControl(new NuSpacer(made.panel, NuString("spacer"), 6, 0));
    made.output = new NuPeakMeter::PeakMeter(made.panel, NuString("Out"));
    row->AddControl(made.output);
    row->AddControl(new NuPeakMeter::AxisdB(made.panel, true, true));
    made.input->SetSharedState(&state, 0);
    made.output->SetSharedState(&state, 2);
    made.reduction->SetSharedState(&state, 3);
    // The channel set-up comes after the binding, so it acts on the shared levels.
    for (NuPeakMeter::Item* meter : {static_cast<NuPeakMeter::Item*>(made.reduction),
                                     static_cast<NuPeakMeter::Item*>(made.input),
                                     static_cast<NuPeakMeter::Item*>(made.output)}) {
        meter->SetChannelCount(state.shownChannels);
        meter->UpdateChannels();
    }
    return made;
}

void NuMetersTestPanel::Update(NuPeakMeter::SharedState& state) {
    // Build binds slots 0, 2 and 3, so an empty slot is normal here.
    for (NuPeakMeter::Item* meter : state.meters)
        if (meter != nullptr)
            meter->UpdateDisplay();
}

void NuFeedMetersTestLevels(NuPeakMeter::SharedState& state) {
    for (int32_t c = 0; c < NuPeakMeter::kChannelCount; ++c) {
        // Channel 2, for example, gets 0.81 for "In", 0.405 for "Out" and a gain of 0.8.
        const double level = std::pow(0.9, c);
        state.levels[0].AddValue(c, level, 64);
        state.levels[2].AddValue(c, level * 0.5, 64);
        state.levels[3].AddValue(c, 1.0 - 0.1 * c, 64);
    }
}
