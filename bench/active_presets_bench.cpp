// The full edition's active presets panel (the window catalogue's
// "effect.activepresets": frame, header and panel over the real product)
// opened on the headless window system: the meters panel alone updated from
// new levels and repainted, as each meter refresh does through the meter
// invalidator's event (goal: under 0.5 ms), beside the meters panel
// repainted whole and a repaint of the whole panel.
#include <benchmark/benchmark.h>

#include "bench/shown_window.h"
#include "ui/composite/peak_meter.h"
#include "ui/window/control.h"
#include "ui/window/control_invalidator.h"

namespace {

NuControl* FindDeep(NuControl& parent, const NuString& id) {
    if (parent.GetID() == id)
        return &parent;
    for (int32_t i = 0; i < parent.GetChildCount(); ++i)
        if (NuControl* found = FindDeep(*parent.GetChild(i), id))
            return found;
    return nullptr;
}

enum class Area { kRefresh, kMeters, kPanel };

void Repaint(benchmark::State& state, Area area) {
    const bool metersOnly = area != Area::kPanel;
    NuBenchShownWindow shown("effect.activepresets");
    NuWindow* window = shown.GetWindow();
    NuControl* meters = window != nullptr ? FindDeep(*window, NuString("Meters")) : nullptr;
    NuControl* panel = window != nullptr ? FindDeep(*window, NuString("ActivePresets")) : nullptr;
    auto* input = meters != nullptr ? dynamic_cast<NuPeakMeter::Item*>(FindDeep(*meters, NuString("In"))) : nullptr;
    if (meters == nullptr || panel == nullptr || input == nullptr || input->GetSharedState() == nullptr) {
        state.SkipWithError("the active presets panel did not open with its meters");
        return;
    }
    NuPeakMeter::SharedState& shared = *input->GetSharedState();
    int64_t step = 0;
    for (auto _ : state) {
        // Levels below the maxima: every bar moves, no box text changes.
        state.PauseTiming();
        for (int32_t c = 0; c < 2; ++c) {
            const double level = 0.2 + 0.1 * ((step + c) % 4);
            shared.levels[0].AddValue(c, level, 256);
            shared.levels[2].AddValue(c, level * 0.5, 256);
        }
        ++step;
        state.ResumeTiming();
        if (area == Area::kRefresh && shared.repaintQueue != nullptr) {
            // What the processing path asks for and the invalidator's
            // handlers then do on the user-interface thread.
            shared.repaintQueue->InvalidateWhole();
            shared.repaintQueue->GetInvalidateEvent().Call(nullptr);
            shown.Update();
            continue;
        }
        for (NuPeakMeter::Item* meter : shared.meters)
            if (meter != nullptr)
                meter->UpdateDisplay();
        shown.Repaint(metersOnly ? *meters : *panel);
    }
    state.counters["width"] = double(metersOnly ? meters->GetWidth() : panel->GetWidth());
    state.counters["height"] = double(metersOnly ? meters->GetHeight() : panel->GetHeight());
}

void BM_ActivePresetsMetersRepaint(benchmark::State& state) { Repaint(state, Area::kRefresh); }
BENCHMARK(BM_ActivePresetsMetersRepaint)->Unit(benchmark::kMillisecond);

void BM_ActivePresetsMetersWholeRepaint(benchmark::State& state) { Repaint(state, Area::kMeters); }
BENCHMARK(BM_ActivePresetsMetersWholeRepaint)->Unit(benchmark::kMillisecond);

void BM_ActivePresetsPanelRepaint(benchmark::State& state) { Repaint(state, Area::kPanel); }
BENCHMARK(BM_ActivePresetsPanelRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
