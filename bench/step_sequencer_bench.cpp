// The step sequencer window's graph repainted whole under the built-in
// style: over a signal generator (its step sequence rendered into 8192
// samples before every paint) beside the same window's plain bar view.
// Both steady repaints must allocate nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "audio/signal_generator.h"
#include "bench/graph_editor_repaint.h"
#include "core/file_system.h"
#include "core/module.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

// A shown step sequencer window of twelve steps, styled by an owner under
// the built-in style.
class Shown {
public:
    explicit Shown(bool withTypes) {
        NuSetModuleInstance(&module_);
        NuFileSystem::SetFontsFolder(NuString("/usr/share/fonts/truetype/dejavu"));
        NuSetWindows(&windows_);
        owner_ = std::make_unique<NuStyledRoot>("bench.stepsequencer", 1.0);
        NuWindow::Create(*owner_, nullptr, NuString("owner"), 0, 0, 0, 1, 1);
        generator_ = std::make_unique<NuSignalGenerator>();
        generator_->StepCount = 12;
        for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i) {
            generator_->StepValues[i] = static_cast<float>((i % 7) / 3.0 - 1.0);
            generator_->StepTypes[i] = static_cast<uint8_t>((i * 5) % 37);
        }
        editor = std::make_unique<NuStepSequencerEditor>(NuString("bench.steps"), NuString("Step sequencer"),
                                                         &generator_->StepCount, generator_->StepValues,
                                                         withTypes ? generator_.get() : nullptr, nullptr,
                                                         owner_.get());
        editor->GetFlags().autoSaveState = false;
        editor->Open();
        static_cast<NuWindowSystemHeadless*>(windows_.GetWindowSystem())->Drain();
    }
    ~Shown() {
        editor->Hide();
        editor.reset();
        owner_.reset();
        generator_.reset();
        NuSetWindows(nullptr);
        NuSetModuleInstance(nullptr);
    }

    std::unique_ptr<NuStepSequencerEditor> editor;

private:
    NuWindowsModule module_;
    NuWindows windows_{nullptr, new NuStyle(), new NuWindowSystemHeadless()};
    std::unique_ptr<NuStyledRoot> owner_;
    std::unique_ptr<NuSignalGenerator> generator_;
};

void Repaint(benchmark::State& state, bool withTypes) {
    Shown shown(withTypes);
    NuBenchRepaintGraphEditor(state, *shown.editor->GetGraphEditor(),
                              "a steady repaint of the step sequencer allocated memory");
}

// The generator's step sequence: 8192 rendered samples, then the columns.
void BM_StepSequencerPaint(benchmark::State& state) { Repaint(state, true); }
BENCHMARK(BM_StepSequencerPaint)->Unit(benchmark::kMicrosecond);

// The reference: the same window over plain steps, painted as bars.
void BM_StepSequencerBarsPaint(benchmark::State& state) { Repaint(state, false); }
BENCHMARK(BM_StepSequencerBarsPaint)->Unit(benchmark::kMicrosecond);

}  // namespace
