// The signal generator viewer's repaint beside one table computation: both
// take the generator's lock, so the paint's hold is what an automated
// recomputation (host thread) can wait for. The hold is timed from the
// curve's first point, taken under the lock, to the end of the paint. And
// the first opening of the signal-type menu against a later one.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "audio/signal_generator.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/graphs/signal_generator_viewer.h"
#include "ui/lists/menu.h"
#include "ui/window/style_drawer.h"

namespace {

using Clock = std::chrono::steady_clock;

class HoldTimingDrawer : public NuStyleBitmapDrawer {
public:
    using NuStyleBitmapDrawer::NuStyleBitmapDrawer;
    void MoveToF(NuPointF point) override {
        curveStart = Clock::now();
        NuStyleBitmapDrawer::MoveToF(point);
    }
    Clock::time_point curveStart;
};

void BM_SignalGeneratorViewerPaint(benchmark::State& state) {
    NuSignalGenerator generator;
    generator.ShapePosition = 6.4;
    generator.ComputeWaveTable();
    NuSignalGeneratorReference reference(&generator);
    NuSignalGeneratorViewer viewer(nullptr, NuString("Viewer"), reference);
    const int32_t width = static_cast<int32_t>(state.range(0));
    viewer.SetSize(width, 120);
    viewer.Layout();
    NuBitmap target(NuSize{width, 120}, false);
    HoldTimingDrawer drawer(&viewer);
    drawer.SetTarget(&target);
    drawer.SetSystemDrawing(false);
    viewer.PaintContent(drawer);
    double held = 0.0;
    for (auto _ : state) {
        viewer.PaintContent(drawer);
        held += std::chrono::duration<double, std::micro>(Clock::now() - drawer.curveStart).count();
        benchmark::ClobberMemory();
    }
    state.counters["lock_held_us"] = benchmark::Counter(held, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SignalGeneratorViewerPaint)->Arg(300)->Arg(800)->Unit(benchmark::kMicrosecond);

// The signal-type menu: the first opening draws the sixteen shape
// pictures, every later one reuses them.
void BM_SignalTypeMenuFirstOpening(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            const NuSignalGeneratorReference own;
            auto editor = std::make_unique<NuSignalGeneratorEditor>(nullptr, NuString("Editor"), own);
            state.ResumeTiming();
            editor->ShowSignalTypeMenu();
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SignalTypeMenuFirstOpening)->Unit(benchmark::kMicrosecond);

void BM_SignalTypeMenuSecondOpening(benchmark::State& state) {
    const NuSignalGeneratorReference own;
    NuSignalGeneratorEditor editor(nullptr, NuString("Editor"), own);
    editor.ShowSignalTypeMenu();
    for (auto _ : state)
        editor.ShowSignalTypeMenu();
}
BENCHMARK(BM_SignalTypeMenuSecondOpening)->Unit(benchmark::kMicrosecond);

// The computation the paint is compared with (the editor's default shape).
void BM_SignalGeneratorViewerCompute(benchmark::State& state) {
    NuSignalGenerator generator;
    generator.ShapePosition = 6.4;
    generator.ComputeWaveTable();
    for (auto _ : state) {
        generator.ComputeWaveTable();
        benchmark::DoNotOptimize(generator.GetOutputTable()[100]);
    }
}
BENCHMARK(BM_SignalGeneratorViewerCompute)->Unit(benchmark::kMicrosecond);

}  // namespace
