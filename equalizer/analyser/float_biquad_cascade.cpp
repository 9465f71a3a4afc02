/*
 * Designs a low-pass of four second-order sections and runs it in single precision through the IIR
 * primitives. Coefficients live in the sections and filter memory in separate states, so several
 * streams can share one design. Each design raises a section's designCount, and Process reloads a
 * state's taps when the count it last saw differs. Callers pass one state per section in the same
 * order, since states[i] always belongs to sections[i].
 */
#include "equalizer/analyser/float_biquad_cascade.h"

#include <cmath>

#include "audio/biquad_section.h"
#include "core/exception.h"
#include "core/string.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/iir/iir_state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Far above the smallest normal float, about 1.2e-38, yet lost when added to a sample near 1.
// During silence it keeps the signal passed between sections from decaying into slow subnormal
// values.
constexpr float kDenormalGuard = 1e-15f;

float Stored(double value, double a0) noexcept { return static_cast<float>(value / a0) + kDenormalGuard; }

} // namespace

// Each Q is 1 / (2 cos t) for pole angles t of 78.75, 56.25, 33.75 and 11.25 degrees. Their
// product is 0.7071, the gain of -3 dB at the cutoff.
const double NuFloatBiquadCascade::kButterworthQ[kMaxSections] = {2.5629154477415064, 0.8999762231364157,
                                                                  0.6013448869350453, 0.5097955791041592};

void NuFloatBiquadSection::Design(double A) {
    ++designCount;
    double k[6];
    if (!NuCookbookCoefficients(type, cosW, alpha, A, k))
        throw NuException(NuTranslate("Invalid filter type."), 2);
    const double a0 = k[3];
    b0 = Stored(k[0], a0);
    b1 = Stored(k[1], a0);
    b2 = Stored(k[2], a0);
    // The feedback terms are stored negated because the section's equation adds them; GetTaps
    // turns the sign back for the primitives.
    m1 = Stored(-k[4], a0);
    m2 = Stored(-k[5], a0);
}

void NuFloatBiquadSection::GetTaps(float taps[6]) const noexcept {
    taps[0] = b0;
    taps[1] = b1;
    taps[2] = b2;
    taps[3] = 1.0f;
    taps[4] = -m1;
    taps[5] = -m2;
}

void NuFloatSectionState::Prepare(const NuFloatBiquadSection& section) noexcept {
    if (state != nullptr)
        return;
    float taps[6];
    section.GetTaps(taps);
    // An undesigned section gets a pass-through until its taps are loaded
    // (the primitives refuse a leading tap of 0).
    if (section.designCount == 0) {
        const float unit[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
        for (int32_t i = 0; i < 6; ++i)
            taps[i] = unit[i];
    }
    NuIIRState* created = nullptr;
    if (NuIIRInitState(&created, taps, 1, nullptr) >= 0 && created != nullptr) {
        state = created;
        // The count is recorded only on success. A state made for an undesigned section records 0,
        // so the first Design, which raises the count to 1, makes Process load the real taps.
        seenDesignCount = section.designCount;
    }
}

void NuFloatSectionState::Clear() noexcept {
    if (state == nullptr)
        return;
    for (int32_t i = 0; i < state->Order; ++i)
        state->DelayLine[i] = 0.0f;
}

void NuFloatSectionState::Release() noexcept {
    if (state != nullptr) {
        NuIIRFreeState(state);
        // The null pointer makes a second Release, such as the destructor's, do nothing and lets
        // Prepare build a new state.
        state = nullptr;
    }
}

void NuFloatBiquadCascade::DesignButterworthLowPass(float cutoff, float sampleRate) {
    const double w = kTwoPi * static_cast<double>(cutoff) / static_cast<double>(sampleRate);
    for (int32_t k = 0; k < kMaxSections; ++k) {
        NuFloatBiquadSection& s = sections[k];
        s.type = kNuBiquadLowPass;
        s.gain = 0.0f;
        s.frequency = cutoff;
        s.sampleRate = sampleRate;
        s.q = static_cast<float>(kButterworthQ[k]);
        s.cosW = std::cos(w);
        s.alpha = std::sin(w) / (2.0 * kButterworthQ[k]);
        // The exponent is zero, so the amplitude factor is 1, matching the gain of 0 dB.
        s.Design(std::pow(10.0, 0.0 * 0.025));
    }
    count = kMaxSections;
}

void NuFloatBiquadCascade::PrepareStates(NuFloatSectionState* states) const noexcept {
    for (int32_t i = 0; i < count; ++i)
        states[i].Prepare(sections[i]);
}

void NuFloatBiquadCascade::Process(NuFloatSectionState* states, const float* source, float* destination,
                                   int32_t n) const noexcept {
    if (n < 1)
        return;
    for (int32_t i = 0; i < count; ++i) {
        NuFloatSectionState& st = states[i];
        const NuFloatBiquadSection& section = sections[i];
        if (st.state == nullptr) {
            st.Prepare(section);
            if (st.state == nullptr)
                return;
        } else if (st.seenDesignCount != section.designCount) {
            float taps[6];
            section.GetTaps(taps);
            NuIIRSetTaps(taps, st.state);
            st.seenDesignCount = section.designCount;
        }
        NuIIRFilter(i == 0 ? source : destination, destination, n, st.state);
        for (int32_t j = 0; j < n; ++j)
            destination[j] += kDenormalGuard;
    }
}

void NuClearFloatSectionStates(NuFloatSectionState* states, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i)
        states[i].Clear();
}

void NuReleaseFloatSectionStates(NuFloatSectionState* states, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i)
        states[i].Release();
}
