#pragma once
// Small helpers of the analyser tests: a block processor that keeps the
// last block, signal makers and a fully set-up channel.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "core/lock.h"
#include "equalizer/analyser/spectral_analyzer.h"

namespace nu_analyser_test {

using Analyzer = NuSpectralAnalyzerT<float, 1024>;

// Holds the last block it was given (in whatever domain the channel uses).
class LastBlockProcessor : public Analyzer::BlockProcessor {
public:
    void Configure(int32_t, int32_t fftSize, const Analyzer::RateRecord&) override {
        if (last.GetSize() != fftSize / 2) {
            last.SetSize(fftSize / 2);
            Reset();
        }
    }
    void Reset() override {
        for (int32_t i = 0; i < last.GetSize(); ++i)
            last[i] = -400.0f;
        blocks = 0;
    }
    void AddBlock(const NuSampleArray& magnitudes) override {
        // A block from another configuration would show up here.
        if (magnitudes.GetSize() != last.GetSize())
            ++mismatches;
        const int32_t n = std::min(magnitudes.GetSize(), last.GetSize());
        for (int32_t i = 0; i < n; ++i)
            last[i] = magnitudes[i];
        ++blocks;
    }
    void GetResult(NuSampleArray& result) override {
        const int32_t n = std::min(result.GetSize(), last.GetSize());
        for (int32_t i = 0; i < n; ++i)
            result[i] = last[i];
    }

    NuSampleArray last;
    int64_t blocks = 0;
    int64_t mismatches = 0;
};

// Sets a channel up as the block-processor factory would: keep count,
// switches, one LastBlockProcessor in slot 0 of each used level.
inline void SetUpChannel(Analyzer& analyzer, Analyzer::Channel& channel, bool superResolution,
                         bool logarithmic = true, double overlap = 0.0) {
    const int32_t N = analyzer.GetFFTSize();
    channel.keepCount = static_cast<int32_t>(N * overlap) & ~3;
    channel.superResolution = superResolution;
    channel.logarithmic = logarithmic;
    const int32_t levels = superResolution ? Analyzer::kLevels : 1;
    for (int32_t l = 0; l < Analyzer::kLevels; ++l) {
        if (l < levels) {
            if (!channel.processors[l][0])
                channel.processors[l][0].reset(new LastBlockProcessor);
            Analyzer::RateRecord rate;
            rate.blocksPerSecond = analyzer.GetEffectiveSampleRate() / N;
            channel.ResetLevel(l, 1, N, rate);
        } else {
            channel.processors[l][0].reset();
            channel.FreeLevelBuffer(l);
        }
    }
}

inline std::vector<float> Sine(int64_t n, double frequency, double rate, double amplitude = 1.0) {
    std::vector<float> x(static_cast<size_t>(n));
    const double w = 2.0 * 3.14159265358979323846 * frequency / rate;
    for (int64_t i = 0; i < n; ++i)
        x[static_cast<size_t>(i)] = static_cast<float>(amplitude * std::sin(w * static_cast<double>(i)));
    return x;
}

inline std::vector<float> Noise(int64_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
        v = d(random);
    return x;
}

inline float ToDB(float v) { return 20.0f * std::log10(v); }

// An audio thread's loop: 256-sample blocks of a sine (amplitude 0.5, the
// phase advancing by `step` a sample) fed to the channels under the owner's
// lock until `stop`, letting go between blocks as a host does; counts them.
inline void FeedToneUntil(const std::atomic<bool>& stop, NuSynchronizer& lock, Analyzer& analyzer,
                          std::initializer_list<Analyzer::Channel*> channels, double step,
                          std::atomic<int64_t>& blocks) {
    std::vector<float> block(256);
    double phase = 0.0;
    while (!stop.load(std::memory_order_relaxed)) {
        for (float& x : block) {
            x = static_cast<float>(0.5 * std::sin(phase));
            phase += step;
        }
        {
            NuLocker hold(&lock, kNuWaitForever);
            for (Analyzer::Channel* channel : channels)
                analyzer.FeedBlock(*channel, block.data(), static_cast<int32_t>(block.size()));
        }
        blocks.fetch_add(1, std::memory_order_relaxed);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

} // namespace nu_analyser_test
