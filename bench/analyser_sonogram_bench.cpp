// The sonogram's cost per analysed block: rendering one new line (the
// one-pixel strip of one row) at the analyser view's width, beside a plain
// copy of the 1024 floats the audio thread queues, and one paint's take-over
// of a queued row (the only time it holds the sonogram's lock).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "equalizer/analyser/advanced_analyzer.h"
#include "ui/graphs/graph_editor.h"

namespace {

using Advanced = NuSpectralAnalyzerAdvancedT<float, 1024>;

// The full edition's default editor width.
int32_t ViewWidth() {
    NuGraphEditor editor(nullptr, NuString("Analyser"));
    editor.SetSize(800, 280);
    editor.Layout();
    return editor.GetGraphRect().right - editor.GetGraphRect().left + 1;
}

std::vector<float> Row() {
    std::vector<float> row(1024);
    for (int32_t i = 0; i < 1024; ++i)
        row[i] = static_cast<float>(0.01 + 0.5 * std::fabs(std::sin(i * 0.037)));
    return row;
}

void BM_SonogramLine(benchmark::State& state) {
    Advanced analyzer;
    analyzer.displayFloor = -60.0;
    const int32_t width = ViewWidth();
    const std::vector<float> row = Row();
    NuBitmap strip;
    for (auto _ : state) {
        analyzer.sonogram.RenderRow(row.data(), strip, width, 0.0, 1.0);
        benchmark::DoNotOptimize(strip.GetPixels());
    }
    state.counters["width"] = width;
}
BENCHMARK(BM_SonogramLine);

void BM_SonogramPlainCopy(benchmark::State& state) {
    const std::vector<float> row = Row();
    std::vector<float> copy(1024);
    for (auto _ : state) {
        std::memcpy(copy.data(), row.data(), 1024 * sizeof(float));
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SonogramPlainCopy);

// One block queued by the audio side and taken over and rendered by a paint.
void BM_SonogramBlockToStrip(benchmark::State& state) {
    Advanced analyzer;
    analyzer.displayFloor = -60.0;
    const int32_t width = ViewWidth();
    analyzer.sonogram.Prepare(width, 200, 0.0, 1.0);
    for (auto _ : state) {
        analyzer.sonogram.OnBlockAnalysed(analyzer.channels[0]);
        analyzer.sonogram.Prepare(width, 200, 0.0, 1.0);
    }
}
BENCHMARK(BM_SonogramBlockToStrip);

} // namespace
