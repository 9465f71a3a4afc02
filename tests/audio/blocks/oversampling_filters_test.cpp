/*
 * Checks the filters behind oversampling by designing them and then measuring the results against
 * formulas computed independently here. A state takes its rate, factor and phase mode as plain
 * fields, and nothing follows from them until ResetFilters runs, so the tests set the fields first
 * and reset afterwards. In linear-phase mode the reset fills one of two FIR filters, standard or
 * high quality, along with its transformed kernel and queues; otherwise it designs a ten-section
 * IIR cascade. The remaining tests cover factor one, extreme rates and the zero-stuffing step that
 * raises the sample rate.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/oversampling_filters.h"
#include "primitives/iir/iir_state.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

using State = NuAudioPluginProcessingState;
constexpr double kPi = 3.14159265358979323846;

// Sums the taps against a rotating phasor, which gives the frequency response at exactly f without
// being tied to the bins of a transform. fs is the raised rate, not the base rate. At f = 0 the
// sum is simply that of the taps, so unity gain reads 0 dB.
double TapsGainDB(const float* taps, int32_t n, double f, double fs) {
    std::complex<double> sum = 0.0;
    const double w = 2.0 * kPi * f / fs;
    for (int32_t k = 0; k < n; ++k)
        sum += static_cast<double>(taps[k]) * std::polar(1.0, -w * k);
    return 20.0 * std::log10(std::abs(sum));
}

// Multiplies the section magnitudes, since phase does not matter for a gain in dB. The feedback
// terms are subtracted in the denominator, so the coefficients are taken as stored with the sign
// they have when added to the output; flipping that convention would break the measurement.
double CascadeGainDB(const NuBiquadCascade<10>& cascade, double f, double fs) {
    const double w = 2.0 * kPi * f / fs;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    double magnitude = 1.0;
    for (int32_t i = 0; i < cascade.count; ++i) {
        const NuBiquadSection& s = cascade.sections[i];
        magnitude *= std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.m1 * z1 - s.m2 * z2));
    }
    return 20.0 * std::log10(magnitude);
}

// The fields must be set before ResetFilters, because the design is made from them at that moment.
// Changing one later has no effect on the filters until another reset.
std::unique_ptr<State> MakeState(double rate, int32_t factor, bool linearPhase = true) {
    auto state = std::make_unique<State>();
    state->rate = rate;
    state->factor = factor;
    state->linearPhaseResampling = linearPhase;
    state->ResetFilters();
    return state;
}

TEST(OversamplingFiltersTest, Construction) {
    State state;
    EXPECT_EQ(state.rate, 44100.0);
    EXPECT_EQ(state.factor, 1);
    EXPECT_TRUE(state.iirFilteringEnabled);
    EXPECT_TRUE(state.linearPhaseResampling);
    EXPECT_FALSE(state.highQuality);
    EXPECT_EQ(state.standardFilter.tapCount, 0);
    EXPECT_EQ(state.standardFilter.spec, nullptr);
    EXPECT_EQ(state.iirFilter.count, 10);
    // The output queues do not start empty: they hold one sample less than the full tap counts,
    // 513 - 1 = 512 and 2049 - 1 = 2048.
    EXPECT_EQ(state.standardUp.output.GetCount(), 512);
    EXPECT_EQ(state.highQualityDown.output.GetCount(), 2048);
    EXPECT_EQ(state.standardFilter.window.kaiserAttenuation, 170.0);
}

TEST(OversamplingFiltersTest, QualityFollowsTheHighRate) {
    struct Case {
        double rate;
        int32_t factor;
        bool highQuality;
    };
    // The products are 176400, 384000, 384000, 200000 and 88200. Factor 4 appears with both
    // outcomes, and 100000 stays standard while the lower 96000 does not, so neither the factor
    // nor the base rate decides alone.
    const Case cases[] = {{44100.0, 4, false}, {48000.0, 8, true}, {96000.0, 4, true},
                          {100000.0, 2, false}, {44100.0, 2, false}};
    for (const Case& c : cases) {
        auto state = MakeState(c.rate, c.factor);
        EXPECT_EQ(state->highQuality, c.highQuality) << c.rate << " x " << c.factor;
        if (c.highQuality) {
            EXPECT_EQ(state->highQualityFilter.tapCount, 2049);
            EXPECT_EQ(state->highQualityFilter.windowLength, 2049);
            EXPECT_EQ(state->standardFilter.tapCount, 0); // the other one is left alone
            // A block of 2048 new samples convolved with 2049 taps spans 2048 + 2049 - 1 = 4096
            // values, so it fits without wrapping round. The standard size works out alike: 512 +
            // 513 - 1 = 1024.
            EXPECT_EQ(state->highQualityFilter.transformSize, 4096);
        } else {
            EXPECT_EQ(state->standardFilter.tapCount, 513);
            EXPECT_EQ(state->highQualityFilter.tapCount, 0);
            EXPECT_EQ(state->standardFilter.transformSize, 1024);
        }
    }
}

TEST(OversamplingFiltersTest, UnwindowedTapsAreASymmetricSinc) {
    NuFIRLowPassStandard filter;
    filter.Design(static_cast<float>(44100.0 * 0.49), static_cast<float>(176400.0), 513, -1.0, false);
    EXPECT_EQ(filter.tapCount, 513);
    // The centre tap is the limit of sin(k * 0.245 * pi) / (k * pi) at k = 0, where the formula
    // itself would divide by zero. 0.245 is twice the cut-off over the rate: 2 * 0.49 * 44100 /
    // 176400.
    EXPECT_EQ(filter.taps[256], 0.245f);
    for (int32_t k = 1; k <= 256; ++k) {
        // Mirror taps must be bit-identical, while the comparison with the sine allows a few units
        // of float rounding.
        ASSERT_EQ(filter.taps[256 - k], filter.taps[256 + k]) << k;
        EXPECT_FLOAT_EQ(filter.taps[256 + k], static_cast<float>(std::sin(k * 0.245 * kPi) / (k * kPi)));
    }
    // Requests are made odd and limited to the capacity.
    filter.Design(1000.0f, 48000.0f, 100, -1.0, false);
    EXPECT_EQ(filter.tapCount, 101);
    filter.Design(1000.0f, 48000.0f, 5000, -1.0, false);
    EXPECT_EQ(filter.tapCount, 513);
    filter.Design(1000.0f, 48000.0f, -7, -1.0, false);
    // A negative request still leaves one tap rather than an empty filter.
    EXPECT_EQ(filter.tapCount, 1);
}

TEST(OversamplingFiltersTest, TransitionWidthShortensTheSinc) {
    NuFIRLowPassStandard filter;
    // 180 / ((w / fs) x 14.357...) with w = 8000 and fs = 48000: 75.2 -> 75.
    filter.Design(12000.0f, 48000.0f, 513, 8000.0, false);
    EXPECT_EQ(filter.tapCount, 513);
    // The shorter length narrows the sinc inside the 513 taps, so its centre stays at index 256.
    EXPECT_EQ(filter.windowLength, 75);
    // A length of 75 reaches (75 - 1) / 2 = 37 taps either side of the centre, so this is the
    // outermost one kept and the next on both sides must be exactly zero.
    EXPECT_EQ(filter.taps[256 + 37], static_cast<float>(std::sin(37 * 0.5 * kPi) / (37 * kPi)));
    EXPECT_EQ(filter.taps[256 + 38], 0.0f);
    EXPECT_EQ(filter.taps[256 - 38], 0.0f);
    // Narrow widths give more than the taps: the tap count stays.
    filter.Design(12000.0f, 48000.0f, 513, 1.0, false);
    // A width of 1 Hz asks for about 601800 taps by the same formula, which is cut down to 513.
    EXPECT_EQ(filter.windowLength, 513);
}

// Tests declared with TEST_P on this fixture run only through the instantiation at the end of the
// file.
class OversamplingFlagTest : public NuSSEFlagTest {};

TEST_P(OversamplingFlagTest, WindowedFiltersAreFlatAndAttenuate) {
    struct Case {
        double rate;
        int32_t factor;
    };
    const Case cases[] = {{44100.0, 4}, {44100.0, 2}, {48000.0, 8}, {96000.0, 4}, {100000.0, 2}};
    for (const Case& c : cases) {
        auto state = MakeState(c.rate, c.factor);
        const float* taps = state->highQuality ? state->highQualityFilter.taps : state->standardFilter.taps;
        const int32_t n = state->highQuality ? 2049 : 513;
        const double fs = c.rate * c.factor;
        double worstPass = 0.0;
        for (int32_t i = 0; i <= 300; ++i) {
            // The pass band is scanned from 0 to 0.45 of the base rate in 301 points, counting
            // deviations in both directions.
            const double f = 0.45 * c.rate * i / 300.0;
            worstPass = std::max(worstPass, std::fabs(TapsGainDB(taps, n, f, fs)));
        }
        EXPECT_LT(worstPass, 0.001) << c.rate << " x " << c.factor;
        // At the cut-off a windowed sinc has fallen to half its amplitude, and 20 log10(0.5) is
        // -6.02 dB.
        EXPECT_NEAR(TapsGainDB(taps, n, 0.49 * c.rate, fs), -6.02, 0.01) << c.rate << " x " << c.factor;
        double worstStop = -1000.0;
        // Eight points per fs / n keep the scan from stepping over the peaks of narrow side lobes.
        // For 44100 x 4 the step is 176400 / 4104, about 43 Hz.
        const double step = fs / (8.0 * n);
        for (double f = 0.6 * c.rate; f <= fs / 2; f += step)
            worstStop = std::max(worstStop, TapsGainDB(taps, n, f, fs));
        EXPECT_LT(worstStop, -140.0) << c.rate << " x " << c.factor;
    }
}

TEST_P(OversamplingFlagTest, WindowIsTheKaiserOfTheTapCount) {
    NuFIRLowPassStandard filter;
    filter.Design(21609.0f, 176400.0f, 513, -1.0, true);
    NuFIRLowPassStandard bare;
    bare.Design(21609.0f, 176400.0f, 513, -1.0, false);
    ASSERT_EQ(filter.window.length, 513);
    EXPECT_EQ(filter.window.type, kNuSignalWindowKaiser);
    for (int32_t k = 0; k < 513; ++k)
        ASSERT_EQ(filter.taps[k], bare.taps[k] * filter.window[k]) << k;
    // The window is centred at 256.5, so the windowed taps lean slightly.
    EXPECT_NE(filter.taps[0], filter.taps[512]);
    // With the centre at 513 / 2 = 256.5, index 0 lies right on the window's edge, where the
    // Kaiser numerator is I0(0) = 1. The argument follows from the attenuation of 170 by the usual
    // Kaiser rule: 0.1102 * (170 - 8.7) = 17.77526. Index 512 is one sample short of the opposite
    // edge, hence the unequal ends.
    EXPECT_NEAR(filter.window[0], 1.0 / NuBesselI0(17.77526), 1e-12);
}

TEST_P(OversamplingFlagTest, KernelBlockIsTheTransformOfThePaddedTaps) {
    // At 48000 these give 96000 and 384000, one on either side of the quality switch, so both
    // kernel sizes are checked.
    for (int32_t factor : {2, 8}) {
        auto state = MakeState(48000.0, factor);
        const bool hq = state->highQuality;
        const float* taps = hq ? state->highQualityFilter.taps : state->standardFilter.taps;
        const float* kernel = hq ? state->highQualityFilter.kernel : state->standardFilter.kernel;
        const int32_t n = hq ? 2049 : 513;
        const int32_t size = hq ? 4096 : 1024;
        EXPECT_EQ(hq ? state->highQualityFilter.spec != nullptr : state->standardFilter.spec != nullptr, true);
        double worst = 0.0;
        // The taps are real, so the bins above size / 2 are conjugates of those below and are not
        // stored.
        for (int32_t k = 0; k <= size / 2; ++k) {
            std::complex<double> sum = 0.0;
            for (int32_t i = 0; i < n; ++i)
                sum += static_cast<double>(taps[i]) * std::polar(1.0, -2.0 * kPi * k * i / size);
            // The first and middle bins have no imaginary part, so their real parts share the
            // first two floats. The others follow as real and imaginary pairs: bin 3 sits at
            // kernel[6] and kernel[7].
            std::complex<double> got;
            if (k == 0)
                got = kernel[0];
            else if (k == size / 2)
                got = kernel[1];
            else
                got = {kernel[2 * k], kernel[2 * k + 1]};
            // The kernel is expected to carry an offset of 1e-15 on its stored floats. The two
            // purely real bins have no imaginary slot, so they get it on the real part alone.
            const std::complex<double> expected = sum + std::complex<double>(1e-15f, k == 0 || k == size / 2 ? 0.0 : 1e-15f);
            worst = std::max(worst, std::abs(got - expected));
        }
        EXPECT_LT(worst, 2e-6) << "factor " << factor;
    }
}

TEST_P(OversamplingFlagTest, ResetRestartsTheQueuesOfTheFilterInUse) {
    // 88200 Hz selects the standard filter, which makes the high-quality queues the ones a reset
    // must not touch.
    auto state = MakeState(44100.0, 2);
    float samples[100] = {};
    state->standardUp.input.Push(samples, 100);
    state->standardDown.output.Push(samples, 100);
    state->highQualityUp.input.Push(samples, 100);
    state->ResetFilters();
    EXPECT_EQ(state->standardUp.input.GetCount(), 0);
    // A reset brings the output queue back to its initial fill, not to zero.
    EXPECT_EQ(state->standardUp.output.GetCount(), 512);
    EXPECT_EQ(state->standardDown.output.GetCount(), 512);
    EXPECT_EQ(state->highQualityUp.input.GetCount(), 100); // not in use
    // Repeated resets give the same kernel.
    std::vector<float> first(state->standardFilter.kernel, state->standardFilter.kernel + 1024);
    state->ResetFilters();
    EXPECT_EQ(std::memcmp(first.data(), state->standardFilter.kernel, 1024 * sizeof(float)), 0);
}

TEST_P(OversamplingFlagTest, IIRDesignIsThreeDecibelsDownAtItsCutOff) {
    // The expectations are the same for both values, so the switch must not influence the design.
    for (bool iirSwitch : {true, false}) {
        auto state = std::make_unique<State>();
        state->rate = 44100.0;
        state->factor = 2;
        state->linearPhaseResampling = false;
        state->iirFilteringEnabled = iirSwitch;
        // States from an earlier design must restart from silence.
        state->ResetFilters();
        std::vector<float> x(256, 0.5f);
        // Processing gives the sections allocated states, which lets the null checks after the
        // second reset prove that those were dropped.
        state->iirFilter.Process(state->iirUpStates, x.data(), x.data(), 256);
        state->iirFilter.Process(state->iirDownStates, x.data(), x.data(), 256);
        state->rate = 48000.0;
        state->factor = 4;
        state->ResetFilters();
        for (int32_t i = 0; i < 10; ++i) {
            EXPECT_EQ(state->iirUpStates[i].doubleState, nullptr);
            EXPECT_EQ(state->iirDownStates[i].doubleState, nullptr);
        }
        ASSERT_EQ(state->iirFilter.count, 10);
        EXPECT_EQ(state->iirFilter.sections[0].sampleRate, 192000.0);
        // The expected values are 1 / (2 sin(pi / 40)) = 6.3727 and 1 / (2 sin(19 pi / 40)) =
        // 0.5015, the ends of a 20th-order Butterworth split into ten sections, with the sharpest
        // first.
        EXPECT_NEAR(state->iirFilter.sections[0].q, 6.3727, 0.0001);
        EXPECT_NEAR(state->iirFilter.sections[9].q, 0.5015, 0.0001);
        const double cutOff = 0.45351473922902497 * 48000.0;
        // -3.0103 dB is half power, 10 log10(0.5), which a Butterworth response has at its cut-off
        // whatever its order.
        EXPECT_NEAR(CascadeGainDB(state->iirFilter, cutOff, 192000.0), -3.0103, 0.001);
        EXPECT_NEAR(CascadeGainDB(state->iirFilter, 1000.0, 192000.0), 0.0, 1e-6);
        EXPECT_EQ(state->standardFilter.tapCount, 0); // the FIR members are left alone
    }
}

TEST_P(OversamplingFlagTest, FactorOneLeavesEveryMemberUntouched) {
    auto state = MakeState(44100.0, 2);
    // The first reset filled the FIR members; this second one designs the IIR cascade, so both
    // kinds hold real content to compare later.
    state->linearPhaseResampling = false;
    state->ResetFilters();
    float samples[10] = {};
    state->standardUp.input.Push(samples, 10);
    std::vector<float> taps(state->standardFilter.taps, state->standardFilter.taps + 513);
    std::vector<float> kernel(state->standardFilter.kernel, state->standardFilter.kernel + 1024);
    const NuBiquadCascade<10> iir = state->iirFilter;
    std::vector<float> x(64, 0.25f);
    state->iirFilter.Process(state->iirUpStates, x.data(), x.data(), 64);

    for (bool linearPhase : {true, false}) {
        state->factor = 1;
        // A different rate makes an unwanted redesign show up as changed bytes.
        state->rate = 96000.0;
        state->linearPhaseResampling = linearPhase;
        state->ResetFilters();
        EXPECT_EQ(std::memcmp(taps.data(), state->standardFilter.taps, 513 * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(kernel.data(), state->standardFilter.kernel, 1024 * sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&iir, &state->iirFilter, sizeof(iir)), 0);
        // The state allocated by the processing above must survive, so a reset at factor one does
        // not silence a running filter either.
        EXPECT_NE(state->iirUpStates[0].doubleState, nullptr);
        EXPECT_EQ(state->standardUp.input.GetCount(), 10);
        EXPECT_FALSE(state->highQuality);
    }
}

TEST_P(OversamplingFlagTest, NonFiniteRatesDoNotFail) {
    // Zero invites division by zero, NaN spreads through the arithmetic, and 1e308 * 4 overflows a
    // double to infinity. The samples that come out are not compared with anything; the calls just
    // have to finish.
    for (double rate : {0.0, std::nan(""), 1e308}) {
        for (bool linearPhase : {true, false}) {
            auto state = std::make_unique<State>();
            state->rate = rate;
            state->factor = 4;
            state->linearPhaseResampling = linearPhase;
            EXPECT_NO_THROW(state->ResetFilters());
            std::vector<float> x(128, 0.5f);
            state->iirFilter.Process(state->iirUpStates, x.data(), x.data(), 128);
        }
    }
}

TEST(UpsampleZeroStuffTest, FactorThreeGivesTheScaledSamplesAndTheFloor) {
    const float x[] = {1.0f, 2.0f};
    float y[7];
    y[6] = 99.0f;
    NuUpsampleZeroStuff(x, 2, y, 3);
    // Filling with near-zero samples divides the average level by the factor, and the gain of
    // three restores it. The filler keeps the bare floor without that gain.
    const float expected[] = {(1.0f + 1e-15f) * 3.0f, 1e-15f, 1e-15f, (2.0f + 1e-15f) * 3.0f, 1e-15f, 1e-15f};
    EXPECT_EQ(std::memcmp(y, expected, sizeof(expected)), 0);
    EXPECT_EQ(y[6], 99.0f);
}

TEST(UpsampleZeroStuffTest, UnrolledFactorsMatchTheGeneralRule) {
    // 37 is no multiple of 2, 4, 8 or 16, so a loop working in such groups would have samples left
    // over to handle.
    std::vector<float> x(37);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(i) * 0.37f - 5.0f;
    x[3] = 1e-20f; // a tiny sample is lifted by the floor before the gain
    for (int32_t factor : {1, 2, 3, 4, 5, 8, 16}) {
        // The extra element is a guard: it must still hold 99 afterwards, which shows that nothing
        // is written past count * factor.
        std::vector<float> y(x.size() * factor + 1, 99.0f);
        NuUpsampleZeroStuff(x.data(), 37, y.data(), factor);
        for (size_t i = 0; i < x.size(); ++i) {
            ASSERT_EQ(y[i * factor], (x[i] + 1e-15f) * static_cast<float>(factor)) << factor;
            for (int32_t j = 1; j < factor; ++j)
                ASSERT_EQ(y[i * factor + j], 1e-15f);
        }
        EXPECT_EQ(y.back(), 99.0f);
    }
    float y[4] = {7, 7, 7, 7};
    // A factor of zero and a count of zero are both accepted and leave the output alone.
    NuUpsampleZeroStuff(x.data(), 2, y, 0);
    NuUpsampleZeroStuff(x.data(), 0, y, 2);
    EXPECT_EQ(y[0], 7.0f);
}

NU_INSTANTIATE_SSE_FLAG_TEST(OversamplingFlagTest);

}  // namespace
