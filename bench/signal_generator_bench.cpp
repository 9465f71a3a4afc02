// Rebuilding a signal generator's table: every setting change pays for one
// computation, so a host automating a generator parameter pays this per
// change. Normal mode with every post-processing step on (the smoothing at
// the FFT radius and at the widest direct radius), and the harmonics mode
// with all 256 harmonics.

#include <benchmark/benchmark.h>

#include "audio/signal_generator.h"

namespace {

void AllPostProcessing(NuSignalGenerator& g, double smoothness) {
    g.ShapePosition = 6.4;
    g.EnvelopeDepth = 0.3;
    g.StepDepth = 0.4;
    for (int32_t i = 0; i < NuSignalGenerator::kStepCount; ++i)
        g.StepTypes[i] = static_cast<uint8_t>(i % 20);
    g.Operations.Phase = 0.1;
    g.Operations.Skew = 0.4;
    g.Operations.FullSkew = -0.3;
    g.Operations.Halve = 0.2;
    for (int32_t n = 0; n < NuSignalGeneratorOperations::kHarmonicCopies; ++n) {
        g.Operations.HarmonicAmounts[n] = 0.1 * (n + 1);
        g.Operations.HarmonicPhases[n] = 0.13 * n;
    }
    g.Operations.TransformEnabled = 1;
    g.Operations.AmplitudeTransformEnabled = 1;
    g.Smoothness = smoothness;
}

void BM_ComputeNormalAllSteps(benchmark::State& state) {
    NuSignalGenerator g;
    // range 0: smoothness in thousandths (117 = radius 30, direct; 200 = FFT).
    AllPostProcessing(g, state.range(0) / 1000.0);
    g.ComputeWaveTable();
    for (auto _ : state) {
        g.ComputeWaveTable();
        benchmark::DoNotOptimize(g.GetOutputTable()[100]);
    }
}
BENCHMARK(BM_ComputeNormalAllSteps)->Arg(117)->Arg(200)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_ComputeHarmonics256(benchmark::State& state) {
    NuSignalGenerator g;
    g.Mode = NuSignalGenerator::kModeHarmonics;
    g.Harmonics.Count = NuSignalGeneratorHarmonics::kMaxCount;
    for (int32_t k = 0; k < NuSignalGeneratorHarmonics::kMaxCount; ++k) {
        g.Harmonics.Magnitudes[k] = 1.0f / static_cast<float>(k + 1);
        g.Harmonics.Phases[k] = 0.37f * static_cast<float>(k % 7);
    }
    g.ComputeWaveTable();
    for (auto _ : state) {
        g.ComputeWaveTable();
        benchmark::DoNotOptimize(g.GetOutputTable()[100]);
    }
}
BENCHMARK(BM_ComputeHarmonics256)->Unit(benchmark::kMicrosecond);

}  // namespace
