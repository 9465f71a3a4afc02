/*
 * Turns filter parameters into biquad coefficients and keeps the per-channel filter states in step
 * with them. Design computes first-order types itself and sends the others through DesignFilter,
 * which normalises the cookbook formulas. Each design raises designCount; RefreshSectionState
 * compares that count with the one it last saw and reloads the taps only when they differ. A
 * design therefore reaches a running filter at its next refresh, without clearing the filter's
 * memory.
 */
#include "audio/biquad_section.h"

#include <cmath>

#include "audio/biquad_cascade.h"
#include "core/exception.h"
#include "primitives/dispatch/catalogue.h"
#include "primitives/iir/iir_state.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Butterworth Q values 1 / (2 cos((2(n - j) - 1) pi / (4n))), row n - 1
// holding the n sections of order 2n, largest first.
constexpr double kLowPassQ[kNuBiquadMaxLowPassOrder][kNuBiquadMaxLowPassOrder] = {
    {0.7071067811865476},
    {1.3065629648763766, 0.541196100146197},
    {1.9318516525781366, 0.7071067811865476, 0.5176380902050415},
    {2.5629154477415064, 0.8999762231364157, 0.6013448869350453, 0.5097955791041592},
    {3.196226610749831, 1.1013446322926332, 0.7071067811865476, 0.5611631188171804, 0.5062325628940014},
    {3.8306487877701945, 1.3065629648763766, 0.8213398158522908, 0.6302362070051323, 0.541196100146197,
     0.5043144802900763},
    {4.465702135190253, 1.513871321542845, 0.9397929599938074, 0.7071067811865476, 0.590511054787033,
     0.5297264862561452, 0.503163788290089},
    {5.101148618689164, 1.722447098238334, 1.0606776859903475, 0.7881546234512502, 0.6468217833599901,
     0.5669440348163577, 0.5224986149396889, 0.5024192861881557},
    {5.736856622834927, 1.9318516525781366, 1.1831007915762493, 0.871723397810549, 0.7071067811865476,
     0.610387294380728, 0.5516889594812459, 0.5176380902050415, 0.5019099187716737},
    {6.372747421591187, 2.1418287848655924, 1.3065629648763766, 0.9569404277154714, 0.7698845216111831,
     0.6575434999453924, 0.5864138483070045, 0.541196100146197, 0.5142075968326043, 0.5015460992414128},
};

[[noreturn]] void ThrowInvalidFilterType() {
    throw NuException(NuTranslate("Invalid filter type."), kNuErrorInvalidArgument);
}

}  // namespace

// The first-order cases return early, so cosW, alpha and gain keep the values of an earlier
// second-order design; gainDB and quality do not affect their coefficients.
void NuBiquadSection::Design(int32_t filterType, double gainDB, double frequencyHz, double sampleRateHz,
                             double quality) {
    type = filterType;
    frequency = frequencyHz;
    sampleRate = sampleRateHz;
    q = quality;
    // Angular frequency in radians per sample: 1000 Hz at 48000 Hz gives about 0.1309.
    const double w = frequencyHz * kTwoPi / sampleRateHz;
    switch (filterType) {
    case kNuBiquadLowPass1: {
        // One-pole smoother with its pole at p. For w = 0.1309, p is about 0.8773 and b0 about
        // 0.1227; b0 / (1 - m1) is then 1, so a constant input passes at unity gain.
        const double p = std::exp(-w);
        b0 = 1.0 - p + kNuBiquadEpsilon;
        b1 = 0.0;
        b2 = 0.0;
        m1 = p + kNuBiquadEpsilon;
        m2 = 0.0;
        ++designCount;
        return;
    }
    case kNuBiquadHighPass1: {
        const double p = std::exp(-w);
        // b0 and b1 cancel apart from the epsilon, which blocks a constant input, while the factor
        // (1 + p) / 2 gives unity gain at half the sample rate.
        b0 = (1.0 + p) / 2.0 + kNuBiquadEpsilon;
        b1 = kNuBiquadEpsilon - (1.0 + p) / 2.0;
        b2 = 0.0;
        m1 = p + kNuBiquadEpsilon;
        m2 = 0.0;
        ++designCount;
        return;
    }
    case kNuBiquadAllPass1: {
        const double p = std::exp(-w);
        b0 = p + kNuBiquadEpsilon;
        // This is -1 with the epsilon already added. With b0 = m1 = p the magnitude is 1 at every
        // frequency; a constant input comes out inverted, and half the sample rate passes
        // unchanged.
        b1 = -0.999999999999999;
        b2 = 0.0;
        m1 = p + kNuBiquadEpsilon;
        m2 = 0.0;
        ++designCount;
        return;
    }
    default:
        break;
    }
    cosW = std::cos(w);
    gain = gainDB;
    alpha = std::sin(w) / (2.0 * quality);
    // A is the square root of the linear gain, because the peak and shelf formulas apply it twice.
    // For 12 dB, A is about 1.995 and the gain reached is A * A, about 3.98.
    DesignFilter(std::pow(10.0, gainDB * 0.5 * 0.05));
}

