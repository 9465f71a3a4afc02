// One step of the A/B/C/D pad over every parameter of a full-edition
// instance (the real product inside the maker's wrapper), beside one full
// settings load of the same instance, and one mouse move of a drag (the
// step and the pad's repaint in the built-in style) beside the step alone. The step holds the state lock for its
// whole sweep and the load holds all three locks, so each time is what the
// audio thread waits for; the counters give both and their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>

#include "effect/abcd_editor.h"
#include "equalizer/product/product_interface.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/edition.h"
#include "core/module.h"
#include "tests/core/scratch_folder.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/style/textured_style.h"
#include "ui/input/system_event.h"
#include "ui/window/style_drawer.h"
// The edition the product reads; set to the full one below.
#include "tests/plugin/test_edition.cpp"

namespace {

using Clock = std::chrono::steady_clock;

// Counts what a step sends to the host.
class CountingHost : public NuAudioPluginAdapter {
public:
    void SendAutomation(int32_t, double) override { ++sent; }
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int32_t, int32_t) override { return false; }
    int64_t sent = 0;
};

// A full linear-phase instance whose slots "A" to "D" differ in every
// product parameter, with the pad built over it.
struct MorphInstance {
    MorphInstance() {
        NuEdition& edition = NuTestEdition();
        edition = NuEdition{10, true, true, true, "TonalignLinearPhase"};
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->InitializeEdition(NuString(edition.productName), &TonalignAudioEffectPluginInterface);
        plugin->SetSampleRate(48000.0);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
        const int32_t count = plugin->GetTotalParameterCount();
        for (int32_t slot = 0; slot < 4; ++slot) {
            plugin->SelectSlot(slot);
            for (int32_t i = 0; i < count; ++i) {
                const NuString id = plugin->GetParameterID(i);
                // The layer's own records (multiparameters, MIDI assignments,
                // preset triggers) stay as they are.
                if (id.FindNoCase(NuString("MultiParameter"), 0) >= 0 || id.FindNoCase(NuString("MIDI"), 0) >= 0 ||
                    id.FindNoCase(NuString("Preset trigger"), 0) >= 0)
                    continue;
                plugin->SetParameter(i, static_cast<double>((slot * 37 + i * 11) % 101) / 101.0, true);
            }
        }
        plugin->SelectSlot(0);
        plugin->SetHostAdapter(&host);
        pad = std::make_unique<NuKorvellAudioEffectPlugin::ABCDEditor>(nullptr, *plugin);
    }
    ~MorphInstance() {
        pad.reset();
        plugin->SetHostAdapter(nullptr);
    }

    // Alternates between two positions, so each step moves the parameters.
    void Step(int64_t iteration) {
        const bool odd = (iteration & 1) != 0;
        pad->SetPosition(odd ? 0.3 : 0.7, odd ? 0.6 : 0.2);
        pad->Morph();
    }
    void Load() {
        NuXMLItem settings(pad->GetBackup());
        NuStoreContext load(false, &settings);
        plugin->StoreSettings(load);
    }

    NuScratchFolder scratch;
    CountingHost host;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
    std::unique_ptr<NuKorvellAudioEffectPlugin::ABCDEditor> pad;
};

void BM_AbcdMorphStep(benchmark::State& state) {
    MorphInstance instance;
    int64_t iteration = 0;
    instance.host.sent = 0;
    for (auto _ : state)
        instance.Step(iteration++);
    state.counters["parameters"] = static_cast<double>(instance.plugin->GetTotalParameterCount());
    state.counters["sent_per_step"] =
        static_cast<double>(instance.host.sent) / static_cast<double>(iteration > 0 ? iteration : 1);
}
BENCHMARK(BM_AbcdMorphStep)->Unit(benchmark::kMicrosecond);

void BM_AbcdFullSettingsLoad(benchmark::State& state) {
    MorphInstance instance;
    for (auto _ : state)
        instance.Load();
}
BENCHMARK(BM_AbcdFullSettingsLoad)->Unit(benchmark::kMicrosecond);

