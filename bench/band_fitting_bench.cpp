// The band fitter on a typical correction curve. Goal: the Default search
// with 10 bands at 48 kHz within 250 ms on one core (the user-interface
// thread waits for it).

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "equalizer/product/band_fitting.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace {

using Plugin = TonalignAudioEffectPlugin;

// A smooth request of a few dB: a tilt, a bump and a dip.
std::vector<float> CorrectionCurve() {
    std::vector<float> curve(kNuFitBins);
    for (int32_t i = 0; i < kNuFitBins; ++i) {
        const double x = (i - 512.0) / 512.0;
        curve[i] = static_cast<float>(3.0 * x + 6.0 * std::exp(-std::pow((i - 250.0) / 60.0, 2.0)) -
                                      5.0 * std::exp(-std::pow((i - 800.0) / 90.0, 2.0)));
    }
    return curve;
}

void FitBandsCase(benchmark::State& state, int32_t algorithm, int32_t bands, double rate) {
    std::unique_ptr<BandFitContext> context(new BandFitContext);
    Plugin::PrepareBandShapes(*context, rate);
    const std::vector<float> curve = CorrectionCurve();
    std::vector<float> work(curve.size());
    std::vector<FittedBand> result;
    for (auto _ : state) {
        work = curve;
        result.clear();
        Plugin::FitBands(*context, work.data(), rate, result, bands, true, algorithm, 20.0);
        benchmark::DoNotOptimize(result.data());
    }
}

// BM_FitBands/{Default, Optimized}/{4, 10}/{48k, 96k}.
const bool kFitBandsRegistered = [] {
    for (int32_t algorithm : {0, 1})
        for (int32_t bands : {4, 10})
            for (double rate : {48000.0, 96000.0}) {
                const std::string name = std::string("BM_FitBands/") + (algorithm == 0 ? "Default" : "Optimized") +
                                         "/" + std::to_string(bands) + "/" + (rate == 48000.0 ? "48k" : "96k");
                benchmark::RegisterBenchmark(name.c_str(), FitBandsCase, algorithm, bands, rate)
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

void BM_PrepareBandShapes(benchmark::State& state) {
    double rate = 48000.0;
    std::unique_ptr<BandFitContext> context(new BandFitContext);
    for (auto _ : state) {
        // A new rate each time, so the catalogue is rebuilt.
        rate = rate == 48000.0 ? 44100.0 : 48000.0;
        Plugin::PrepareBandShapes(*context, rate);
        benchmark::DoNotOptimize(context->shapes.data());
    }
}
BENCHMARK(BM_PrepareBandShapes)->Unit(benchmark::kMillisecond);

// One Default pass over the catalogue (one band's search) through the
// product's search, beside the same dot products as a plain scalar loop.
void BM_DefaultSearchPass(benchmark::State& state) {
    std::unique_ptr<BandFitContext> context(new BandFitContext);
    Plugin::PrepareBandShapes(*context, 48000.0);
    const std::vector<float> curve = CorrectionCurve();
    for (auto _ : state) {
        double best = kNuFitNoError;
        for (const auto& shape : context->shapes) {
            int32_t position = 0;
            double gain = 0.0;
            const double e = Plugin::SearchBandShape(*context, *shape, curve.data(), shape->usesGain ? -1.0 : 1.0,
                                                     1.0, position, gain, 1);
            if (e < best) best = e;
        }
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_DefaultSearchPass)->Unit(benchmark::kMillisecond);

void BM_ScalarDotProductPass(benchmark::State& state) {
    std::unique_ptr<BandFitContext> context(new BandFitContext);
    Plugin::PrepareBandShapes(*context, 48000.0);
    const std::vector<float> curve = CorrectionCurve();
    for (auto _ : state) {
        float total = 0.0f;
        for (const auto& shape : context->shapes) {
            for (int32_t s = -shape->maxShift; s < 512; ++s) {
                const int32_t curveStart = s < 0 ? -s : 0;
                const int32_t shapeStart = s > 0 ? s : 0;
                const int32_t n = kNuFitBins - (s < 0 ? -s : s);
                float dot = 0.0f;
                for (int32_t i = 0; i < n; ++i) dot += curve[curveStart + i] * shape->response[shapeStart + i];
                total += dot;
            }
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ScalarDotProductPass)->Unit(benchmark::kMillisecond);

}  // namespace
