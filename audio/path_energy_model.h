#pragma once
// The energy a section chain gives what it has heard: a copy of the chain
// in double precision, run on a channel, and the energy its output still
// owes once its input stops (the chain's ring), read from the copy's state
// through the chain's observability Gramian. Both depend on the chain's
// magnitude alone, so a linear-phase path with the same magnitude gives
// the same figures.

#include <cstdint>

#include "audio/biquad_section.h"
#include "audio/octave_bank.h"

class NuPathEnergyModel {
public:
    static constexpr int32_t kMaxSections = 16;
    static constexpr int32_t kMaxStates = 2 * kMaxSections;

    // Takes the chain, mixed with the dry signal by depth as
    // (1 - depth) + depth H: its coefficients at once, its Gramian step by
    // step (AdvanceGramian). A chain longer than kMaxSections is not
    // modelled (IsModelled false). Allocates nothing.
    void SetPath(const NuBiquadSection* sections, int32_t count, double depth, double largest,
                 double sampleRate) noexcept;
    double GetSampleRate() const noexcept { return sampleRate_; }
    // Another path than the one before: a channel state taken from it is
    // stale.
    uint32_t GetVersion() const noexcept { return version_; }
    bool IsModelled() const noexcept { return modelled_; }
    // The largest gain taken with the chain (without the output gain).
    double GetLargest() const noexcept { return largest_; }
    // The time its slowest pole takes to fall by 1/e, in samples (0: none,
    // or a chain not modelled).
    double GetRingLength() const noexcept { return ringLength_; }
    // What the chain is: the same for the same sections, mix and rate, where
    // the version moves on with every SetPath (a restart sets the same
    // chain again).
    uint64_t GetIdentity() const noexcept { return identity_; }

    // Octave bands at the path's rate, and the path's power gain averaged
    // over each (SetOctaveGains, after each SetPath: until then none is
    // known).
    const NuOctaveBank& GetBank() const noexcept { return bank_; }
    void SetOctaveGains(const double* gains) noexcept;
    bool HasOctaveGains() const noexcept { return modelled_ && octavesKnown_; }
    double GetOctaveGain(int32_t band) const noexcept { return octaveGains_[band]; }

    // One doubling of the Gramian's sum (a fixed cost, about 3 n^3 for n
    // states); true once it holds the chain's ring to the end.
    bool AdvanceGramian() noexcept;
    void CompleteGramian() noexcept {
        while (!AdvanceGramian()) {
        }
    }
    bool IsReady() const noexcept { return modelled_ && ready_; }
    int32_t GetStateCount() const noexcept { return states_; }

    // One channel's samples through the copy: the squares of its output
    // are added to squares[i]. `state` holds GetStateCount() values.
    void Run(double* state, const float* input, int32_t n, float* squares) const noexcept;
    // The energy of the copy's output from the state on, without input.
    double TailEnergy(const double* state) const noexcept;
    // The copy's magnitude at w radians a sample: |(1 - depth) + depth H|.
    double MagnitudeAt(double w) const noexcept;

private:
    void Multiply(const double* a, const double* b, double* out) const noexcept;

    struct Section {
        double b0, b1, b2, m1, m2;
    };
    Section sections_[kMaxSections] = {};
    int32_t count_ = 0;
    int32_t states_ = 0;
    double dry_ = 0.0;
    double wet_ = 1.0;
    double largest_ = 1.0;
    double ringLength_ = 0.0;
    uint64_t identity_ = 0;
    double sampleRate_ = 0.0;
    bool modelled_ = false;
    bool ready_ = false;
    int32_t doublings_ = 0;
    uint32_t version_ = 0;
    NuOctaveBank bank_;
    double octaveGains_[NuOctaveBank::kMaxBands] = {};
    bool octavesKnown_ = false;
    // The zero-input transition A and, while the sum grows, A^(2^k); the
    // Gramian's partial sum over 2^k samples.
    double power_[kMaxStates * kMaxStates] = {};
    double gramian_[kMaxStates * kMaxStates] = {};
    double scratch_[kMaxStates * kMaxStates] = {};
    double added_[kMaxStates * kMaxStates] = {};
};