// Both on the same instance in one run; morph_to_load_ratio is the step's
// share of a full load.
void BM_AbcdMorphStepVersusLoad(benchmark::State& state) {
    MorphInstance instance;
    double morphSeconds = 0.0;
    double loadSeconds = 0.0;
    int64_t iteration = 0;
    const auto since = [](Clock::time_point start) {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    for (auto _ : state) {
        auto start = Clock::now();
        instance.Step(iteration++);
        const double morphed = since(start);
        start = Clock::now();
        instance.Load();
        const double loaded = since(start);
        morphSeconds += morphed;
        loadSeconds += loaded;
        state.SetIterationTime(morphed + loaded);
    }
    const double n = static_cast<double>(iteration > 0 ? iteration : 1);
    state.counters["morph_step_us"] = morphSeconds * 1e6 / n;
    state.counters["settings_load_us"] = loadSeconds * 1e6 / n;
    state.counters["morph_to_load_ratio"] = loadSeconds > 0.0 ? morphSeconds / loadSeconds : 0.0;
    state.counters["parameters"] = static_cast<double>(instance.plugin->GetTotalParameterCount());
}
BENCHMARK(BM_AbcdMorphStepVersusLoad)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The pad in the built-in style at its 300 x 300 size, painted into a
// bitmap as the window's back buffer.
struct PaintedPad {
    PaintedPad() {
        NuSetModuleInstance(&module);
        NuLoadGlobalResources();
        style = std::make_unique<NuTexturedStyle>();
        NuXMLItem configuration(NuString("StyleConfiguration"));
        style->LoadConfiguration(configuration);
        style->Initialize(nullptr);
        instance = std::make_unique<MorphInstance>();
        Pad().SetStyle(style.get());
        Pad().SetSize(302, 356);
        buffer.Create(NuSize{Pad().GetWidth(), Pad().GetHeight()}, false);
    }
    ~PaintedPad() {
        instance.reset();
        style.reset();
        NuSetModuleInstance(nullptr);
    }
    NuKorvellAudioEffectPlugin::ABCDEditor& Pad() { return *instance->pad; }
    // The window's own look (background, caption, frame), then the pad.
    void Paint(bool withWindow = true) {
        NuStyleBitmapDrawer drawer(&Pad());
        drawer.SetTarget(&buffer);
        if (withWindow)
            Pad().Paint(drawer);
        Pad().PaintContent(drawer);
    }
    NuSystemEvent Mouse(int32_t kind, int32_t x, int32_t y) {
        NuSystemEvent event;
        event.kind = kind;
        event.x = x;
        event.y = y;
        return event;
    }

    NuModule module;
    std::unique_ptr<NuTexturedStyle> style;
    std::unique_ptr<MorphInstance> instance;
    NuBitmap buffer;
};

// One mouse move of a drag: the pad moves, every parameter is mixed and the
// pad is painted again.
void BM_PadDragStep(benchmark::State& state) {
    PaintedPad pad;
    using Editor = NuKorvellAudioEffectPlugin::ABCDEditor;
    const NuPoint centre = pad.Pad().GetCursorCentre();
    pad.Pad().ProcessEvent(pad.Mouse(Editor::kLeftButtonDown, centre.x, centre.y));
    int64_t iteration = 0;
    pad.instance->host.sent = 0;
    for (auto _ : state) {
        const bool odd = (iteration++ & 1) != 0;
        pad.Pad().ProcessEvent(pad.Mouse(Editor::kMouseMove, odd ? 90 : 210, odd ? 200 : 70));
        pad.Paint();
    }
    pad.Pad().ProcessEvent(pad.Mouse(Editor::kLeftButtonUp, 0, 0));
    state.counters["parameters"] = static_cast<double>(pad.instance->plugin->GetTotalParameterCount());
    state.counters["sent_per_step"] =
        static_cast<double>(pad.instance->host.sent) / static_cast<double>(iteration > 0 ? iteration : 1);
}
BENCHMARK(BM_PadDragStep)->Unit(benchmark::kMicrosecond);

// The repaint of the drag step alone, on the same pad: the whole window,
// and the pad's own drawing over it.
void BM_PadPaint(benchmark::State& state) {
    PaintedPad pad;
    const bool withWindow = state.range(0) != 0;
    for (auto _ : state)
        pad.Paint(withWindow);
}
BENCHMARK(BM_PadPaint)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