// Only the peak and the two shelves use A; the other types ignore it. When the result is false,
// coefficients has not been written. The caller has to divide by a0 itself.
bool NuCookbookCoefficients(int32_t type, double c, double a, double A, double coefficients[6]) noexcept {
    double nb0, nb1, nb2, a0, a1, a2;
    switch (type) {
    case kNuBiquadPeak:
        nb0 = 1.0 + a * A;
        nb1 = -2.0 * c;
        nb2 = 1.0 - a * A;
        a0 = 1.0 + a / A;
        a1 = -2.0 * c;
        a2 = 1.0 - a / A;
        break;
    case kNuBiquadLowShelf: {
        const double s = 2.0 * std::sqrt(A) * a;
        nb0 = A * ((A + 1.0) - (A - 1.0) * c + s);
        nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
        nb2 = A * ((A + 1.0) - (A - 1.0) * c - s);
        a0 = (A + 1.0) + (A - 1.0) * c + s;
        a1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
        a2 = (A + 1.0) + (A - 1.0) * c - s;
        break;
    }
    case kNuBiquadHighShelf: {
        const double s = 2.0 * std::sqrt(A) * a;
        nb0 = A * ((A + 1.0) + (A - 1.0) * c + s);
        nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
        nb2 = A * ((A + 1.0) + (A - 1.0) * c - s);
        a0 = (A + 1.0) - (A - 1.0) * c + s;
        a1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
        a2 = (A + 1.0) - (A - 1.0) * c - s;
        break;
    }
    case kNuBiquadLowPass:
        nb0 = (1.0 - c) / 2.0;
        nb1 = 1.0 - c;
        nb2 = (1.0 - c) / 2.0;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kNuBiquadHighPass:
        nb0 = (1.0 + c) / 2.0;
        nb1 = -(1.0 + c);
        nb2 = (1.0 + c) / 2.0;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kNuBiquadBandPass:
        nb0 = a;
        nb1 = 0.0;
        nb2 = -a;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kNuBiquadNotch:
        nb0 = 1.0;
        nb1 = -2.0 * c;
        nb2 = 1.0;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    case kNuBiquadAllPass:
        // The numerator is the denominator in reverse order, which keeps the magnitude at 1 and
        // changes only the phase.
        nb0 = 1.0 - a;
        nb1 = -2.0 * c;
        nb2 = 1.0 + a;
        a0 = 1.0 + a;
        a1 = -2.0 * c;
        a2 = 1.0 - a;
        break;
    default:
        return false;
    }
    coefficients[0] = nb0;
    coefficients[1] = nb1;
    coefficients[2] = nb2;
    coefficients[3] = a0;
    coefficients[4] = a1;
    coefficients[5] = a2;
    return true;
}

void NuBiquadSection::DesignFilter(double A) {
    ++designCount;
    double k[6];
    if (!NuCookbookCoefficients(type, cosW, alpha, A, k))
        ThrowInvalidFilterType();
    const double a0 = k[3];
    b0 = k[0] / a0 + kNuBiquadEpsilon;
    b1 = k[1] / a0 + kNuBiquadEpsilon;
    b2 = k[2] / a0 + kNuBiquadEpsilon;
    // The feedback terms change sign here because the section adds m1 and m2 times the past
    // outputs, whereas the cookbook form subtracts a1 and a2.
    m1 = -k[4] / a0 + kNuBiquadEpsilon;
    m2 = -k[5] / a0 + kNuBiquadEpsilon;
}

