// One stereo minute from 44100 to 48000 Hz through the windowed-sinc path
// beside the cubic path; "realtime" is the speed in multiples of real time.

#include <benchmark/benchmark.h>

#include <cmath>

#include "audio/audio_data.h"

namespace {

constexpr double kSeconds = 60.0;
constexpr double kSourceRate = 44100.0;

// The static is built on the first call, which Run makes before its loop, so synthesis is never
// timed and both benchmarks read the same const source.
const NuAudioData& OneMinuteOfStereo() {
    static const NuAudioData source = [] {
        NuAudioData audio;
        // 60.0 * 44100.0 gives 2646000 frames per channel, well inside int32_t.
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

void Run(benchmark::State& state, bool interpolate) {
    const NuAudioData& source = OneMinuteOfStereo();
    for (auto _ : state) {
        state.PauseTiming();
        // Resample changes its object in place, so each iteration starts from a fresh copy, made
        // with the clock stopped.
        NuAudioData audio = source;
        state.ResumeTiming();
        audio.Resample(48000.0, interpolate);
        benchmark::DoNotOptimize(audio.GetChannel(0));
        state.PauseTiming();
        {
            // discard dies at the closing brace, before timing resumes, so storage handed over by
            // the move is released off the clock.
            NuAudioData discard = std::move(audio);
        }
        state.ResumeTiming();
    }
    // kIsRate divides by the measured time: 10 iterations in 2 seconds report 600 / 2 = 300.
    state.counters["realtime"] = benchmark::Counter(kSeconds * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ResampleSinc(benchmark::State& state) { Run(state, true); }
void BM_ResampleCubicMinute(benchmark::State& state) { Run(state, false); }

BENCHMARK(BM_ResampleSinc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResampleCubicMinute)->Unit(benchmark::kMillisecond);

}  // namespace
