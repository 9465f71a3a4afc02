// The gain compensation's cost a call: the input measured (delayed by a
// latency) and the output measured and scaled, for a steady stereo tone
// through a stage of -12 dB, in calls of 1, 64 and 4096 samples. The items
// are samples, so that the calls compare per sample.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/gain_compensation.h"

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kStream = 1 << 16;

void BM_GainCompensation(benchmark::State& state) {
    const int32_t n = static_cast<int32_t>(state.range(0));
    NuAudioPluginGainCompensationState gc;
    gc.latency = 2048;
    gc.AGCInitialize(kRate, 2);
    gc.sumBuffer.Reserve(4096);
    gc.scratchBuffer.Reserve(4096);
    gc.inputSquares.Reserve(4096);
    gc.inputPeaks.Reserve(4096);
    std::vector<float> in[2], stage[2], out[2];
    for (int c = 0; c < 2; ++c) {
        in[c].resize(kStream + 4096);
        stage[c].resize(kStream + 4096);
        out[c].resize(4096);
        for (int32_t i = 0; i < kStream + 4096; ++i) {
            in[c][i] = static_cast<float>(0.3 * std::sin(0.0654 * (c + 1) * i));
            stage[c][i] = 0.25f * in[c][i];
        }
    }
    // Past the hold and the windows' filling.
    int32_t at = 0;
    const auto call = [&] {
        float* inputs[2] = {in[0].data() + at, in[1].data() + at};
        float* outputs[2] = {out[0].data(), out[1].data()};
        std::memcpy(out[0].data(), stage[0].data() + at, sizeof(float) * n);
        std::memcpy(out[1].data(), stage[1].data() + at, sizeof(float) * n);
        gc.AGCAnalyseInput(inputs, n, 2);
        gc.AGCApplyOutput(outputs, n, 2);
        at += n;
        if (at >= kStream) at = 0;
    };
    for (int64_t done = 0; done < static_cast<int64_t>(3.0 * kRate); done += n) call();
    for (auto _ : state) {
        call();
        benchmark::DoNotOptimize(out[0].data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_GainCompensation)->Arg(1)->Arg(64)->Arg(4096);

// One doubling of the path copy's ring sum, the work a processing call
// adds after a band change while no gain is known, for the longest path
// the copy holds.
void BM_PathModelDoubling(benchmark::State& state) {
    std::vector<NuBiquadSection> sections(NuPathEnergyModel::kMaxSections);
    for (size_t k = 0; k < sections.size(); ++k)
        sections[k].Design(kNuBiquadPeak, 6.0, 40.0 * static_cast<double>(k + 1), 192000.0, 10.0);
    NuPathEnergyModel model;
    for (auto _ : state) {
        state.PauseTiming();
        model.SetPath(sections.data(), static_cast<int32_t>(sections.size()), 1.0, 1.0, 192000.0);
        state.ResumeTiming();
        model.AdvanceGramian();
        benchmark::DoNotOptimize(&model);
    }
}

BENCHMARK(BM_PathModelDoubling);

}  // namespace
