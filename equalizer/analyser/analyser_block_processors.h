#pragma once
// The four block processors that turn a channel's stream of block spectra
// into what the graphs show, and the factory that creates, deletes and
// sizes them for a channel.

#include <cstdint>
#include <memory>
#include <vector>

#include "audio/sample_array.h"
#include "equalizer/analyser/spectral_analyzer.h"

// Moving average over the last L blocks (slot 0).
class NuBlockProcessorAverage : public NuSpectralAnalyzer::BlockProcessor {
public:
    void Configure(int32_t historyLength, int32_t fftSize, const NuSpectralAnalyzer::RateRecord& rate) override;
    void Reset() override;
    void AddBlock(const NuSampleArray& magnitudes) override;
    void GetResult(NuSampleArray& result) override;

    int32_t GetHistoryLength() const noexcept { return static_cast<int32_t>(history_.size()); }
    int32_t GetFilled() const noexcept { return filled_; }
    int32_t GetSize() const noexcept { return sum_.GetSize(); }

private:
    NuSampleArray sum_;
    std::vector<NuSampleArray> history_;
    int32_t filled_ = 0;
    int32_t writeIndex_ = 0;
};

// Average since the last reset (slot 1).
class NuBlockProcessorAverageInfinite : public NuSpectralAnalyzer::BlockProcessor {
public:
    void Configure(int32_t historyLength, int32_t fftSize, const NuSpectralAnalyzer::RateRecord& rate) override;
    void Reset() override;
    void AddBlock(const NuSampleArray& magnitudes) override;
    void GetResult(NuSampleArray& result) override;

    int32_t GetSize() const noexcept { return sum_.GetSize(); }

private:
    NuSampleArray sum_;
    int32_t blocks_ = 0;
};

// Maximum that falls back by 1 per second of blocks (slot 2).
class NuBlockProcessorMaximum : public NuSpectralAnalyzer::BlockProcessor {
public:
    void Configure(int32_t historyLength, int32_t fftSize, const NuSpectralAnalyzer::RateRecord& rate) override;
    void Reset() override;
    void AddBlock(const NuSampleArray& magnitudes) override;
    void GetResult(NuSampleArray& result) override;

    float GetDecay() const noexcept { return decay_; }
    int32_t GetSize() const noexcept { return maximum_.GetSize(); }

private:
    NuSampleArray maximum_;
    float decay_ = 0.0f;
};

// Maximum held since the last reset (slot 3).
class NuBlockProcessorMaximumInfinite : public NuSpectralAnalyzer::BlockProcessor {
public:
    void Configure(int32_t historyLength, int32_t fftSize, const NuSpectralAnalyzer::RateRecord& rate) override;
    void Reset() override;
    void AddBlock(const NuSampleArray& magnitudes) override;
    void GetResult(NuSampleArray& result) override;

    int32_t GetSize() const noexcept { return maximum_.GetSize(); }

private:
    NuSampleArray maximum_;
};

// Starting value of a maximum (a log-domain level of e^-400, that is 0).
constexpr float kNuBlockMaximumFloor = -400.0f;

// A new, empty processor of slot k's kind (null outside 0..3).
std::unique_ptr<NuSpectralAnalyzer::BlockProcessor> NuCreateSlotProcessor(int32_t slot);

// What the factory builds for a channel.
struct NuBlockProcessorSettings {
    double averagingLength = 0.1; // seconds
    double overlap = 0.75;        // fraction of a block kept for the next one, 0..1
    bool superResolution = false;
    bool logarithmic = true;
    bool enabled[NuSpectralAnalyzer::kSlots] = {true, false, false, false};
};

// Block rate of a level (blocks per second) and the history length the
// moving average gets for it: trunc(rate * seconds), 1 when below 2.
double NuBlockRate(double effectiveRate, int32_t level, double overlap, int32_t fftSize) noexcept;
int32_t NuHistoryLength(double blocksPerSecond, double seconds) noexcept;
// trunc(N * overlap) with the two lowest bits cleared.
int32_t NuKeepCount(int32_t fftSize, double overlap) noexcept;

// A channel's processors and level buffers made ready for one
// configuration, away from every lock; after NuSwapBlockProcessors it holds
// what was replaced, to be freed outside the locks.
struct NuPreparedBlockProcessors {
    NuBlockProcessorSettings settings;
    int32_t fftSize = 0;
    int32_t keepCount = 0;
    NuSpectralAnalyzer::RateRecord rates[NuSpectralAnalyzer::kLevels];
    int32_t historyLengths[NuSpectralAnalyzer::kLevels] = {};
    NuSampleArray buffers[NuSpectralAnalyzer::kLevels];
    std::unique_ptr<NuSpectralAnalyzer::BlockProcessor> processors[NuSpectralAnalyzer::kLevels]
                                                                  [NuSpectralAnalyzer::kSlots];
};

// Allocates and configures (zero-filled) everything the channel needs for
// FFT size N at the effective rate. Takes no lock.
std::unique_ptr<NuPreparedBlockProcessors> NuPrepareBlockProcessors(int32_t fftSize, double effectiveRate,
                                                                    const NuBlockProcessorSettings& settings);
// Under the channel's lock, without allocating: sets the channel's fields,
// swaps the level buffers in, deletes the processors of slots switched off
// (and of unused levels), keeps a present processor whose vectors already
// fit (only its decay is set) and puts the prepared one in otherwise. Throws
// NuException "Could not acquire mutex." when the lock cannot be taken
// (nothing changes then).
void NuSwapBlockProcessors(NuSpectralAnalyzer::Channel& channel, NuPreparedBlockProcessors& prepared);

// Prepare and swap for the analyser's current configuration; what was
// replaced is freed after the channel's lock is released.
void NuCreateBlockProcessor(NuSpectralAnalyzer& analyzer, NuSpectralAnalyzer::Channel& channel,
                            const NuBlockProcessorSettings& settings);
