#pragma once
// Fundamental-frequency estimation of a monophonic sound: the bins' true
// frequencies come from the phase advance between overlapping frames, the
// fundamental from peak isolation and a harmonic product search; a range
// check, an optional confirmation over several frames and a rate limiter in
// log frequency decide what is reported.

#include <cstdint>

#include "audio/fft_processor.h"

// The detector's own fields, sized for blocks of up to N samples.
template <int32_t N>
struct NuPitchFFTBase {
    static constexpr int32_t kBins = N / 2;

    double overlapFactor = 2.0;
    int32_t lowestBin = 0;
    int32_t highestBin = 0;
    alignas(16) float magnitudes[kBins] = {};
    alignas(16) float phases[kBins] = {};
    alignas(16) float work[kBins] = {};
    double frequencies[kBins] = {};
    double previousPhases[kBins] = {};
    double expectedAdvance = 0.0;
    double binWidth = 0.0;
    double sampleRate = 0.0;
    double detectedPitch = 0.0;
    double levelThreshold = -1.0;
    double minimumFrequency = 50.0;
    double maximumFrequency = 2000.0;
    double lastCandidate = 0.0;
    double confirmationTime = 0.0;
    double smoothingSpeed = 1.0;
    double maximumStep = 0.0;
    uint8_t smoothing = 0;
    int32_t confirmationFrames = 0;
    int32_t countdown = 0;
};

// Construct on the heap (the block buffers live inside), set the rate, feed
// samples with Feed, read GetDetectedPitch.
class NuPitchDetectorFFT : public NuAudioFFTReader, public NuPitchFFTBase<4096> {
public:
    NuPitchDetectorFFT();

    // Clears the result, the candidate, the countdown and the phase memory,
    // and derives the bin limits and rate-limiter values from the rate. A
    // rate that is not finite and above 0 leaves both bin limits at 0, so
    // nothing is ever searched.
    void SetSampleRate(double rate) noexcept;
    // The reader's preparation, then everything SetSampleRate does.
    void Prepare() override;
    void ProcessSpectrum(int32_t n, float* frame) override;

    // The fundamental's bin in the magnitudes of a block of n samples, or -1.
    int32_t FindFundamental(int32_t n) noexcept;
    // Takes f directly, or through the rate limiter when smoothing is on.
    void ReportPitch(double f) noexcept;

    double GetDetectedPitch() const noexcept { return detectedPitch; }

private:
    void Derive() noexcept;
};
