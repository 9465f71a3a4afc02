// The progress window's cost per progress call of an inner loop (a
// million calls, each moving the bar and rebuilding the statistics; the
// repaint and pump at most every 100 ms) beside the same loop without a
// window.
#include <benchmark/benchmark.h>

#include "core/content_data.h"
#include "ui/files/progress_window.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

constexpr int64_t kCalls = 1000000;

void BM_ProgressAddProgress(benchmark::State& state) {
    NuWindows windows(nullptr, new NuStyle(), new NuWindowSystemHeadless());
    NuSetWindows(&windows);
    {
        NuProgressWindow window(NuContentData::CreateFromString(NuString("Working"), 24), nullptr, 0,
                                static_cast<double>(kCalls), 0, true, 1, NuString());
        window.Open();
        for (auto _ : state)
            window.AddProgress(1, 0);
        benchmark::DoNotOptimize(window.GetCurrentValue(0));
    }
    NuSetWindows(nullptr);
}
BENCHMARK(BM_ProgressAddProgress)->Iterations(kCalls);

void BM_ProgressLoopWithoutWindow(benchmark::State& state) {
    double value = 0;
    for (auto _ : state) {
        value += 1;
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ProgressLoopWithoutWindow)->Iterations(kCalls);

}  // namespace
