// The analyser core on the audio path: feeding cost per second of audio,
// the worst 256-sample call, the FFT alone at the same size and hop, the
// memory a configuration holds, and how long a reconfiguration holds the
// owner's lock. The worst call of a callback that feeds every channel,
// as a share of the 256-sample period, with the large transforms on the
// worker (as the product runs) and on the audio thread.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "core/lock.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_block_processors.h"
#include "equalizer/analyser/spectral_analyzer.h"
#include "primitives/dispatch/catalogue.h"

namespace {

using Analyzer = NuSpectralAnalyzerT<float, 1024>;
using Clock = std::chrono::steady_clock;

std::vector<float> Noise(size_t n) {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(n);
    for (float& v : x)
        v = d(random);
    return x;
}

// The product's default display processor (the moving average) in slot 0,
// built by the block-processor factory.
void SetUp(Analyzer& analyzer, Analyzer::Channel& channel, bool superResolution, double overlap) {
    NuBlockProcessorSettings settings;
    settings.averagingLength = 0.1;
    settings.overlap = overlap;
    settings.superResolution = superResolution;
    settings.logarithmic = true;
    NuCreateBlockProcessor(analyzer, channel, settings);
}

int64_t HeldBytes(const Analyzer& analyzer, const Analyzer::Channel& channel) {
    const Analyzer::Setup& s = *analyzer.GetSetup();
    int64_t floats = s.work.GetCapacity() + s.magnitude.GetCapacity() + s.window.samples.GetCapacity() +
                     s.inputScratch.GetCapacity() + s.levelScratch.GetCapacity() + s.deharmonizeScratch.GetCapacity();
    for (const auto& level : channel.levels)
        floats += level.buffer.GetCapacity();
    for (const auto& row : channel.processors)
        if (const auto* average = dynamic_cast<const NuBlockProcessorAverage*>(row[0].get()))
            floats += static_cast<int64_t>(average->GetHistoryLength() + 1) * average->GetSize();
    return floats * 4 + static_cast<int64_t>(sizeof(Analyzer::Setup)) + s.fft.size * 4;
}

// Args: FFTSizePow, OverlapPow, super-resolution, rate in kHz.
void BM_AnalyserFeed(benchmark::State& state) {
    const int32_t pow = static_cast<int32_t>(state.range(0));
    const double overlap = 1.0 - 1.0 / static_cast<double>(1 << state.range(1));
    const bool superResolution = state.range(2) != 0;
    const double rate = static_cast<double>(state.range(3)) * 1000.0;
    const int32_t N = superResolution ? 2048 : (int32_t(1) << pow);
    Analyzer analyzer;
    analyzer.Configure(rate, N, 20000, 0.0);
    Analyzer::Channel channel;
    SetUp(analyzer, channel, superResolution, overlap);
    const size_t second = static_cast<size_t>(rate);
    const std::vector<float> x = Noise(second);
    double worst = 0.0;
    for (auto _ : state) {
        for (size_t offset = 0; offset + 256 <= second; offset += 256) {
            const auto start = Clock::now();
            analyzer.FeedBlock(channel, x.data() + offset, 256);
            const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
            worst = std::max(worst, ns);
        }
    }
    // The FFT alone: as many transforms of N points as level 0 runs per second.
    const double hop = N - channel.keepCount;
    const double blocksPerSecond = analyzer.GetEffectiveSampleRate() / hop;
    std::vector<float> work(static_cast<size_t>(N));
    const auto fftStart = Clock::now();
    const int32_t fftRuns = 64;
    for (int32_t i = 0; i < fftRuns; ++i)
        analyzer.GetSetup()->fft.Forward(work.data());
    const double fftSeconds = std::chrono::duration<double>(Clock::now() - fftStart).count() / fftRuns;
    state.counters["worst_256_ns"] = worst;
    state.counters["fft_only_s_per_audio_s"] = fftSeconds * blocksPerSecond;
    state.counters["held_bytes"] = static_cast<double>(HeldBytes(analyzer, channel));
    state.counters["audio_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Args: FFTSizePow, channels, rate in kHz, transforms on the worker (1) or
// on the audio thread (0). Thirty seconds of audio per run, 75% overlap.
// The audio is fed far faster than real time, so while a transform is with
// the worker each call waits out the rest of its period (untimed): the time
// the worker has in real time, where it gets a whole hop.
void BM_AnalyserWorstCallback(benchmark::State& state) {
    const int32_t N = int32_t(1) << state.range(0);
    const int32_t channels = static_cast<int32_t>(state.range(1));
    const double rate = static_cast<double>(state.range(2)) * 1000.0;
    const bool worker = state.range(3) != 0;
    Analyzer analyzer;
    if (worker)
        analyzer.SetTransformJobs(channels + 2);
    analyzer.Configure(rate, N, 20000, 0.0);
    if (worker)
        analyzer.StartTransformWorker();
    std::vector<std::unique_ptr<Analyzer::Channel>> set;
    for (int32_t c = 0; c < channels; ++c) {
        set.push_back(std::make_unique<Analyzer::Channel>());
        SetUp(analyzer, *set.back(), false, 0.75);
    }
    constexpr int32_t kBlock = 256;
    const double periodSeconds = kBlock / rate;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(periodSeconds));
    const size_t second = static_cast<size_t>(rate);
    const std::vector<float> x = Noise(second + kBlock);
    double worst = 0.0, first = 0.0, total = 0.0;
    int64_t calls = 0;
    for (auto _ : state) {
        for (size_t offset = 0; offset + kBlock <= second; offset += kBlock) {
            const auto start = Clock::now();
            for (int32_t c = 0; c < channels; ++c)
                analyzer.FeedBlock(*set[static_cast<size_t>(c)], x.data() + offset + static_cast<size_t>(c), kBlock);
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (calls++ == 0)
                first = seconds;
            else
                worst = std::max(worst, seconds);
            total += seconds;
            bool pending = false;
            for (const auto& channel : set)
                pending = pending || channel->pendingJob[0] >= 0;
            if (pending)
                std::this_thread::sleep_until(start + period);
        }
    }
    state.counters["worst_share"] = worst / periodSeconds;
    state.counters["worst_us"] = worst * 1e6;
    state.counters["mean_share"] = calls > 0 ? total / static_cast<double>(calls) / periodSeconds : 0.0;
    state.counters["first_call_us"] = first * 1e6;
    state.counters["audio_s_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void WorstCallbackGrid(benchmark::internal::Benchmark* b) {
    b->ArgNames({"pow", "channels", "kHz", "worker"});
    for (int64_t pow : {12, 16, 18})
        for (int64_t channels : {1, 2, 8})
            for (int64_t rate : {48, 192})
                for (int64_t worker : {1, 0})
                    b->Args({pow, channels, rate, worker});
}
BENCHMARK(BM_AnalyserWorstCallback)->Apply(WorstCallbackGrid)->Iterations(30)->Unit(benchmark::kMillisecond);

void FeedGrid(benchmark::internal::Benchmark* b) {
    for (int64_t pow : {10, 12, 14, 16, 18})
        for (int64_t overlap : {0, 2, 4, 6})
            for (int64_t sr : {0, 1})
                for (int64_t rate : {48, 192})
                    b->Args({pow, overlap, sr, rate});
}
BENCHMARK(BM_AnalyserFeed)->Apply(FeedGrid)->Unit(benchmark::kMillisecond);

// Longest hold of the owner's lock by a Reconfigure with rebuild, from
// 2^10 points to the size and back.
class TimingLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t timeoutMs) override {
        const int32_t result = lock_.Lock(timeoutMs);
        if (result == 0 && depth_++ == 0)
            start_ = Clock::now();
        return result;
    }
    void Unlock() override {
        if (--depth_ == 0)
            worst = std::max(worst, std::chrono::duration<double, std::micro>(Clock::now() - start_).count());
        lock_.Unlock();
    }
    double worst = 0.0;

private:
    NuLock lock_;
    int32_t depth_ = 0;
    Clock::time_point start_;
};

void BM_ReconfigureLockHold(benchmark::State& state) {
    const int32_t pow = static_cast<int32_t>(state.range(0));
    NuSpectralAnalyzerAdvanced analyzer;
    TimingLock owner;
    analyzer.lock = &owner;
    for (auto& p : analyzer.settings.processors)
        p.enabled = true;
    analyzer.settings.fftSizePow = 10;
    analyzer.Reconfigure(48000.0, true);
    bool big = false;
    for (auto _ : state) {
        big = !big;
        analyzer.settings.fftSizePow = big ? pow : 10;
        analyzer.Reconfigure(48000.0, true);
    }
    state.counters["worst_hold_us"] = owner.worst;
}
BENCHMARK(BM_ReconfigureLockHold)->DenseRange(10, 18, 2)->Unit(benchmark::kMicrosecond);

// The default settings (FFTSizePow 12, OverlapPow 2) on four channels at
// 48 kHz: the share of one core is the time per second of audio.
void BM_AnalyserFourChannelsDefault(benchmark::State& state) {
    Analyzer analyzer;
    analyzer.Configure(48000.0, 4096, 20000, 0.0);
    Analyzer::Channel channels[4];
    for (auto& c : channels)
        SetUp(analyzer, c, false, 0.75);
    const std::vector<float> x = Noise(48000);
    for (auto _ : state)
        for (size_t offset = 0; offset + 256 <= x.size(); offset += 256)
            for (auto& c : channels)
                analyzer.FeedBlock(c, x.data() + offset, 256);
    state.counters["core_share"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnalyserFourChannelsDefault)->Unit(benchmark::kMillisecond);

} // namespace
