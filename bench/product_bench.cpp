// The product's audio block and the longest holds of its mutex by the
// user-interface operations. Goals: a 256-sample stereo block at 48 kHz
// well inside its period; every hold of the product mutex at most 1 ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/lock.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/product/product_editor.h"
#include "bench/product_bench_support.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"

namespace {

using Clock = std::chrono::steady_clock;

const NuEdition kFullLinear{10, true, true, true};

std::vector<float> Noise(int32_t n, uint32_t seed) {
    std::vector<float> x(static_cast<size_t>(n));
    uint32_t s = seed * 2654435761u + 1u;
    for (float& v : x) {
        s = s * 1664525u + 1013904223u;
        v = 0.25f * static_cast<float>(static_cast<double>(s >> 8) / 8388608.0 - 1.0);
    }
    return x;
}

// A product ready to process, with its mutex and editor attached. The mutex is declared first
// because the product is given its address and must be destroyed before it.
struct Rig {
    explicit Rig(int32_t mode) : product(std::make_unique<TonalignAudioEffectPlugin>(kFullLinear)) {
        product->SetLockPointer(&mutex);
        product->Definition(kProductParameterMode).valueIndex = mode;
        NuPullPointList<BandPoint>& bands = product->GetEqualizer().GetBands();
        // Every band is on with a gain other than zero, -4 for even and +4 for odd ones, so none
        // is left flat.
        for (int32_t b = 0; b < bands.GetCount(); ++b) {
            bands[b].enabled = 1;
            bands[b].gain = b % 2 != 0 ? 4.0 : -4.0;
        }
        product->InitProcessing(2, 48000.0);
        product->Reset();
        product->AttachEditor(&editor);
    }
    // The editor is declared last and so destroyed first; detaching it here keeps the product from
    // being left with a pointer to it.
    ~Rig() { product->AttachEditor(nullptr); }

    NuBenchTimedMutex mutex;
    std::unique_ptr<TonalignAudioEffectPlugin> product;
    NuBenchHeadlessEditor editor;
};

void BM_ProductProcess(benchmark::State& state) {
    const int32_t n = 256;
    Rig rig(static_cast<int32_t>(state.range(0)));
    rig.product->Definition(kProductParameterSoftSaturation).value = 0.3;
    rig.product->Definition(kProductParameterGain).value = 1.5;
    // 64 blocks of noise, replayed in a circle: block k = 65 is samples 256 to 511 again.
    const std::vector<float> signal = Noise(n * 64, 3);
    std::vector<float> inL(n), inR(n), outL(n), outR(n);
    float* inputs[8] = {inL.data(), inR.data()};
    float* outputs[8] = {outL.data(), outR.data()};
    NuPluginBlockRecord record;
    // Past the latency first, so every stage carries signal.
    for (int32_t k = 0; k < 200; ++k) {
        // 200 blocks are 51,200 samples, a little over a second at 48 kHz.
        std::copy(signal.begin() + (k % 64) * n, signal.begin() + (k % 64 + 1) * n, inL.begin());
        inR = inL;
        rig.product->Process(&record, inputs, outputs, n);
    }
    // 256 / 48000 is 5.33 ms; a mean of 0.4 ms would be reported as 0.075.
    const double period = n / 48000.0;
    double worst = 0.0, total = 0.0;
    int64_t calls = 0;
    int32_t k = 0;
    for (auto _ : state) {
        std::copy(signal.begin() + (k % 64) * n, signal.begin() + (k % 64 + 1) * n, inL.begin());
        std::copy(inL.begin(), inL.end(), inR.begin());
        // Just the Process call lies between the two clock reads; the benchmark's own time also
        // holds the copying of the input.
        const Clock::time_point start = Clock::now();
        rig.product->Process(&record, inputs, outputs, n);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        benchmark::DoNotOptimize(outL.data());
        total += seconds;
        worst = seconds > worst ? seconds : worst;
        ++calls;
        ++k;
    }
    state.counters["mean_of_period"] = calls > 0 ? total / calls / period : 0.0;
    state.counters["worst_of_period"] = worst / period;
}
BENCHMARK(BM_ProductProcess)->Name("BM_ProductProcess/mode")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// Two defined analyses that differ by a tilt and a bump.
void DefineAnalyses(TonalignAudioEffectPlugin& product) {
    // The source falls from 1 to 10^-0.5 = 0.316. The target falls more gently and has a bump
    // around index 300, where it is 1.294 against 0.713, a ratio of about 1.81.
    for (int32_t i = 0; i < 1024; ++i) {
        const double x = i / 1023.0;
        product.sourceSpectrum[i] = static_cast<float>(std::pow(10.0, -0.5 * x));
        product.targetSpectrum[i] =
            static_cast<float>(std::pow(10.0, -0.3 * x + 0.2 * std::exp(-std::pow((i - 300.0) / 60.0, 2.0))));
    }
    product.sourceAnalysisDefined = 1;
    product.targetAnalysisDefined = 1;
}

void ReportHold(benchmark::State& state, const NuBenchTimedMutex& mutex) {
    state.counters["longest_hold_ms"] = mutex.longest;
}

void BM_HoldToggle(benchmark::State& state) {
    Rig rig(1);
    // Cleared after the rig is built, so that holds during its set-up do not count.
    rig.mutex.longest = 0.0;
    for (auto _ : state) {
        // The time per iteration covers both calls, while longest_hold_ms is the longest single
        // hold among all of them.
        rig.product->ToggleTargetAnalysis();
        rig.product->ToggleTargetAnalysis();
    }
    ReportHold(state, rig.mutex);
}
// The count is fixed because a maximum tends to grow with the number of tries; left to the
// library, that number would vary with the speed.
BENCHMARK(BM_HoldToggle)->Name("BM_ProductMutexHold/toggle")->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HoldUpdateAnalysisState(benchmark::State& state) {
    Rig rig(1);
    rig.mutex.longest = 0.0;
    for (auto _ : state)
        rig.product->UpdateAnalysisState(true);
    ReportHold(state, rig.mutex);
}
BENCHMARK(BM_HoldUpdateAnalysisState)
    ->Name("BM_ProductMutexHold/UpdateAnalysisState_with_reconfiguration")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void BM_HoldEqualizeApply(benchmark::State& state) {
    Rig rig(1);
    DefineAnalyses(*rig.product);
    rig.product->Equalize(false);  // the shape catalogue is built once
    rig.mutex.longest = 0.0;
    for (auto _ : state)
        rig.product->Equalize(false);
    ReportHold(state, rig.mutex);
}
BENCHMARK(BM_HoldEqualizeApply)
    ->Name("BM_ProductMutexHold/Equalize_apply")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_HoldStateLoad(benchmark::State& state) {
    Rig rig(1);
    DefineAnalyses(*rig.product);
    NuXMLItem saved(NuString("settings"));
    // Saved once, with the analyses defined, and ahead of the reset below, so the holds of saving
    // stay out of the result.
    rig.product->SaveToNode(&saved);
    rig.mutex.longest = 0.0;
    for (auto _ : state)
        rig.product->LoadFromNode(&saved);
    ReportHold(state, rig.mutex);
}
BENCHMARK(BM_HoldStateLoad)->Name("BM_ProductMutexHold/state_load")->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
