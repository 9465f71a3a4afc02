/*
 * Checks the coefficients that NuBiquadSection designs, mostly without filtering any audio. The
 * response is computed from the stored coefficients and compared with analog prototypes for the
 * second-order types and closed formulas for the first-order ones. Further tests cover rejected
 * types and orders, non-finite rates, and the low-pass cascades with their table of Q values. The
 * last test follows designCount into NuBiquadSectionState, which uses it to notice a redesign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "audio/biquad_cascade.h"
#include "audio/biquad_section.h"
#include "core/exception.h"
#include "primitives/iir/iir_state.h"

namespace {

using Complex = std::complex<double>;
constexpr double kPi = 3.14159265358979323846;

// Response of the stored coefficients at f.
Complex SectionResponse(const NuBiquadSection& s, double f, double fs) {
    const double w = 2.0 * kPi * f / fs;
    const Complex z1 = std::polar(1.0, -w);
    const Complex z2 = std::polar(1.0, -2.0 * w);
    // m1 and m2 are subtracted because they are stored with the sign that the recursion adds. At 0
    // Hz both powers of z are 1, and the response is (b0 + b1 + b2) / (1 - m1 - m2).
    return (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.m1 * z1 - s.m2 * z2);
}

// The analog prototypes behind the cookbook designs; the digital section is
// the prototype at s = j tan(w/2) / tan(w0/2).
double PrototypeMagnitude(int32_t type, double gainDB, double f0, double fs, double q, double f) {
    // Equals 1 at f = f0, so the prototypes can be written for a corner of 1. The tangent grows
    // without bound towards fs / 2, so f has to stay below that.
    const double omega = std::tan(kPi * f / fs) / std::tan(kPi * f0 / fs);
    const Complex s(0.0, omega);
    // The square root of the linear gain, hence 40 instead of 20. For 6 dB it is about 1.4125, and
    // the peak prototype gives A * A, about 1.995, at f0.
    const double A = std::pow(10.0, gainDB / 40.0);
    const double rootA = std::sqrt(A);
    Complex h;
    switch (type) {
    case kNuBiquadPeak:
        h = (s * s + s * (A / q) + 1.0) / (s * s + s / (A * q) + 1.0);
        break;
    case kNuBiquadLowShelf:
        h = A * (s * s + (rootA / q) * s + A) / (A * s * s + (rootA / q) * s + 1.0);
        break;
    case kNuBiquadHighShelf:
        h = A * (A * s * s + (rootA / q) * s + 1.0) / (s * s + (rootA / q) * s + A);
        break;
    case kNuBiquadLowPass:
        h = 1.0 / (s * s + s / q + 1.0);
        break;
    case kNuBiquadHighPass:
        h = s * s / (s * s + s / q + 1.0);
        break;
    case kNuBiquadBandPass:
        h = (s / q) / (s * s + s / q + 1.0);
        break;
    case kNuBiquadNotch:
        h = (s * s + 1.0) / (s * s + s / q + 1.0);
        break;
    case kNuBiquadAllPass:
        h = (s * s - s / q + 1.0) / (s * s + s / q + 1.0);
        break;
    // ADD_FAILURE does not leave the function; h is still zero, so the result is 0.
    default:
        ADD_FAILURE() << "no prototype for type " << type;
    }
    return std::abs(h);
}

double FirstOrderMagnitude(int32_t type, double f0, double fs, double f) {
    // The pole of the first-order filters. The factor 1 - p makes the low-pass 1 at 0 Hz, and (1 +
    // p) / 2 makes the high-pass 1 at fs / 2, where z1 is -1.
    const double p = std::exp(-2.0 * kPi * f0 / fs);
    const Complex z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    switch (type) {
    case kNuBiquadLowPass1:
        return std::abs((1.0 - p) / (1.0 - p * z1));
    case kNuBiquadHighPass1:
        return std::abs((1.0 + p) / 2.0 * (1.0 - z1) / (1.0 - p * z1));
    default:
        return 1.0; // all-pass
    }
}

const double kTestFrequencies[] = {20.0, 200.0, 700.0, 1500.0, 3000.0, 9000.0, 18000.0, 23000.0};

TEST(BiquadSectionTest, SecondOrderTypesMatchTheirPrototypes) {
    const int32_t types[] = {kNuBiquadPeak,     kNuBiquadLowShelf, kNuBiquadHighShelf, kNuBiquadLowPass,
                             kNuBiquadHighPass, kNuBiquadBandPass, kNuBiquadNotch,     kNuBiquadAllPass};
    struct Setting {
        double gain, f0, fs, q;
    };
    // The settings cover boosts and cuts, low and high corners, broad and narrow Q, and two sample
    // rates. The prototypes of the types without a gain ignore the first number.
    const Setting settings[] = {{6.0, 1000.0, 48000.0, 0.7}, {-9.5, 5000.0, 48000.0, 2.5},
                                {12.0, 120.0, 48000.0, 0.3}, {-3.0, 12000.0, 96000.0, 8.0}};
    for (int32_t type : types) {
        for (const Setting& setting : settings) {
            // A new section for each case, so its designCount must be exactly 1 afterwards.
            NuBiquadSection section;
            section.Design(type, setting.gain, setting.f0, setting.fs, setting.q);
            EXPECT_EQ(section.designCount, 1u);
            EXPECT_EQ(section.type, type);
            for (double f : kTestFrequencies) {
                // The prototype is not defined from half the sample rate on. With the rates above
                // the limit is at least 24000 Hz, so none of the listed frequencies is left out.
                if (f >= setting.fs / 2)
                    continue;
                const double expected = PrototypeMagnitude(type, setting.gain, setting.f0, setting.fs, setting.q, f);
                const double actual = std::abs(SectionResponse(section, f, setting.fs));
                // The 1e-15 added to each coefficient shows only where the
                // response is near zero, hence the small absolute floor.
                EXPECT_NEAR(actual, expected, 1e-9 * expected + 1e-13)
                    << "type " << type << " f0 " << setting.f0 << " q " << setting.q << " at " << f << " Hz";
            }
        }
    }
}

TEST(BiquadSectionTest, FirstOrderTypesAreDesignedWithoutTheSecondOrderPath) {
    const int32_t types[] = {kNuBiquadLowPass1, kNuBiquadHighPass1, kNuBiquadAllPass1};
    for (int32_t type : types) {
        NuBiquadSection section;
        // Values that show a write: if the first-order path computed these fields, the comparisons
        // below would fail.
        section.cosW = 0.25;
        section.alpha = 0.5;
        section.Design(type, 7.0, 2000.0, 44100.0, 0.9);
        EXPECT_EQ(section.designCount, 1u);
        // Exactly zero: a first-order design does not add the epsilon to these two coefficients.
        EXPECT_EQ(section.m2, 0.0);
        EXPECT_EQ(section.b2, 0.0);
        // The second-order fields are not touched by a first-order design.
        EXPECT_EQ(section.cosW, 0.25);
        EXPECT_EQ(section.alpha, 0.5);
        // The 7 dB passed in is not stored for these types, whereas q is.
        EXPECT_EQ(section.gain, 0.0);
        EXPECT_EQ(section.q, 0.9);
        // No limit is needed here. 23000 Hz lies above half of 44100, but both sides are functions
        // of the same point on the unit circle and agree there too.
        for (double f : kTestFrequencies) {
            const double expected = FirstOrderMagnitude(type, 2000.0, 44100.0, f);
            EXPECT_NEAR(std::abs(SectionResponse(section, f, 44100.0)), expected, 1e-9 * expected)
                << "type " << type << " at " << f;
        }
    }
}

TEST(BiquadSectionTest, DesignAddsTheFloatEpsilonToEveryCoefficient) {
    // The constant is the float nearest to 1e-15 widened to double, which is not the same number
    // as the double 1e-15, so the exact comparisons below have to use it.
    EXPECT_EQ(kNuBiquadEpsilon, static_cast<double>(1e-15f));
    NuBiquadSection section;
    section.Design(kNuBiquadPeak, 0.0, 1000.0, 48000.0, 1.0);
    // A 0 dB peak is the identity apart from the epsilon terms.
    const double c = std::cos(2.0 * kPi * 1000.0 / 48000.0);
    EXPECT_DOUBLE_EQ(section.b0, 1.0 + kNuBiquadEpsilon);
    const double alpha = std::sin(2.0 * kPi * 1000.0 / 48000.0) / 2.0;
    // At 0 dB the numerator equals the denominator. After the division by 1 + alpha, b1 and m1
    // differ in sign, and the epsilon is added last.
    EXPECT_EQ(section.b1, -2.0 * c / (1.0 + alpha) + kNuBiquadEpsilon);
    EXPECT_EQ(section.m1, 2.0 * c / (1.0 + alpha) + kNuBiquadEpsilon);
    // Both hold (1 - alpha) / (1 + alpha) with opposite signs, so their sum leaves the two
    // epsilons.
    EXPECT_NEAR(section.b2 + section.m2, 2.0 * kNuBiquadEpsilon, 1e-16);
    section.Design(kNuBiquadLowPass1, 0.0, 1000.0, 48000.0, 1.0);
    // A first-order low-pass has no z1 term in its numerator, and its b1 stays at exactly zero
    // without the epsilon.
    EXPECT_EQ(section.b1, 0.0);
    EXPECT_EQ(section.m1, std::exp(-2.0 * kPi * 1000.0 / 48000.0) + kNuBiquadEpsilon);
}

TEST(BiquadSectionTest, InvalidTypesThrowAndKeepTheCoefficients) {
    // DesignFilter knows the second-order types alone: it rejects 10, which Design accepts further
    // down.
    for (int32_t type : {5, 6, 10, 11, -1, 1000}) {
        NuBiquadSection section;
        section.Design(kNuBiquadPeak, 3.0, 1000.0, 48000.0, 1.0);
        const NuBiquadSection before = section;
        // Set directly, because Design would send a first-order type along another path.
        section.type = type;
        try {
            section.DesignFilter(1.5);
            ADD_FAILURE() << "type " << type << " did not throw";
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetMessageText(), NuString("Invalid filter type."));
            EXPECT_EQ(e.GetCode(), 2);
        }
        // The count goes up even though the design failed, while the coefficients remain those of
        // the earlier peak. A changed count therefore does not prove changed coefficients.
        EXPECT_EQ(section.designCount, before.designCount + 1);
        EXPECT_EQ(section.b0, before.b0);
        EXPECT_EQ(section.b1, before.b1);
        EXPECT_EQ(section.b2, before.b2);
        EXPECT_EQ(section.m1, before.m1);
        EXPECT_EQ(section.m2, before.m2);
    }
    // Through Design the first-order types do not throw, the others do.
    NuBiquadSection section;
    EXPECT_THROW(section.Design(11, 0.0, 1000.0, 48000.0, 1.0), NuException);
    // The failed design counts here as well, so the next one brings the count to 2.
    EXPECT_EQ(section.designCount, 1u);
    EXPECT_NO_THROW(section.Design(10, 0.0, 1000.0, 48000.0, 1.0));
    EXPECT_EQ(section.designCount, 2u);
}

TEST(BiquadSectionTest, LowPassCascadeQTable) {
    for (int32_t order = 1; order <= 10; ++order) {
        const double* qs = NuBiquadSection::LowPassQValues(order);
        ASSERT_NE(qs, nullptr);
        for (int32_t j = 0; j < order; ++j) {
            // The Q values of a Butterworth low-pass of order 2 * order, one pole pair per
            // section, from the highest Q down. Order 1 gives 1 / (2 * cos(pi / 4)), about 0.7071.
            const double expected = 1.0 / (2.0 * std::cos((2.0 * (order - j) - 1.0) * kPi / (4.0 * order)));
            EXPECT_NEAR(qs[j], expected, 1e-14 * expected) << "order " << order << " section " << j;
        }
    }
    // The last row rounded to four decimals; the tolerance of 0.00006 is just over half a unit of
    // the last digit.
    const double row10[] = {6.3727, 2.1418, 1.3066, 0.9569, 0.7699, 0.6575, 0.5864, 0.5412, 0.5142, 0.5015};
    NuAudioFilters::Filter<double> filter;
    NuBiquadSection::DesignLowPassCascade(filter, 20000.0, 88200.0, 10);
    ASSERT_EQ(filter.count, 10);
    for (int32_t j = 0; j < 10; ++j) {
        EXPECT_NEAR(filter.sections[j].q, row10[j], 0.00006);
        EXPECT_EQ(filter.sections[j].type, kNuBiquadLowPass);
        EXPECT_EQ(filter.sections[j].gain, 0.0);
        EXPECT_EQ(filter.sections[j].designCount, 1u);
    }
    EXPECT_EQ(NuBiquadSection::LowPassQValues(0), nullptr);
    EXPECT_EQ(NuBiquadSection::LowPassQValues(11), nullptr);
}

TEST(BiquadSectionTest, LowPassCascadeIsThreeDecibelsDownAtItsCutOff) {
    for (int32_t order = 1; order <= 10; ++order) {
        NuAudioFilters::Filter<double> filter;
        NuBiquadSection::DesignLowPassCascade(filter, 20000.0, 176400.0, order);
        ASSERT_EQ(filter.count, order);
        // Sections run in series, so their magnitudes multiply and the products start at 1.
        double atCutOff = 1.0, atDC = 1.0, octaveUp = 1.0;
        for (int32_t j = 0; j < order; ++j) {
            atCutOff *= std::abs(SectionResponse(filter.sections[j], 20000.0, 176400.0));
            atDC *= std::abs(SectionResponse(filter.sections[j], 0.0, 176400.0));
            octaveUp *= std::abs(SectionResponse(filter.sections[j], 40000.0, 176400.0));
        }
        // A low-pass section has magnitude q at its corner, and the Q values of a row multiply to
        // 1 / sqrt(2). For order 2 that is 1.3066 * 0.5412 = 0.7071, or -3.01 dB.
        EXPECT_NEAR(20.0 * std::log10(atCutOff), -3.0103, 0.001) << "order " << order;
        EXPECT_NEAR(20.0 * std::log10(atDC), 0.0, 1e-9);
        // Slope about 12 dB per octave and section (bilinear warping adds to it).
        EXPECT_LT(20.0 * std::log10(octaveUp), -12.0 * order + 3.0);
    }
}

TEST(BiquadSectionTest, LowPassCascadeOrderZeroAndBadOrders) {
    NuAudioFilters::Filter<double> filter;
    EXPECT_EQ(filter.count, 10);
    // Order 0 does not mean an empty cascade: it gives one first-order low-pass and leaves the
    // other sections undesigned.
    NuBiquadSection::DesignLowPassCascade(filter, 1000.0, 48000.0, 0);
    EXPECT_EQ(filter.count, 1);
    EXPECT_EQ(filter.sections[0].type, kNuBiquadLowPass1);
    EXPECT_DOUBLE_EQ(filter.sections[0].q, 1.0 / std::sqrt(2.0));
    EXPECT_EQ(filter.sections[1].designCount, 0u);

    const NuBiquadSection before = filter.sections[0];
    for (int32_t order : {-1, 11}) {
        try {
            NuBiquadSection::DesignLowPassCascade(filter, 1000.0, 48000.0, order);
            ADD_FAILURE() << "order " << order;
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetCode(), 2);
        }
        // A bad order is refused before anything changes, so even designCount stays, unlike with
        // an invalid type.
        EXPECT_EQ(filter.count, 1);
        EXPECT_EQ(filter.sections[0].designCount, before.designCount);
    }
}

TEST(BiquadSectionTest, NonFiniteRatesGiveNonFiniteCoefficientsWithoutFailing) {
    NuBiquadSection section;
    // Design does not check the rate. Dividing by zero gives infinity in floating point, and the
    // coefficients turn non-finite without an exception.
    EXPECT_NO_THROW(section.Design(kNuBiquadPeak, 3.0, 1000.0, 0.0, 1.0));
    EXPECT_NO_THROW(section.Design(kNuBiquadLowPass, 0.0, 1000.0, std::nan(""), 1.0));
    EXPECT_FALSE(std::isfinite(section.b0));
    NuAudioFilters::Filter<double> filter;
    EXPECT_NO_THROW(NuBiquadSection::DesignLowPassCascade(filter, 1000.0, 0.0, 10));
}

TEST(BiquadSectionStateTest, RefreshCreatesThenRetapsAndReleaseKeepsTheSeenCount) {
    NuBiquadSection section;
    section.Design(kNuBiquadLowPass, 0.0, 1000.0, 48000.0, 0.7);
    NuBiquadSectionState state;
    // -1 stands for no design seen; it differs even from the count of 0 that a section has before
    // its first design.
    EXPECT_EQ(state.doubleSeen, -1);
    EXPECT_EQ(state.floatSeen, -1);
    EXPECT_EQ(state.thirdSeen, -1);
    EXPECT_EQ(state.doubleState, nullptr);

    NuIIRStateDouble* created = state.RefreshSectionState(section);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(state.doubleState, created);
    EXPECT_EQ(state.doubleSeen, 1);
    // The count has not changed since the last call, so the same state comes back.
    EXPECT_EQ(state.RefreshSectionState(section), created);

    section.Design(kNuBiquadHighPass, 0.0, 1000.0, 48000.0, 0.7);
    EXPECT_EQ(state.RefreshSectionState(section), created); // retuned in place
    EXPECT_EQ(state.doubleSeen, 2);
    // The pointer stayed the same, so this shows that the new coefficients reached the existing
    // state.
    EXPECT_DOUBLE_EQ(created->Taps[0], section.b0);

    state.words[2] = 7;
    state.Release();
    EXPECT_EQ(state.doubleState, nullptr);
    EXPECT_EQ(state.words[2], 0u);
    // The seen count still matches the section although the state is gone. Matching counts are
    // therefore not enough for a refresh, which has to look at the null pointer as well.
    EXPECT_EQ(state.doubleSeen, 2);
    // A pair without a state is created afresh whatever its seen count.
    EXPECT_NE(state.RefreshSectionState(section), nullptr);
    state.Release();
    state.Release(); // twice is harmless
}

}  // namespace
