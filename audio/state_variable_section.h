#pragma once
// One equalizer band section for one channel in the trapezoidal
// state-variable form. Its state is the values of two integrators, which
// stay a state the filter can reach whatever its coefficients: a band that
// moves while audio flows glides to its new response instead of bursting,
// as a direct form does when it keeps delay values made by other taps.
// The taps still come from NuBiquadSection; they are mapped to the form's
// coefficients, so a settled section has the biquad's response.

#include <cstdint>
#include <type_traits>

#include "audio/biquad_section.h"

// The form's coefficients: g = tan(pi f / fs) and the damping k of the
// poles, and the mix of the input, band-pass and low-pass outputs.
struct NuStateVariableCoefficients {
    double g = 0.0;
    double k = 0.0;
    double m0 = 1.0;
    double m1 = 0.0;
    double m2 = 0.0;

    // From the normalised taps of a stable section (first-order ones
    // included). False, with this unchanged, for a pole on or outside the
    // unit circle, real or complex, or a result that is not finite.
    bool FromSection(const NuBiquadSection& section) noexcept;

    // Calls of FromSection that refused their taps, in all sections and
    // threads since the program started (one relaxed atomic count, taken
    // only on a refusal).
    static uint64_t RefusedCount() noexcept;
};

class NuStateVariableSection {
public:
    // A move of the poles is glided on a straight line: through the
    // integrators it reaches the output smoothed, but each end of the line
    // still bends the output, the more the shorter the line lasts. It lasts
    // kPoleGlideSeconds (32 samples at 48 kHz), at least kGlideLength
    // samples: 32 samples at 192 kHz bent a Q move of a 50 Hz band under a
    // 60 Hz sine to 1.9 times the sine's own curvature.
    static constexpr int32_t kGlideLength = 32;
    static constexpr double kPoleGlideSeconds = 32.0 / 48000.0;
    // Samples of a pole glide at a rate.
    static int32_t PoleGlideLength(double rate) noexcept;
    // The output mix moves the output at once, so a straight glide of it
    // bends the output twice, where it starts and where it ends, and under
    // a low sine that kink stands far above the sine's own curvature. The
    // mix glides along a cubic whose slope starts from the slope it had
    // and ends at rest, over a time that grows with the move: the square
    // root of its share of the response's level times kMixGlideRootSeconds,
    // or the share times kMixGlideShareSeconds where that is longer, at
    // least a pole glide's length and at most kMixGlideMaxSeconds.
    static constexpr double kMixGlideRootSeconds = 0.03;
    static constexpr double kMixGlideShareSeconds = 0.12;
    static constexpr double kMixGlideMaxSeconds = 0.02;
    // Samples of a mix glide for a move of the given share at a rate.
    static int32_t MixGlideLength(double share, double rate) noexcept;

    // Takes the section's taps when they differ from those last taken: at
    // once while nothing was taken yet, else glided from the coefficients
    // now in use, the integrators kept. Taps the form cannot take leave the
    // coefficients in use.
    void Refresh(const NuBiquadSection& section) noexcept;

    // For a section that was not there before: its integrators at rest, its
    // poles at once and its output glided in from passing the input (with
    // fade; else its taps at once, for a channel that is not running yet).
    void Enter(const NuBiquadSection& section, bool fade) noexcept;

    // Filters n samples (input may equal output), in double precision,
    // rounding each output sample to float.
    void Process(const float* input, float* output, int32_t n) noexcept;
    // The same without the rounding (for comparisons of the form itself).
    void Process(const double* input, double* output, int32_t n) noexcept;

    // Integrators at rest and nothing taken: the next Refresh takes its
    // taps at once.
    void Clear() noexcept;

    // Integrators at rest and the section's taps taken at once (taps the
    // form cannot take leave the coefficients in use, settled).
    void Restart(const NuBiquadSection& section) noexcept;
    // Integrators at rest and the glides under way at their targets.
    void RestartAtTarget() noexcept;
    // The integrators of another run of this section (a rerun of it).
    void SetIntegrators(double s1, double s2) noexcept {
        s1_ = s1;
        s2_ = s2;
    }
    // The factor by which the section's response to an impulse falls per
    // sample at the coefficients it is gliding to (0 for none), and the
    // samples over which such a factor makes it fall by e.
    double GetDecay() const noexcept;
    static double MemoryOf(double decay) noexcept;

