#pragma once
// Float-tap second-order sections for the analyser's decimation filters and
// the per-channel states that run them through the IIR primitives.

#include <cstdint>

struct NuIIRState;

// One designed section. The formulas are those of the double designer
// (audio/biquad_section.h); only the stored coefficients are floats.
struct NuFloatBiquadSection {
    double cosW = 0.0;
    double alpha = 0.0;
    uint32_t designCount = 0;
    int32_t type = 0;
    float gain = 0.0f; // dB
    float frequency = 0.0f;
    float sampleRate = 0.0f;
    float q = 0.0f;
    // y = b0 x + b1 x[-1] + b2 x[-2] + m1 y[-1] + m2 y[-2]
    float b0 = 0.0f;
    float b2 = 0.0f;
    float m2 = 0.0f;
    float b1 = 0.0f;
    float m1 = 0.0f;

    // Coefficients from cosW, alpha, type and the amplitude factor A, each
    // plus 1e-15. designCount grows first. Throws NuException "Invalid
    // filter type." (code 2) for the first-order types 5, 6, 10 and any type
    // outside 0..10, keeping the old coefficients.
    void Design(double A);
    // b0, b1, b2, 1, -m1, -m2 as the float-tap primitives take them.
    void GetTaps(float taps[6]) const noexcept;
};

// The state of one section for one stream.
struct NuFloatSectionState {
    uint32_t seenDesignCount = 0;
    NuIIRState* state = nullptr;

    NuFloatSectionState() noexcept = default;
    ~NuFloatSectionState() { Release(); }
    NuFloatSectionState(const NuFloatSectionState&) = delete;
    NuFloatSectionState& operator=(const NuFloatSectionState&) = delete;

    // Makes a silent state for the section when there is none (allocates;
    // never called on the audio thread once a channel is set up).
    void Prepare(const NuFloatBiquadSection& section) noexcept;
    // Silences the filter memory, keeping the state block.
    void Clear() noexcept;
    // Frees the state (a silent one is made again on the next use).
    void Release() noexcept;
};

struct NuFloatBiquadCascade {
    static constexpr int32_t kMaxSections = 4;
    NuFloatBiquadSection sections[kMaxSections];
    int32_t count = kMaxSections;

    // 8th-order Butterworth low-pass: four low-pass sections at the cutoff
    // with the Q values of kButterworthQ, in that order.
    void DesignButterworthLowPass(float cutoff, float sampleRate);

    // Every section in turn, the first from source to destination, the
    // others in place, each followed by adding 1e-15 to every sample.
    // States are created (silent) or reloaded when their section was
    // redesigned. n may be 0. Allocates only for a state that does not
    // exist yet (PrepareStates makes them beforehand).
    void Process(NuFloatSectionState* states, const float* source, float* destination, int32_t n) const noexcept;

    // Silent states for every section that lacks one.
    void PrepareStates(NuFloatSectionState* states) const noexcept;

    static const double kButterworthQ[kMaxSections];
};

// Silences the first count states (no allocation).
void NuClearFloatSectionStates(NuFloatSectionState* states, int32_t count) noexcept;
// Frees the first count states.
void NuReleaseFloatSectionStates(NuFloatSectionState* states, int32_t count) noexcept;
