#pragma once

#include <cstdint>

#include "audio/biquad_section.h"

// The largest gain of a section chain mixed with the dry signal by depth,
// |(1 - depth) + depth H|, over the audible band: at sixth octaves from
// 20 Hz to 20 kHz, at the frequencies of its first kLargestGainSections
// sections (a narrow peak falls between the sixth octaves), and where each
// shelf among those alone peaks near its frequency (a resonant shelf peaks
// up to half an octave off it: sampled at it, a linear-phase high shelf at
// 1.2 kHz, +6 dB, Q 10 was found 5.9 dB short). Allocates nothing; its cost
// grows with the sections times the frequencies (at most 61 + 2 x 64), and
// up to 48 points more of each such shelf alone. 1 for an empty chain.
constexpr int32_t kLargestGainSections = 64;
double NuLargestChainGain(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth) noexcept;

#include "audio/octave_bank.h"

// The power gain of the same mix averaged over each band of a bank,
// weighted by that band's own power response over frequency:
// gains[b] = integral |B_b|^2 |(1 - depth) + depth H|^2 df / integral
// |B_b|^2 df, on 48 points an octave from 10 Hz up to the Nyquist frequency
// (a Q 10 peak spans about seven of them). Spread over calls on the audio
// thread: Start copies the chain (up to kMaxSections sections; a longer one
// gives no gains), each Advance sums kPointsACall more points, and once all
// are summed (at most 640) Gains holds them. Allocates nothing.
class NuOctaveGainScan {
public:
    static constexpr int32_t kMaxSections = 16;
    static constexpr int32_t kPointsACall = 64;

    void Start(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth,
               const NuOctaveBank& bank) noexcept;
    // true once the gains are complete (and from then on).
    bool Advance() noexcept;
    bool IsPending() const noexcept { return pending_; }
    bool IsComplete() const noexcept { return complete_; }
    const double* Gains() const noexcept { return gains_; }

private:
    struct Taps {
        double b0, b1, b2, m1, m2;
    };
    Taps sections_[kMaxSections] = {};
    Taps bands_[NuOctaveBank::kMaxBands] = {};
    int32_t count_ = 0;
    int32_t bandCount_ = 0;
    double sampleRate_ = 0.0;
    float depth_ = 1.0f;
    double frequency_ = 0.0;
    int32_t done_ = 0;
    double through_[NuOctaveBank::kMaxBands] = {};
    double all_[NuOctaveBank::kMaxBands] = {};
    double gains_[NuOctaveBank::kMaxBands] = {};
    bool pending_ = false;
    bool complete_ = false;
};

// The same at once (a chain longer than kMaxSections gives 1 for each
// band).
void NuOctaveChainGains(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth,
                        const NuOctaveBank& bank, double* gains) noexcept;
