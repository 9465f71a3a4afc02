// The analyser settings window: building and first laying out the whole
// window over the product's analyser, and 100 slope changes in a row
// through the slope tracker, reporting the longest hold of the analyser's
// lock beside one Reconfigure without rebuild. A slope change should hold
// the lock no longer than that one reconfiguration does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>

#include "core/event_processor.h"
#include "bench/lock_hold_timer.h"
#include "core/lock.h"
#include "editor/analyser_settings_window.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "ui/controls/control_value.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

using Clock = std::chrono::steady_clock;

using HoldTimer = NuLockHoldTimer;

struct Host {
    Host() : product(NuEdition{10, true, true, true}) {
        NuSetWindows(&windows);
        product.InitProcessing(2, 48000.0);
        product.analyser.lock = &timer;
    }
    ~Host() {
        product.analyser.lock = product.GetLockPointer();
        NuSetWindows(nullptr);
    }
    NuWindows windows{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    TonalignAudioEffectPlugin product;
    HoldTimer timer{*product.GetLockPointer()};
};

void BM_AnalyserSettingsBuildAndLayout(benchmark::State& state) {
    Host host;
    for (auto _ : state) {
        NuAnalyzerSettingsWindow window(NuString("AnalyzerSettings"), host.product.analyser);
        window.LayoutWindow();
        benchmark::DoNotOptimize(window.GetEffectiveHeight());
    }
}
BENCHMARK(BM_AnalyserSettingsBuildAndLayout)->Unit(benchmark::kMillisecond);

void BM_AnalyserSlopeChanges100(benchmark::State& state) {
    Host host;
    NuAnalyzerSettingsWindow window(NuString("AnalyzerSettings"), host.product.analyser);
    window.LayoutWindow();
    NuControlValue* slope = window.GetSlopeControl();
    const NuString texts[2] = {NuString("2.5"), NuString("-1.5")};
    host.timer.longest = 0.0;
    int32_t reconfigurations = 0;
    host.product.analyser.reconfigureObserver = [](void* count, double, bool) { ++*static_cast<int32_t*>(count); };
    host.product.analyser.reconfigureObserverContext = &reconfigurations;
    for (auto _ : state)
        for (int32_t i = 0; i < 100; ++i) {
            slope->OnValueEntered(texts[i & 1]);
            // The change handler runs from the queue, as in the window's loop.
            NuGetEventProcessor().ExecuteEvents();
        }
    host.product.analyser.reconfigureObserver = nullptr;
    state.counters["longest_hold_us"] = host.timer.longest;
    state.counters["reconfigurations_per_change"] =
        static_cast<double>(reconfigurations) / (100.0 * static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AnalyserSlopeChanges100)->Unit(benchmark::kMillisecond);

void BM_AnalyserReconfigureWithoutRebuild(benchmark::State& state) {
    Host host;
    NuSpectralAnalyzerAdvanced& analyser = host.product.analyser;
    host.timer.longest = 0.0;
    for (auto _ : state)
        analyser.Reconfigure(analyser.GetInputSampleRate(), false);
    state.counters["longest_hold_us"] = host.timer.longest;
}
BENCHMARK(BM_AnalyserReconfigureWithoutRebuild)->Unit(benchmark::kMicrosecond);

}  // namespace
