#include "equalizer/analyser/float_biquad_cascade.h"

#include <cmath>

#include "core/exception.h"
#include "core/string.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/iir/iir_state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kDenormalGuard = 1e-15f;

// Types of the sections (the equalizer's filter-type numbering).
enum : int32_t {
    kPeak = 0,
    kLowShelf = 1,
    kHighShelf = 2,
    kLowPass = 3,
    kHighPass = 4,
    kBandPass = 7,
    kNotch = 8,
    kAllPass = 9,
};

float Stored(double value, double a0) noexcept { return static_cast<float>(value / a0) + kDenormalGuard; }

} // namespace

const double NuFloatBiquadCascade::kButterworthQ[kMaxSections] = {2.5629154477415064, 0.8999762231364157,
                                                                  0.6013448869350453, 0.5097955791041592};

void NuFloatBiquadSection::Design(double A) {
    ++designCount;
    const double c = cosW;
    const double a = alpha;
    double nb0, nb1, nb2, a0, a1, a2;
    switch (type) {
    case kPeak:
        nb0 = 1.0 + a * A;
        nb1 = -2.0 * c;
        nb2 = 1.0 - a * A;
        a0 = 1.0 + a / A;
        a1 = -2.0 * c;
        a2 = 1.0 - a / A;
        break;
    case kLowShelf: {
        const double s = 2.0 * std::sqrt(A) * a;
        nb0 = A * ((A + 1.0) - (A - 1.0) * c + s);
        nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
        nb2 = A * ((A + 1.0) - (A - 1.0) * c - s);
        a0 = (A + 1.0) + (A - 1.0) * c + s;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
        a2 = (A + 1.0) + (A - 1.0) * c - s;
        break;
    }
    case kHighShelf: {
        const double s = 2.0 * std::sqrt(A) * a;
        nb0 = A * ((A + 1.0) + (A - 1.0) * c + s);
        nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
        nb2 = A * ((A + 1.0) + (A - 1.0) * c - s);
        a0 = (A + 1.0) - (A - 1.0) * c + s;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
        a2 = (A + 1.0) - (A - 1.0) * c - s;
        break;
    }
    case kLowPass:
        nb0 = (1.0 - c) / 2.0;
        nb1 = 1.0 - c;
        nb2 = (1.0 - c) / 2.0;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kHighPass:
        nb0 = (1.0 + c) / 2.0;
        nb1 = -(1.0 + c);
        nb2 = (1.0 + c) / 2.0;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kBandPass:
        nb0 = a;
        nb1 = 0.0;
        nb2 = -a;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kNotch:
        nb0 = 1.0;
        nb1 = -2.0 * c;
        nb2 = 1.0;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kAllPass:
        nb0 = 1.0 - a;
        nb1 = -2.0 * c;
        nb2 = 1.0 + a;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    default:
        throw NuException(NuTranslate("Invalid filter type."), 2);
    }
    b0 = Stored(nb0, a0);
    b1 = Stored(nb1, a0);
    b2 = Stored(nb2, a0);
    m1 = Stored(-a1, a0);
    m2 = Stored(-a2, a0);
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
        state = nullptr;
    }
}

void NuFloatBiquadCascade::DesignButterworthLowPass(float cutoff, float sampleRate) {
    const double w = kTwoPi * static_cast<double>(cutoff) / static_cast<double>(sampleRate);
    for (int32_t k = 0; k < kMaxSections; ++k) {
        NuFloatBiquadSection& s = sections[k];
        s.type = kLowPass;
        s.gain = 0.0f;
        s.frequency = cutoff;
        s.sampleRate = sampleRate;
        s.q = static_cast<float>(kButterworthQ[k]);
        s.cosW = std::cos(w);
        s.alpha = std::sin(w) / (2.0 * kButterworthQ[k]);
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
