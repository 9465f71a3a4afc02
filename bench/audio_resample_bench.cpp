// Resampling ten minutes of stereo from 44100 to 48000 Hz, with the
// second-form cubic kernel (SSE2 flag set) and with the plain path; the
// "realtime" counter is the speed in multiples of real time.

#include <benchmark/benchmark.h>

#include <cmath>

#include "audio/audio_data.h"
#include "core/processor_features.h"

namespace {

constexpr double kSeconds = 600.0;
constexpr double kSourceRate = 44100.0;
constexpr double kTargetRate = 48000.0;

const NuAudioData& TenMinutesOfStereo() {
    static const NuAudioData source = [] {
        NuAudioData audio;
        const int32_t frames = static_cast<int32_t>(kSeconds * kSourceRate);
        audio.Create(2, kSourceRate, frames, false);
        for (int32_t c = 0; c < 2; ++c) {
            float* x = audio.GetChannel(c);
            for (int32_t f = 0; f < frames; ++f)
                x[f] = static_cast<float>(0.5 * std::sin(0.0123 * f * (c + 1)) + 0.25 * std::sin(0.71 * f));
        }
        return audio;
    }();
    return source;
}

void RunResample(benchmark::State& state, bool kernel) {
    const NuAudioData& source = TenMinutesOfStereo();
    NuScopedProcessorFeatures flags(kernel);
    for (auto _ : state) {
        state.PauseTiming();
        NuAudioData audio = source;
        state.ResumeTiming();
        audio.Resample(kTargetRate, false);
        benchmark::DoNotOptimize(audio.GetChannel(0));
        state.PauseTiming();
        {
            NuAudioData discard = std::move(audio);
        }
        state.ResumeTiming();
    }
    state.counters["realtime"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ResampleStereo44100To48000_SSE2(benchmark::State& state) {
    RunResample(state, true);
}

void BM_ResampleStereo44100To48000_Plain(benchmark::State& state) {
    RunResample(state, false);
}

}  // namespace

BENCHMARK(BM_ResampleStereo44100To48000_SSE2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResampleStereo44100To48000_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