void NuBiquadSection::DesignLowPassCascade(NuBiquadCascade<10>& filter, double frequencyHz, double sampleRateHz,
                                           int32_t order) {
    if (order < 0 || order > kNuBiquadMaxLowPassOrder)
        throw NuException(NuTranslate("Invalid filter order."), kNuErrorInvalidArgument);
    if (order == 0) {
        filter.sections[0].Design(kNuBiquadLowPass1, 0.0, frequencyHz, sampleRateHz, 0.7071067811865476);
        filter.count = 1;
        return;
    }
    // Rows are padded with zeros after their first order entries, and a Q of 0 would divide by
    // zero in Design, so exactly order values are read. Order 2 takes 1.3066 and 0.5412, giving a
    // fourth-order low-pass. Sections past the new count keep their old design.
    const double* qs = kLowPassQ[order - 1];
    for (int32_t j = 0; j < order; ++j)
        filter.sections[j].Design(kNuBiquadLowPass, 0.0, frequencyHz, sampleRateHz, qs[j]);
    filter.count = order;
}

// The pointer refers to the static table: the caller must not free it or read more than order
// values.
const double* NuBiquadSection::LowPassQValues(int32_t order) noexcept {
    if (order < 1 || order > kNuBiquadMaxLowPassOrder)
        return nullptr;
    return kLowPassQ[order - 1];
}

void NuBiquadSection::GetTaps(double taps[6]) const noexcept {
    taps[0] = b0;
    taps[1] = b1;
    taps[2] = b2;
    taps[3] = 1.0;
    // Undoes the sign change made in DesignFilter, since the primitives expect a1 and a2 in
    // subtracting form.
    taps[4] = -m1;
    taps[5] = -m2;
}

void NuBiquadSectionState::Release() noexcept {
    if (floatState != nullptr) {
        NuIIRFreeState(floatState);
        floatState = nullptr;
    }
    // thirdState has the same C++ type as doubleState but its own free function, so the compiler
    // would not notice if the two were swapped.
    if (thirdState != nullptr) {
        NuIIRFreeStateTag13(thirdState);
        thirdState = nullptr;
    }
    if (doubleState != nullptr) {
        NuIIRFreeStateDouble(doubleState);
        doubleState = nullptr;
    }
    for (uint32_t& word : words)
        word = 0;
}

namespace {

template <typename State>
void SilenceMemory(State* state) noexcept {
    // Absent states are skipped. The seen counts are not touched, so silencing does not cause a
    // reload of the taps.
    if (state != nullptr && state->DelayLine != nullptr)
        for (int32_t i = 0; i < state->Order; ++i)
            state->DelayLine[i] = 0;
}

}  // namespace

void NuBiquadSectionState::Silence() noexcept {
    SilenceMemory(floatState);
    SilenceMemory(thirdState);
    SilenceMemory(doubleState);
}

NuIIRStateDouble* NuBiquadSectionState::RefreshSectionState(const NuBiquadSection& section) noexcept {
    // Used only in equality tests, so the signed cast and wrap-around do no harm. The count does
    // not identify the section: a state must stay with one section, as another with an equal count
    // would go unnoticed.
    const int32_t version = static_cast<int32_t>(section.designCount);
    double taps[6];
    if (doubleState == nullptr) {
        section.GetTaps(taps);
        NuIIRStateDouble* created = nullptr;
        NuIIRInitStateDouble(&created, taps, 1, nullptr);
        if (created == nullptr)
            return nullptr;
        // Pointer and count are stored only after creation succeeded, which is what makes the next
        // call try again after a failure.
        doubleState = created;
        doubleSeen = version;
    } else if (doubleSeen != version) {
        section.GetTaps(taps);
        NuIIRSetTapsDouble(taps, doubleState);
        doubleSeen = version;
    }
    return doubleState;
}

void NuReleaseSectionStates(NuBiquadSectionState* states, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i)
        states[i].Release();
}

void NuSilenceSectionStates(NuBiquadSectionState* states, int32_t count) noexcept {
    for (int32_t i = 0; i < count; ++i)
        states[i].Silence();
}
