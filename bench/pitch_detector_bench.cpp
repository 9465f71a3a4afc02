// The pitch detector's work on one 4096-sample frame (one hop of 2048 new
// samples) beside the analysis reader's bare windowed FFT of the same frame,
// and the signal generator's analysis of one second of a 44.1 kHz sample.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "audio/fft_processor.h"
#include "audio/pitch_detector.h"
#include "audio/signal_generator.h"

namespace {

constexpr double kRate = 44100.0;
constexpr int32_t kHop = 2048;

// Sums a 220 Hz sine at 0.4 and its octave at 0.2, so samples stay within 0.6 of zero.
std::vector<float> Tone(int32_t frames) {
    std::vector<float> x(static_cast<size_t>(frames));
    for (int32_t i = 0; i < frames; ++i) {
        const double t = i / kRate;
        x[i] = static_cast<float>(0.4 * std::sin(2.0 * 3.141592653589793 * 220.0 * t) +
                                  0.2 * std::sin(2.0 * 3.141592653589793 * 440.0 * t + 0.3));
    }
    return x;
}

// Reader needs only a Feed(pointer, count); callers must configure it first, as the 4096 samples
// fed ahead of the loop already reach it. That feed stays untimed, so each iteration measures one
// hop on top of earlier input.
template <typename Reader>
void FeedFrames(benchmark::State& state, Reader& reader) {
    const std::vector<float> x = Tone(kHop * 64);
    reader.Feed(x.data(), 4096);
    int32_t at = 0;
    for (auto _ : state) {
        reader.Feed(x.data() + at, kHop);
        // The offset runs 0, 2048, up to 62 * 2048, then returns to 0; the last read ends at 63 *
        // 2048, inside the 64 hops of x.
        at = (at + kHop) % (kHop * 63);
    }
    // One item is one hop, so the reported rate is hops per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_PitchDetectorFrame(benchmark::State& state) {
    auto detector = std::make_unique<NuPitchDetectorFFT>();
    detector->SetSampleRate(kRate);
    FeedFrames(state, *detector);
    benchmark::DoNotOptimize(detector->GetDetectedPitch());
}
BENCHMARK(BM_PitchDetectorFrame);

void BM_PitchReaderBareFFT(benchmark::State& state) {
    auto reader = std::make_unique<NuAudioFFTReader>();
    reader->SetBlockSize(4096);
    // Half of 4096 is 2048, which matches kHop: each Feed in the loop brings one new frame's worth
    // of hop.
    reader->SetOverlapFraction(0.5);
    reader->Prepare();
    FeedFrames(state, *reader);
}
BENCHMARK(BM_PitchReaderBareFFT);

void BM_DetectSamplePitch(benchmark::State& state) {
    auto generator = std::make_unique<NuSignalGenerator>();
    const std::vector<float> x = Tone(static_cast<int32_t>(kRate));
    NuAudioData& sample = generator->Harmonics.Sample;
    // Sized before the copy below, which writes x.size() floats into channel 0.
    sample.Create(1, kRate, static_cast<int32_t>(x.size()), false);
    std::copy(x.begin(), x.end(), sample.GetChannel(0));
    generator->Harmonics.SamplePosition = 0.0;
    for (auto _ : state) {
        generator->DetectSamplePitch();
        benchmark::DoNotOptimize(generator->Harmonics.Magnitudes[0]);
    }
}
BENCHMARK(BM_DetectSamplePitch)->Unit(benchmark::kMillisecond);

}  // namespace
