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
constexpr double kMinute = 60.0;

NuAudioData StereoSignal(double seconds) {
    NuAudioData audio;
    const int32_t frames = static_cast<int32_t>(seconds * kSourceRate);
    audio.Create(2, kSourceRate, frames, false);
    for (int32_t c = 0; c < 2; ++c) {
        float* x = audio.GetChannel(c);
        for (int32_t f = 0; f < frames; ++f)
            x[f] = static_cast<float>(0.5 * std::sin(0.0123 * f * (c + 1)) + 0.25 * std::sin(0.71 * f));
    }
    return audio;
}

const NuAudioData& TenMinutesOfStereo() {
    static const NuAudioData source = StereoSignal(kSeconds);
    return source;
}

// Resamples a copy of the source in every iteration; "realtime" is the
// speed in multiples of real time.
void TimeResample(benchmark::State& state, const NuAudioData& source, double seconds, bool interpolate) {
    for (auto _ : state) {
        state.PauseTiming();
        NuAudioData audio = source;
        state.ResumeTiming();
        audio.Resample(kTargetRate, interpolate);
        benchmark::DoNotOptimize(audio.GetChannel(0));
        state.PauseTiming();
        {
            NuAudioData discard = std::move(audio);
        }
        state.ResumeTiming();
    }
    state.counters["realtime"] = benchmark::Counter(seconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void RunResample(benchmark::State& state, bool kernel) {
    NuScopedProcessorFeatures flags(kernel);
    TimeResample(state, TenMinutesOfStereo(), kSeconds, false);
}

void BM_ResampleStereo44100To48000_SSE2(benchmark::State& state) {
    RunResample(state, true);
}

void BM_ResampleStereo44100To48000_Plain(benchmark::State& state) {
    RunResample(state, false);
}

// One stereo minute through the windowed-sinc path beside the cubic path.
void RunMinute(benchmark::State& state, bool interpolate) {
    static const NuAudioData source = StereoSignal(kMinute);
    TimeResample(state, source, kMinute, interpolate);
}

void BM_ResampleSinc(benchmark::State& state) { RunMinute(state, true); }
void BM_ResampleCubicMinute(benchmark::State& state) { RunMinute(state, false); }

BENCHMARK(BM_ResampleSinc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleCubicMinute)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK(BM_ResampleStereo44100To48000_SSE2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ResampleStereo44100To48000_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