    // True when taking the section's taps would move the poles further than
    // a glide carries a state well: the resonance more than a quarter of an
    // octave, or its damping by more than a factor of 1.41; or would move
    // the output mix by more than half the response's level, which a glide
    // steps through audibly; or the section is of another filter type (a
    // peak turned into a shelf reshapes the whole band, however near its
    // coefficients lie). False for taps the form cannot take.
    bool Jumps(const NuBiquadSection& section) const noexcept;

    // True when the taps last taken are the section's.
    bool Holds(const NuBiquadSection& section) const noexcept;
    bool IsGliding() const noexcept { return poleLeft_ > 0 || mixLeft_ > 0; }
    // Samples until the poles and the mix both stand at their targets.
    int32_t GetGlideLeft() const noexcept { return poleLeft_ > mixLeft_ ? poleLeft_ : mixLeft_; }
    const NuStateVariableCoefficients& GetCoefficients() const noexcept { return current_; }
    double GetIntegrator1() const noexcept { return s1_; }
    double GetIntegrator2() const noexcept { return s2_; }

    // Sections run side by side, at most this many.
    static constexpr int32_t kMaxWavefront = 16;
    // Runs count (1 .. kMaxWavefront) sections in a row, gliding or settled,
    // section 0 from input into output, the later ones in place, each
    // followed by the guard offset: the same to the bit as one after
    // another through Process.
    static void RunSideBySide(NuStateVariableSection* states, int32_t count, const float* input, float* output,
                              int32_t n) noexcept;

    // Runs a and b (one section of two channels), a from input0 into
    // output0 and b from input1 into output1 (each output may be its
    // input), each followed by the guard offset: the same to the bit as
    // each through Process. Settled ones share one vector.
    static void RunPair(NuStateVariableSection& a, NuStateVariableSection& b, const float* input0, float* output0,
                        const float* input1, float* output1, int32_t n) noexcept;

private:
    template <typename T>
    void Run(const T* input, T* output, int32_t n) noexcept;
    // One sample's move of the glides under way, before the sample is filtered.
    inline void GlideOn(double& g, double& k, double* m) noexcept;
    void StartGlide(const NuStateVariableCoefficients& to, double rate) noexcept;
    void Remember(const NuBiquadSection& section) noexcept;
    void SettleGlides() noexcept;
    friend struct NuStateVariableLaneAccess;

    double s1_ = 0.0;
    double s2_ = 0.0;
    NuStateVariableCoefficients current_;
    NuStateVariableCoefficients target_;
    // The poles' glide: the steps of g and k, samples left.
    double poleStep_[2] = {0.0, 0.0};
    int32_t poleLeft_ = 0;
    // The mix's glide (m0, m1, m2): the first, second and third differences
    // of its cubic as they stand, samples left. Its last sample takes the
    // target.
    double mixStep1_[3] = {0.0, 0.0, 0.0};
    double mixStep2_[3] = {0.0, 0.0, 0.0};
    double mixStep3_[3] = {0.0, 0.0, 0.0};
    int32_t mixLeft_ = 0;
    bool taken_ = false;
    // The filter type of the section last taken.
    int32_t type_ = -1;
    // The taps last taken: b0, b1, b2, m1, m2.
    double taps_[5] = {0.0, 0.0, 0.0, 0.0, 0.0};
};

static_assert(std::is_trivially_copyable<NuStateVariableSection>::value, "states are moved between places");

// Filters n samples through count states as they stand (side by side in
// groups), section 0 from input into output, the later ones in place,
// + 1e-15 on every sample after each.
void NuStateVariableRunSections(NuStateVariableSection* states, int32_t count, const float* input, float* output,
                                int32_t n) noexcept;

// Two channels through their count states each (the states of the same
// sections), as NuStateVariableRunSections does for each; an odd last
// section runs beside the other channel's.
void NuStateVariableRunSectionPairs(NuStateVariableSection* states0, NuStateVariableSection* states1, int32_t count,
                                    const float* input0, float* output0, const float* input1, float* output1,
                                    int32_t n) noexcept;

// Filters n samples through count sections as NuBiquadProcessSections does
// (section 0 from input into output, the later ones in place, + 1e-15 on
// every sample after each), each state refreshed from its section first.
// A count of 0 (or below) or n below 1 leaves the output untouched.
void NuStateVariableProcessSections(const NuBiquadSection* sections, int32_t count, NuStateVariableSection* states,
                                    const float* input, float* output, int32_t n) noexcept;
