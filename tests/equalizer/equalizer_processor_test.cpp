#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <random>
#include <tuple>

#include "core/exception.h"
#include "core/processor_features.h"
#include "equalizer/filter_type.h"
#include "tests/support/allocation_counter.h"
#include "tests/equalizer/processor_support.h"

namespace {

constexpr int kLatency = kNuEqualizerLatency;
constexpr int kFrame = kNuEqualizerFFTSize;
constexpr int kSlack = kNuEqualizerSlack;
// Mode 2's first frames have no predecessors: its first 30720 delayed
// samples fade in before the overlapped frames add up to one.
constexpr int kModeTwoSettled = kLatency + kFrame - 2048;
constexpr double kRate = 48000.0;

template <typename E>
class LinearPhaseTest : public ::testing::Test {};
using LinearEditions = ::testing::Types<NuEqualizerFullLinear, NuEqualizerReducedLinear>;
TYPED_TEST_SUITE(LinearPhaseTest, LinearEditions);

template <typename E>
class MinimumPhaseTest : public ::testing::Test {};
using MinimumEditions = ::testing::Types<NuEqualizerFullMinimum, NuEqualizerReducedMinimum>;
TYPED_TEST_SUITE(MinimumPhaseTest, MinimumEditions);

// A band switched on, then moved two octaves, while noise plays: once each
// jump's crossfade is over, the output is that of an instance that had the
// band so from the start (the band's memory, a few milliseconds, lies
// within the recent input the new list is run over). The bands filter the
// signal delayed by latency - after, and after more samples reach the output.
template <typename E>
void ExpectJumpsToSoundAsIfSetFromTheStart(int mode, int latency, int after) {
    const int32_t fade = NuBandSectionStates::FadeLengthAt(kRate);
    const int on = latency + 9024, moved = on + 7040, end = moved + 7040 + after;  // block starts
    const auto x = Noise(static_cast<size_t>(end), 29);
    auto used = MakeEqualizer<E>(kRate, mode);
    auto low = MakeEqualizer<E>(kRate, mode);
    auto high = MakeEqualizer<E>(kRate, mode);
    SetBand(low->bands[3], FilterType::Peak, 150.0, 12.0, 1.0, E::kQMax);
    SetBand(high->bands[3], FilterType::Peak, 600.0, 12.0, 1.0, E::kQMax);
    low->PrepareFilters();
    high->PrepareFilters();
    std::vector<float> y(x.size());
    for (int t = 0; t < end; t += 64) {
        if (t == on || t == moved) {
            SetBand(used->bands[3], FilterType::Peak, t == on ? 150.0 : 600.0, 12.0, 1.0, E::kQMax);
            used->PrepareFilters();
        }
        used->ProcessChannel(0, x.data() + t, y.data() + t, std::min(64, end - t));
    }
    const auto fromStartLow = Run(*low, 0, x, {64});
    const auto fromStartHigh = Run(*high, 0, x, {64});
    for (const auto& [from, to, fromStart] :
         {std::make_tuple(on, moved, &fromStartLow), std::make_tuple(moved, end, &fromStartHigh)}) {
        double peak = 0.0, off = 0.0;
        for (int t = from + after + fade; t < std::min(to + after, end); ++t) {
            peak = std::max(peak, std::fabs(static_cast<double>((*fromStart)[t])));
            off = std::max(off, std::fabs(static_cast<double>(y[t]) - (*fromStart)[t]));
        }
        ASSERT_GT(peak, 0.1);
        EXPECT_LE(off, 1e-5 * peak) << "the jump at " << from;
    }
}

template <typename E>
class EveryEditionTest : public ::testing::Test {};
using EveryEdition = ::testing::Types<NuEqualizerFullLinear, NuEqualizerReducedLinear, NuEqualizerFullMinimum,
                                      NuEqualizerReducedMinimum>;
TYPED_TEST_SUITE(EveryEditionTest, EveryEdition);

}  // namespace

// A stereo block handed over whole (mode 0's band sections of both channels
// run together) gives, bit for bit, what the channels give one after
// another: the default band, that band leaving 0 dB, moved a little and
// far, two and three bands, blocks of 1 to 300, in place, and the first
// channel's output on the second's input (which the second then reads as
// its input); then a jump in every small block (each waiting for the
// crossfade before it, the reruns drawing their credit down) and steady
// blocks after them.
TYPED_TEST(EveryEditionTest, StereoBlocksMatchOneChannelAfterAnother) {
    using E = TypeParam;
    auto together = MakeEqualizer<E>(kRate, 0, 1.0f, false);
    auto apart = MakeEqualizer<E>(kRate, 0, 1.0f, false);
    // Audio reaches the linear-phase sections after the latency's first
    // part and their output the slack later: a lead-in and a tail that long.
    std::vector<int32_t> blocks = {kLatency, 64, 64, 1, 300, 64, 17, 64, 64, 64, 64, 64, 64};
    constexpr int32_t kEveryBlockFrom = 13, kEveryBlockTo = 37;
    blocks.resize(kEveryBlockTo, 32);
    blocks.resize(kEveryBlockTo + 6, 64);
    blocks.push_back(kSlack);
    const auto x0 = Noise(kLatency + kSlack + 4096, 31);
    const auto x1 = Noise(kLatency + kSlack + 4096, 32);
    int32_t at = 0;
    for (int32_t b = 0; b < static_cast<int32_t>(blocks.size()); ++b) {
        const bool everyBlock = b >= kEveryBlockFrom && b < kEveryBlockTo;
        for (E* eq : {together.get(), apart.get()}) {
            BandPoint& middle = eq->bands[E::kBandCount / 2];
            if (b == 1) middle.gain = 1.0;                   // a section come
            if (b == 3) middle.gain = 2.0;                   // glided
            if (b == 5) middle.frequency -= 0.6;             // a jump
            if (b == 7) {  // two sections
                eq->bands[1].enabled = 1;
                eq->bands[1].gain = -3.0;
            }
            if (b == 9) {  // three
                eq->bands[E::kBandCount - 2].enabled = 1;
                eq->bands[E::kBandCount - 2].gain = 4.0;
            }
            if (everyBlock) middle.frequency += b % 2 == 0 ? 0.6 : -0.6;
            if (b == 1 || b == 3 || b == 5 || b == 7 || b == 9 || everyBlock) eq->PrepareFilters();
        }
        const int32_t n = blocks[b];
        const bool inPlace = b == 2 || b == 10 || b == 20;
        const bool crossed = b == 6 || b == 11 || b == 21;
        std::vector<float> buffers[2][4];
        float* inputs[2][2];
        float* outputs[2][2];
        for (int32_t k = 0; k < 2; ++k) {
            buffers[k][0].assign(x0.begin() + at, x0.begin() + at + n);
            buffers[k][1].assign(x1.begin() + at, x1.begin() + at + n);
            buffers[k][2].assign(static_cast<size_t>(n), 0.0f);
            buffers[k][3].assign(static_cast<size_t>(n), 0.0f);
            inputs[k][0] = buffers[k][0].data();
            inputs[k][1] = buffers[k][1].data();
            outputs[k][0] = inPlace ? inputs[k][0] : crossed ? inputs[k][1] : buffers[k][2].data();
            outputs[k][1] = inPlace ? inputs[k][1] : buffers[k][3].data();
        }
        together->ProcessChannelBlocks(inputs[0], outputs[0], n, 2);
        for (int32_t c = 0; c < 2; ++c) apart->ProcessChannel(c, inputs[1][c], outputs[1][c], n);
        for (int32_t c = 0; c < 2; ++c)
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(outputs[0][c][i], outputs[1][c][i]) << "block " << b << ", channel " << c << " at " << i;
        at += n;
    }
}

TYPED_TEST(LinearPhaseTest, EveryModeDelaysByExactlyTheLatency) {
    using E = TypeParam;
    const auto x = Noise(3 * kLatency, 1);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto eq = MakeEqualizer<E>(kRate, mode);
        const auto y = Run(*eq, 0, x, {1000, 37, 4096});
        for (int t = 0; t < kLatency; ++t) ASSERT_LT(std::fabs(y[t]), 1e-9f) << t;
        double worst = 0.0;
        for (size_t t = mode == 2 ? kModeTwoSettled : kLatency; t < x.size(); ++t)
            worst = std::max(worst, std::fabs(double(y[t]) - x[t - kLatency]));
        if (mode == 0)
            EXPECT_EQ(worst, 0.0);
        else
            EXPECT_LT(worst, mode == 1 ? 1e-6 : 2e-5);
    }
}

TYPED_TEST(LinearPhaseTest, SwitchingModesStartsFromPrimedSilence) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 0);
    const auto x = Noise(3 * kLatency, 2);
    for (int mode : {1, 0, 2}) {
        Run(*eq, 0, Noise(20000, 9), {512});
        SetMode(*eq, mode);
        const auto y = Run(*eq, 0, x, {256});
        SCOPED_TRACE(mode);
        for (int t = 0; t < kLatency; ++t) ASSERT_LT(std::fabs(y[t]), 1e-9f) << t;
        for (size_t t = mode == 2 ? kModeTwoSettled : kLatency; t < x.size(); ++t)
            ASSERT_NEAR(y[t], x[t - kLatency], 2e-5) << t;
    }
}

TYPED_TEST(LinearPhaseTest, BandsInactivePassTheDelayedInput) {
    using E = TypeParam;
    for (int mode : {0, 2}) {
        auto eq = MakeEqualizer<E>(kRate, mode, 1.0f, false);
        SetBand(eq->bands[2], 0, 1000, 12, 1.0, 10);
        eq->bandsActive = 0;
        SetMode(*eq, mode);
        const auto x = Noise(3 * kLatency, 3);
        const auto y = Run(*eq, 0, x, {777});
        for (size_t t = mode == 2 ? kModeTwoSettled : kLatency; t < x.size(); ++t) ASSERT_NEAR(y[t], x[t - kLatency], mode == 0 ? 0.0 : 2e-5);
    }
}

TYPED_TEST(LinearPhaseTest, ModeOneIsZeroPhase) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 1);
    SetBand(eq->bands[1], 0, 1000, 12, 1.0, 10);
    SetMode(*eq, 1);
    ASSERT_EQ(eq->sectionCount2, 1);
    EXPECT_DOUBLE_EQ(eq->sections2[0].gain, 6.0);
    const int t0 = 50000;
    std::vector<float> x(t0 + kLatency + 30000, 0.0f);
    x[t0] = 1.0f;
    const auto y = Run(*eq, 0, x, {1024});
    const int c = t0 + kLatency;
    double worst = 0.0;
    for (int k = 1; k < 4000; ++k) worst = std::max(worst, std::fabs(double(y[c + k]) - y[c - k]));
    EXPECT_LT(worst, 1e-6);
    double re = 0.0, im = 0.0;
    for (int k = -8000; k <= 8000; ++k) {
        const double w = 6.283185307179586 * 1000.0 * k / kRate;
        re += y[c + k] * std::cos(w);
        im -= y[c + k] * std::sin(w);
    }
    EXPECT_NEAR(ToDB(std::sqrt(re * re + im * im)), 12.0, 0.01);
    EXPECT_LT(std::fabs(im), 1e-4);
}

TYPED_TEST(LinearPhaseTest, MeasuredMagnitudesAgreeWithTheDesign) {
    using E = TypeParam;
    struct Probe {
        double hz;
        int period;
    };
    const Probe probes[] = {{100, 480}, {500, 96}, {1000, 48}, {3000, 16}, {12000, 4}};
    // Shelves and passes: mode 1 must give mode 0's magnitude.
    auto setUp = [](E& eq) {
        SetBand(eq.bands[0], 1, 200, 8, 0.7071, 10);
        SetBand(eq.bands[1], 4, 60, 0, 0.7071, 10);
        SetBand(eq.bands[3], 2, 6000, -5, 0.9, 10);
    };
    auto m0 = MakeEqualizer<E>(kRate, 0);
    setUp(*m0);
    SetMode(*m0, 0);
    auto m1 = MakeEqualizer<E>(kRate, 1);
    setUp(*m1);
    SetMode(*m1, 1);
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.hz);
        const auto x = Sine(kLatency + 40000, p.hz, kRate);
        const double in = 0.25;
        const double a0 = ToDB(Amplitude(Run(*m0, 0, x, {512}), p.hz, kRate, p.period, 19200 / p.period) / in);
        const double a1 = ToDB(Amplitude(Run(*m1, 0, x, {512}), p.hz, kRate, p.period, 19200 / p.period) / in);
        const double designed = NuBandResponse::EvaluateResponse(m0->sections, m0->sectionCount, kRate, 1.0f,
                                                                 std::log10(p.hz));
        EXPECT_NEAR(a0, designed, 0.01);
        EXPECT_NEAR(a1, designed, 0.02);
    }
}

TYPED_TEST(LinearPhaseTest, ModeOneMixesDryAndWetByDepth) {
    using E = TypeParam;
    auto full = MakeEqualizer<E>(kRate, 1, 1.0f);
    auto half = MakeEqualizer<E>(kRate, 1, 0.5f);
    for (auto* eq : {full.get(), half.get()}) {
        SetBand(eq->bands[2], 0, 2000, 9, 2.0, 10);
        SetMode(*eq, 1);
    }
    const auto x = Noise(2 * kLatency + 5000, 4);
    const auto wet = Run(*full, 0, x, {300});
    const auto mixed = Run(*half, 0, x, {300});
    for (size_t t = kLatency; t < x.size(); ++t)
        ASSERT_NEAR(mixed[t], 0.5f * x[t - kLatency] + 0.5f * wet[t], 1e-6) << t;
}

// Mode 1 takes its bands once a block: the Dry/wet amount set with a band
// change reaches the output with it, inside the crossing from the old bands
// to the new, never before they begin to shape it, so no mix of one setting
// meets the bands of another for long; and it crosses from the old mix to
// the new over a band crossfade's time, as the forward pass crosses to the
// new bands, never in one step.
TYPED_TEST(LinearPhaseTest, ModeOneMixesEachBlockWithTheDepthOfItsBands) {
    using E = TypeParam;
    auto still = MakeEqualizer<E>(kRate, 1, 1.0f);
    auto banded = MakeEqualizer<E>(kRate, 1, 1.0f);
    auto mixed = MakeEqualizer<E>(kRate, 1, 0.25f);
    for (auto* eq : {still.get(), banded.get(), mixed.get()}) {
        SetBand(eq->bands[2], 0, 2000, 9, 2.0, 10);
        SetMode(*eq, 1);
    }
    const auto x = Noise(3 * kLatency, 12);
    std::vector<float> z(x.size()), y(x.size()), w(x.size());
    const int change = kLatency + 5000;
    for (int at = 0; at < static_cast<int>(x.size()); at += 300) {
        if (at == change - change % 300) {
            banded->bands[2].gain = -6.0;
            banded->PrepareFilters();
            mixed->bands[2].gain = -6.0;
            mixed->depth = 0.75f;
            mixed->PrepareFilters();
        }
        const int n = std::min(300, static_cast<int>(x.size()) - at);
        still->ProcessChannel(0, x.data() + at, z.data() + at, n);
        banded->ProcessChannel(0, x.data() + at, y.data() + at, n);
        mixed->ProcessChannel(0, x.data() + at, w.data() + at, n);
    }
    size_t arrives = kLatency;
    while (arrives < x.size() && y[arrives] == z[arrives]) ++arrives;
    ASSERT_LT(arrives, x.size());
    EXPECT_GT(static_cast<int>(arrives), change);
    // The old mix until the new bands begin to shape the output, the new
    // one from a crossfade's time later.
    const size_t fade = static_cast<size_t>(NuBandSectionStates::FadeLengthAt(kRate));
    for (size_t t = kLatency; t < arrives; ++t)
        ASSERT_NEAR(w[t], 0.75f * x[t - kLatency] + 0.25f * y[t], 1e-6) << "sample " << t << ", the new bands from " << arrives;
    size_t settled = arrives;
    for (size_t t = arrives; t < x.size(); ++t)
        if (std::fabs(w[t] - (0.25f * x[t - kLatency] + 0.75f * y[t])) > 1e-6) settled = t + 1;
    EXPECT_GT(settled, arrives + fade / 2) << "the new mix from " << settled << ", the new bands from " << arrives;
    EXPECT_LE(settled, arrives + fade) << "the new bands from " << arrives;
}

TYPED_TEST(LinearPhaseTest, ModeTwoKernelValues) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 2, 0.5f);
    const float* k = eq->GetKernel();
    for (int i = 0; i < kFrame; ++i) ASSERT_EQ(k[i], 1.0f);
    SetBand(eq->bands[2], 0, 1000, 6, 1.0, 10);
    eq->PrepareFilters();
    EXPECT_TRUE(eq->IsKernelStale());
    // The reset makes the stream's first kernel (without a worker, itself).
    SetMode(*eq, 2);
    EXPECT_FALSE(eq->IsKernelStale());
    k = eq->GetKernel();
    EXPECT_NEAR(*std::max_element(k, k + kFrame), 1.4976, 5e-4);
    for (int i = 0; i < kFrame; i += 2) ASSERT_EQ(k[i], k[i + 1]);
    std::vector<float> eager(kFrame);
    eq->BuildKernelEager(eager.data());
    for (int i = 0; i < kFrame; ++i) ASSERT_LE(UlpDistance(k[i], eager[i]), 1) << i;
    eq->depth = 0.0f;
    SetMode(*eq, 2);
    k = eq->GetKernel();
    for (int i = 0; i < kFrame; ++i) ASSERT_EQ(k[i], 1.0f);
}

TYPED_TEST(LinearPhaseTest, AntiAliasSectionWhenOversampling) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(88200.0, 1, 1.0f, false);
    eq->oversamplingFactor = 2;
    SetMode(*eq, 1);
    ASSERT_GE(eq->sectionCount2, 1);
    const NuBiquadSection& s = eq->sections2[eq->sectionCount2 - 1];
    EXPECT_EQ(s.type, 3);
    EXPECT_NEAR(s.frequency, 20000.0, 1e-9);
    EXPECT_EQ(s.q, 0.73);
    EXPECT_EQ(s.sampleRate, 88200.0);
    eq->oversamplingFactor = 1;
    const int32_t before = eq->sectionCount2;
    SetMode(*eq, 1);
    EXPECT_EQ(eq->sectionCount2, before - 1);
}

TYPED_TEST(LinearPhaseTest, RandomSplitsGiveTheOutputOfOneCall) {
    using E = TypeParam;
    const auto x = Noise(150000, 5);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> size(1, 20000);
    std::vector<int> sizes;
    for (int i = 0; i < 200; ++i) sizes.push_back(size(random));
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        auto a = MakeEqualizer<E>(kRate, mode, 0.8f);
        auto b = MakeEqualizer<E>(kRate, mode, 0.8f);
        for (auto* eq : {a.get(), b.get()}) {
            SetBand(eq->bands[1], 0, 300, 7, 1.5, 10);
            SetBand(eq->bands[3], 4, 80, 0, 0.7, 10);
            eq->bands[3].order = 2;
            SetMode(*eq, mode);
        }
        const auto one = Run(*a, 0, x, {static_cast<int>(x.size())});
        const auto split = Run(*b, 0, x, sizes);
        for (size_t t = 0; t < x.size(); ++t) {
            if (mode == 0)
                ASSERT_NEAR(split[t], one[t], 1e-6f * std::max(1.0f, std::fabs(one[t]))) << t;
            else
                ASSERT_EQ(split[t], one[t]) << t;
        }
    }
}

TYPED_TEST(LinearPhaseTest, RedesignTakesEffectAtTheNextBlockWithMemoryKept) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 0);
    SetBand(eq->bands[2], 0, 1000, 6, 1.0, 10);
    SetMode(*eq, 0);
    const auto x = Noise(kLatency + 8000, 6);
    std::vector<float> y(x.size());
    const int split = kLatency + 3000;
    eq->ProcessChannel(0, x.data(), y.data(), split);
    const NuBiquadSection before = eq->sections[0];
    eq->bands[2].gain = -4.0;
    eq->PrepareFilters();
    const NuBiquadSection after = eq->sections[0];
    eq->ProcessChannel(0, x.data() + split, y.data() + split, static_cast<int32_t>(x.size()) - split);
    // Model: one transposed-direct-form-II section whose taps change at `split`.
    double s1 = 0, s2 = 0;
    double worst = 0;
    for (size_t t = kLatency; t < x.size(); ++t) {
        // Mode 0 filters as the samples come out of the input delay, then
        // holds them for the slack.
        const NuBiquadSection& s = static_cast<int>(t) < split + kSlack ? before : after;
        const double in = x[t - kLatency];
        const double out = s.b0 * in + s1;
        s1 = s.b1 * in + s2 + s.m1 * out;
        s2 = s.b2 * in + s.m2 * out;
        worst = std::max(worst, std::fabs(out - y[t]));
    }
    EXPECT_LT(worst, 1e-5);
}

TYPED_TEST(LinearPhaseTest, ModeRoundTripEqualsAFreshInstance) {
    using E = TypeParam;
    auto used = MakeEqualizer<E>(kRate, 0);
    auto fresh = MakeEqualizer<E>(kRate, 0);
    for (auto* eq : {used.get(), fresh.get()}) SetBand(eq->bands[2], 0, 1000, 8, 1.0, 10);
    SetMode(*used, 0);
    Run(*used, 0, Noise(40000, 11), {500});
    SetMode(*used, 1);
    ASSERT_EQ(used->sectionCount2, used->sectionCount);
    Run(*used, 0, Noise(40000, 12), {500});
    SetMode(*used, 0);
    SetMode(*fresh, 0);
    const auto z = Noise(80000, 13);
    const auto a = Run(*used, 0, z, {500});
    const auto b = Run(*fresh, 0, z, {500});
    for (size_t t = 0; t < z.size(); ++t) ASSERT_EQ(a[t], b[t]) << t;
}

TYPED_TEST(LinearPhaseTest, PhaseFrameShape) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 1);
    std::vector<float> frame(kFrame, 1.0f);
    eq->ProcessFrame(frame.data(), kFrame);
    const float* w = eq->phaseWindow.GetData();
    for (int i = 0; i < 8192; ++i) {
        ASSERT_EQ(frame[i], 0.0f);
        ASSERT_EQ(frame[8192 + i], w[i]);
        ASSERT_EQ(frame[16384 + i], 1.0f);
        ASSERT_EQ(frame[24576 + i], w[8192 + i]);
        ASSERT_EQ(w[i] + w[i + 8192], 1.0f);
    }
}

TYPED_TEST(LinearPhaseTest, AuditionedBandsAndListening) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 0, 1.0f, false);
    for (int i = 0; i < E::kBandCount; ++i) SetBand(eq->bands[i], 0, 100.0 * (i + 1), 3, 1.0, 10);
    eq->bandAutoListen = 1;
    eq->autoListenBand = 12;
    eq->PrepareFilters();
    ASSERT_EQ(eq->sectionCount, 1);
    EXPECT_NEAR(eq->sections[0].frequency, 100.0 * E::kBandCount, 1e-6);
    eq->autoListenBand = -5;
    eq->PrepareFilters();
    EXPECT_EQ(eq->sectionCount, E::kBandCount);
    eq->freeAutoListen = 1;
    eq->freeAutoListenQ = 7.0; // limited to 1 first
    eq->PrepareFilters();
    ASSERT_EQ(eq->sectionCount, 1);
    EXPECT_EQ(eq->sections[0].type, 7);
    EXPECT_NEAR(eq->sections[0].q, 0.05, 1e-12);
}

TYPED_TEST(LinearPhaseTest, NothingIsAllocatedWhileProcessing) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 0, 1.0f, false);
    for (int i = 0; i < E::kBandCount; ++i) SetBand(eq->bands[i], i % 3, 60.0 * (i + 1), 2, 1.0, 10);
    eq->bands[1].harmonicsDepth = 0.7;
    eq->bands[2].type = 3;
    eq->bands[2].order = 9;
    SetMode(*eq, 0);
    const auto x = Noise(64, 14);
    std::vector<float> y(64);
    NuAllocationCounter counter;
    int mode = 0;
    for (int block = 0; block < 10000; ++block) {
        if (block % 1000 == 999) {
            mode = (mode + 1) % 3;
            SetMode(*eq, mode);
        }
        if (block % 500 == 0) eq->depth = static_cast<float>((block / 500) % 5) * 0.25f;
        eq->bands[4].gain = 12.0 * std::sin(block * 0.01);
        eq->PrepareFilters();
        for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, x.data(), y.data(), 64);
    }
    EXPECT_EQ(counter.GetCount(), 0);
}

TYPED_TEST(LinearPhaseTest, AResetThatSetsTheOverlapMarginsReleasesItsBuffersWithoutAHeapCall) {
    // The reset runs on the audio thread at the start of a block: the
    // released buffers keep their memory and the next blocks make none.
    using E = TypeParam;
    const auto x = Noise(2 * kLatency, 23);
    const struct {
        const char* what;
        bool frontChanged;
        int32_t back;
        bool released;
    } cases[] = {{"another block size", true, 0, true},
                 {"a latency setting", false, 64, true},
                 {"nothing to change", false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto eq = MakeEqualizer<E>(kRate, 1, 1.0f, false);
        SetBand(eq->bands[1], 0, 900, 6, 1.0, 10);
        SetMode(*eq, 1);
        std::vector<float> y(x.size());
        const size_t half = x.size() / 2;
        for (size_t done = 0; done < half; done += 1024)
            eq->ProcessChannel(0, x.data() + done, y.data() + done, 1024);
        auto& overlap = *eq->GetChannelState(0).overlap;
        const int32_t front = overlap.GetFront();
        ASSERT_EQ(front, eq->overlapLength);
        ASSERT_GT(overlap.GetTail().GetSize(), 0);
        const int32_t reserved = overlap.GetTail().GetCapacity();
        if (c.frontChanged) overlap.SetFront(front / 2);
        overlap.SetBack(c.back);

        NuAllocationCounter counter;
        {
            NuSampleArray probe;
            probe.Grow(16);
        }
        ASSERT_GT(counter.GetCount(), 0) << "the counter counts";
        counter.Reset();
        eq->Reset(eq->GetChannelState(0));
        EXPECT_EQ(overlap.GetFront(), front);
        EXPECT_EQ(overlap.GetBack(), 0);
        for (NuSampleArray* a : {&overlap.GetTail(), &overlap.GetWork(), &overlap.GetHistory()})
            EXPECT_EQ(a->GetSize() == 0, c.released);
        EXPECT_EQ(overlap.GetTail().GetCapacity(), reserved) << "the memory stays";
        // Host blocks of 64 to 4096 samples across the next block boundary.
        const int32_t sizes[] = {64, 4096, 1000, 333};
        bool finite = true;
        for (size_t done = half, k = 0; done < x.size(); ++k) {
            const size_t m = std::min(x.size() - done, static_cast<size_t>(sizes[k % 4]));
            eq->ProcessChannel(0, x.data() + done, y.data() + done, static_cast<int32_t>(m));
            for (size_t i = done; i < done + m; ++i) finite = finite && std::isfinite(y[i]);
            done += m;
        }
        EXPECT_EQ(counter.GetCount(), 0);
        EXPECT_TRUE(finite);
        EXPECT_EQ(overlap.GetTail().GetSize(), front) << "prepared anew by the next block";
        EXPECT_EQ(overlap.GetHistory().GetSize(), front);
    }
}

TYPED_TEST(LinearPhaseTest, RampInModeTwoEvaluatesTheKernelOncePerHop) {
    using E = TypeParam;
    auto lazy = MakeEqualizer<E>(kRate, 2, 0.9f, false);
    auto eager = MakeEqualizer<E>(kRate, 2, 0.9f, false);
    eager->SetEagerKernel(true);
    for (auto* eq : {lazy.get(), eager.get()}) {
        for (int i = 0; i < 3; ++i) SetBand(eq->bands[i + 1], 0, 150.0 * (i + 1) * (i + 1), 4, 1.2, 10);
        SetMode(*eq, 2);
    }
    // Past the first frame by eight hops (the plain rebuild is slow).
    const int total = kLatency + 8 * 2048;
    const auto x = Noise(total, 15);
    std::vector<float> a(total), b(total);
    const int64_t before = lazy->GetKernelEvaluationCount();
    // A new gain every 64 samples: 32 designs per hop.
    for (int pos = 0; pos < total; pos += 64) {
        for (auto* eq : {lazy.get(), eager.get()}) {
            eq->bands[3].gain = 10.0 * std::sin(pos * 1e-4);
            eq->PrepareFilters();
        }
        for (int c = 0; c < 2; ++c) {
            lazy->ProcessChannel(c, x.data() + pos, a.data() + pos, 64);
            eager->ProcessChannel(c, x.data() + pos, b.data() + pos, 64);
        }
    }
    EXPECT_LE(lazy->GetKernelEvaluationCount() - before, total / 2048 + 1);
    double peak = 0.0, worst = 0.0;
    for (int t = 0; t < total; ++t) {
        peak = std::max(peak, std::fabs(double(b[t])));
        worst = std::max(worst, std::fabs(double(a[t]) - b[t]));
    }
    EXPECT_LE(worst, 4.0 * peak * std::numeric_limits<float>::epsilon());
}

TYPED_TEST(LinearPhaseTest, DamagedBandsNeverGiveNonFiniteOutput) {
    using E = TypeParam;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Damage {
        int field;
        double value;
    };
    const Damage damages[] = {{0, nan}, {0, inf},  {0, -inf}, {1, nan},  {1, inf},  {1, -inf},  {2, nan},
                              {2, inf}, {2, -inf}, {3, -1},   {3, 9},    {3, 1000}, {4, -3},    {4, 10},
                              {4, 1e6}, {5, -1},   {5, 17},   {5, 1e6},  {6, 12},   {6, -5},    {7, nan}};
    const auto x = Noise(kLatency + 20000, 16);
    for (int mode : {0, 1, 2}) {
        for (const Damage& d : damages) {
            auto eq = MakeEqualizer<E>(kRate, mode, 0.7f, false);
            for (int i = 0; i < E::kBandCount; ++i) SetBand(eq->bands[i], i % 9, 80.0 * (i + 1), 5, 1.0, 10);
            BandPoint& b = eq->bands[E::kBandCount - 1];
            b.harmonicsDepth = 1.0;
            switch (d.field) {
            case 0: b.frequency = d.value; break;
            case 1: b.gain = d.value; break;
            case 2: b.q = d.value; break;
            case 3: b.type = static_cast<int>(d.value); break;
            case 4: b.order = static_cast<int>(d.value); break;
            case 5: b.harmonicsMaxCount = static_cast<int>(d.value); break;
            case 6:
                eq->bandAutoListen = 1;
                eq->autoListenBand = static_cast<int>(d.value);
                break;
            default: b.harmonicsDepth = d.value; break;
            }
            SetMode(*eq, mode);
            ASSERT_LE(eq->sectionCount, E::kSectionCapacity);
            const auto y = Run(*eq, 0, x, {4000});
            for (size_t t = 0; t < y.size(); ++t)
                ASSERT_TRUE(std::isfinite(y[t])) << "mode " << mode << " field " << d.field << " at " << t;
        }
    }
}

TYPED_TEST(LinearPhaseTest, BadCallsDoNothing) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 0);
    float in[4] = {1, 2, 3, 4};
    float out[4] = {9, 9, 9, 9};
    eq->ProcessChannel(0, in, out, 0);
    eq->ProcessChannel(0, in, out, -5);
    eq->ProcessChannel(2, in, out, 4);
    eq->ProcessChannel(-1, in, out, 4);
    for (float v : out) EXPECT_EQ(v, 9.0f);
}

TYPED_TEST(MinimumPhaseTest, NoLatencyDepthScalesTheGains) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, -1, 0.5f, false);
    for (int i = 0; i < E::kBandCount; ++i) eq->bands[i].enabled = 0;
    SetBand(eq->bands[1], 0, 1000, 12, 1.0, 20);
    eq->PrepareFilters();
    ASSERT_EQ(eq->sectionCount, 1);
    EXPECT_DOUBLE_EQ(eq->sections[0].gain, 6.0);
    EXPECT_NEAR(eq->sections[0].q, 1.0, 1e-12);
    const auto x = Sine(20000, 1000, kRate);
    const auto y = Run(*eq, 0, x, {333});
    EXPECT_NEAR(ToDB(Amplitude(y, 1000, kRate, 48, 200) / 0.25), 6.0, 0.01);
    // An impulse answers at once.
    std::vector<float> imp(64, 0.0f);
    imp[0] = 1.0f;
    const auto h = Run(*eq, 1, imp, {64});
    EXPECT_NEAR(h[0], eq->sections[0].b0, 1e-6);

    eq->depth = 0.0f;
    eq->PrepareFilters();
    EXPECT_EQ(eq->sectionCount, 0);
    const auto n = Noise(5000, 17);
    const auto same = Run(*eq, 0, n, {100});
    // The bands fade out over the crossfade of a jump, then pass the input as it is.
    const size_t faded = static_cast<size_t>(NuBandSectionStates::FadeLengthAt(kRate));
    for (size_t t = faded; t < n.size(); ++t) ASSERT_EQ(same[t], n[t]);
}

TYPED_TEST(MinimumPhaseTest, ListeningAndAuditioning) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, -1, 1.0f, false);
    for (int i = 0; i < E::kBandCount; ++i) SetBand(eq->bands[i], 3, 100.0 * (i + 1), 0, 0.7, 20);
    eq->PrepareFilters();
    EXPECT_EQ(eq->sectionCount, E::kBandCount);
    eq->bandAutoListen = 1;
    eq->autoListenBand = 12;
    eq->PrepareFilters();
    ASSERT_EQ(eq->sectionCount, 1);
    EXPECT_NEAR(eq->sections[0].frequency, 100.0 * E::kBandCount, 1e-6);
    eq->bands[E::kBandCount - 1].enabled = 0;
    eq->PrepareFilters();
    EXPECT_EQ(eq->sectionCount, 0);
    eq->freeAutoListen = 1;
    eq->freeAutoListenQ = 0.0;
    eq->PrepareFilters();
    ASSERT_EQ(eq->sectionCount, 1);
    EXPECT_NEAR(eq->sections[0].q, 20.0, 1e-12);
}

TYPED_TEST(MinimumPhaseTest, NothingIsAllocatedAndDamageStaysFinite) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, -1, 1.0f, false);
    for (int i = 0; i < E::kBandCount; ++i) SetBand(eq->bands[i], i % 9, 70.0 * (i + 1), 3, 1.0, 20);
    eq->bands[0].harmonicsDepth = 0.9;
    eq->bands[2].gain = std::numeric_limits<double>::quiet_NaN();
    eq->bands[3].type = 1000;
    eq->bands[4].order = 1000000;
    eq->PrepareFilters();
    EXPECT_LE(eq->sectionCount, E::kSectionCapacity);
    const auto x = Noise(256, 18);
    std::vector<float> y(256);
    bool finite = true;
    NuAllocationCounter counter;
    for (int block = 0; block < 10000; ++block) {
        eq->bands[1].gain = 12.0 * std::sin(block * 0.01);
        eq->depth = static_cast<float>((block / 100) % 3) * 0.5f;
        eq->PrepareFilters();
        for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, x.data(), y.data(), 256);
        for (float v : y) finite = finite && std::isfinite(v);
    }
    EXPECT_EQ(counter.GetCount(), 0);
    EXPECT_TRUE(finite);
}

TYPED_TEST(LinearPhaseTest, ProcessorFlagsChangeNoResult) {
    using E = TypeParam;
    const auto x = Noise(kLatency + 20000, 19);
    for (int mode : {1, 2}) {
        std::vector<float> results[2];
        std::vector<float> kernels[2];
        for (int sse = 0; sse < 2; ++sse) {
            NuScopedProcessorFeatures flags(sse != 0);
            auto eq = MakeEqualizer<E>(kRate, mode, 0.6f);
            SetBand(eq->bands[1], 0, 700, 5, 1.5, 10);
            SetBand(eq->bands[2], 1, 120, -6, 0.7, 10);
            SetMode(*eq, mode);
            results[sse] = Run(*eq, 0, x, {1500});
            const float* k = eq->GetKernel();
            kernels[sse].assign(k, k + kFrame);
        }
        for (int i = 0; i < kFrame; ++i) ASSERT_EQ(kernels[0][i], kernels[1][i]) << i;
        // The FFT block processor's own kernels may round differently by level.
        for (size_t t = 0; t < x.size(); ++t) {
            if (mode == 1)
                ASSERT_EQ(results[0][t], results[1][t]) << t;
            else
                ASSERT_NEAR(results[0][t], results[1][t], 1e-6f) << t;
        }
    }
}

TYPED_TEST(LinearPhaseTest, BackwardPassIsThePlainRecursion) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 1);
    const auto noise = Noise(kFrame, 20);
    for (int flagged = 0; flagged < 4; ++flagged)
    for (int count : {1, 2, 3, 4, 5, 7, 8, 9, 12, 16, 19}) {
        NuScopedProcessorFeatures flags(flagged % 2 == 0);
        for (int k = 0; k < count; ++k)
            eq->sections2[k].Design(k % 3 == 2 ? 1 : 0, 3.0 + k, 100.0 * (k + 1), kRate, 0.5 + 0.3 * k);
        eq->sectionCount2 = count;
        std::vector<float> frame(noise), model(noise);
        eq->ProcessFrame(frame.data(), kFrame);
        const float* w = eq->phaseWindow.GetData();
        for (int i = 0; i < 8192; ++i) {
            model[i] = 0.0f;
            model[8192 + i] = model[8192 + i] * w[i];
            model[24576 + i] = model[24576 + i] * w[8192 + i];
        }
        for (int k = 0; k < count; ++k) {
            const NuBiquadSection& s = eq->sections2[k];
            double s1 = 0, s2 = 0;
            for (int i = kFrame - 1; i >= 0; --i) {
                const double x = model[i];
                const double y = s.b0 * x + s1;
                s1 = s.b1 * x + s2 + s.m1 * y;
                s2 = s.b2 * x + s.m2 * y;
                model[i] = static_cast<float>(y);
                // The pass flushes float denormals to zero (their sign kept).
                if (std::fpclassify(model[i]) == FP_SUBNORMAL) model[i] = std::copysign(0.0f, model[i]);
            }
        }
        for (int i = 0; i < 8192; ++i) model[i] = model[i] * w[i];
        for (int i = 0; i < kFrame; ++i) ASSERT_EQ(frame[i], model[i]) << count << " at " << i;
    }
}

// Mode 1's dry levels are made at the Gain level of the switch into it.
// One that changed while another mode ran has the blocks make them again
// before the switch, which then writes none of them; one changed in the
// switch's own block is written by the switch, and counted.
TYPED_TEST(LinearPhaseTest, ModeOnesLevelsAreMadeAgainByTheBlocksBeforeASwitch) {
    using E = TypeParam;
    for (const bool blocksBetween : {true, false}) {
        SCOPED_TRACE(blocksBetween ? "blocks between" : "in the switch's block");
        auto eq = MakeEqualizer<E>(kRate, 2);
        std::vector<float> in[2] = {Noise(512, 31), Noise(512, 32)}, out[2] = {in[0], in[1]};
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        for (int k = 0; k < 8; ++k) eq->ProcessChannelBlocks(inputs, outputs, 512, 2);
        {
            NuLocker hold(eq->lockPointer, kNuWaitForever);
            eq->SetGainLevel(0.5f);
        }
        if (blocksBetween)
            for (int k = 0; k < 8; ++k) eq->ProcessChannelBlocks(inputs, outputs, 512, 2);
        const int64_t before = eq->GetModeStartWrites();
        SetMode(*eq, 1);
        EXPECT_EQ(eq->GetModeStartWrites() - before, blocksBetween ? 0 : 2 * kNuEqualizerSlack);
        for (int c = 0; c < 2; ++c) {
            NuArrayQueue<float> levels = eq->GetChannelState(c).levels;
            std::vector<float> values(static_cast<size_t>(levels.GetCount()));
            levels.Pop(values.data(), levels.GetCount());
            ASSERT_EQ(values.size(), static_cast<size_t>(kNuEqualizerSlack));
            for (float v : values) ASSERT_EQ(v, 0.5f) << "channel " << c;
        }
    }
}

// Mode 2 entered again, in the middle of a frame or not, plays nothing its
// frames held when it was left: silence in gives silence out.
TYPED_TEST(LinearPhaseTest, EnteringModeTwoAgainPlaysNothingFromBefore) {
    using E = TypeParam;
    for (const int32_t tone : {kLatency + kFrame + 10000, kLatency + kFrame + 10000 + 700}) {
        auto eq = MakeEqualizer<E>(kRate, 2);
        Run(*eq, 0, Noise(tone, 21), {1024});
        SetMode(*eq, 0);
        Run(*eq, 0, Noise(5000, 22), {1000});
        SetMode(*eq, 2);
        const auto y = Run(*eq, 0, std::vector<float>(2 * kLatency, 0.0f), {512});
        double peak = 0.0;
        for (float v : y) peak = std::max(peak, std::fabs(static_cast<double>(v)));
        EXPECT_LT(peak, 1e-6) << tone;
    }
}

namespace {

struct RefusingLock : NuSynchronizer {
    int32_t Lock(int32_t) override { return 1; }
    void Unlock() override {}
};

}  // namespace

TYPED_TEST(LinearPhaseTest, AFailedLockRebuildsAndProcessesNothing) {
    using E = TypeParam;
    auto eq = MakeEqualizer<E>(kRate, 0, 1.0f, false);
    const int32_t before = eq->sectionCount;
    RefusingLock refusing;
    eq->lockPointer = &refusing;
    eq->bands[0].enabled = 1;
    eq->bands[0].gain = 6.0;
    try {
        eq->PrepareFilters();
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(e.GetMessageText(), NuString("Could not acquire mutex."));
    }
    EXPECT_EQ(eq->sectionCount, before);
    float in[8] = {}, out[8] = {};
    EXPECT_THROW(eq->ProcessChannel(0, in, out, 8), NuException);
}

TYPED_TEST(LinearPhaseTest, NormalModeJumpsSoundAsIfSetFromTheStart) {
    ExpectJumpsToSoundAsIfSetFromTheStart<TypeParam>(0, kLatency, kSlack);
}

TYPED_TEST(MinimumPhaseTest, JumpsSoundAsIfSetFromTheStart) {
    ExpectJumpsToSoundAsIfSetFromTheStart<TypeParam>(-1, 0, 0);
}

// An instance of the runaway tests: one band that really filters.
template <typename E>
std::unique_ptr<E> MakeRunawayEqualizer(int mode) {
    auto eq = MakeEqualizer<E>(kRate, mode);
    SetBand(eq->bands[3], FilterType::Peak, 300.0, 9.0, 2.0, E::kQMax);
    eq->PrepareFilters();
    return eq;
}

// Two noises through both channels of eq in blocks of 64, the first with 64
// samples of 1e30 from `wild` on; `each` sees eq after every block.
struct RunawayPlay {
    std::vector<float> x0, x1, y0, y1;
};

template <typename E, typename Each>
RunawayPlay PlayARunaway(E& eq, int wild, int end, Each each) {
    RunawayPlay p{Noise(end, 43), Noise(end, 44), std::vector<float>(end), std::vector<float>(end)};
    std::vector<float> in0 = p.x0;
    std::fill(in0.begin() + wild, in0.begin() + wild + 64, 1e30f);
    for (int t = 0; t < end; t += 64) {
        const float* in[2] = {in0.data() + t, p.x1.data() + t};
        float* out[2] = {p.y0.data() + t, p.y1.data() + t};
        eq.ProcessChannelBlocks(const_cast<float**>(in), out, 64, 2);
        each(t);
    }
    return p;
}

// A block that runs away (far past any level the bands make) restarts that
// channel's sections from rest and is silenced; from the next block on the
// channel filters as an instance started there does, the other channel as
// if nothing had happened.
TYPED_TEST(MinimumPhaseTest, ARunawayChannelRestartsAndFiltersOn) {
    using E = TypeParam;
    constexpr int wild = 2048, end = 4096;  // block starts
    auto eq = MakeRunawayEqualizer<E>(0);
    const RunawayPlay p = PlayARunaway(*eq, wild, end, [](int) {});
    for (int t = wild; t < wild + 64; ++t) ASSERT_EQ(p.y0[t], 0.0f) << t;
    const std::vector<float> after(p.x0.begin() + wild + 64, p.x0.end());
    const auto restarted = Run(*MakeRunawayEqualizer<E>(0), 0, after, {64});
    const auto steady = Run(*MakeRunawayEqualizer<E>(0), 1, p.x1, {64});
    for (int t = wild + 64; t < end; ++t) ASSERT_EQ(p.y0[t], restarted[t - wild - 64]) << t;
    for (int t = 0; t < end; ++t) ASSERT_EQ(p.y1[t], steady[t]) << t;
}

// The same in mode 1: the block its filters ran away in is silence, and the
// forward pass starts again from rest, handed the list its states follow
// (none until its next switch point, as in a channel started there). The
// next block has no tail to add and crosses into the bands; from the block
// after that the channel sounds as if nothing had happened, and the other
// channel does throughout.
TYPED_TEST(LinearPhaseTest, ARunawayPhaseChannelRestartsAndFiltersOn) {
    using E = TypeParam;
    constexpr int kBlock = kNuEqualizerFFTSize / 2;
    constexpr int wild = kBlock + 3648, end = kLatency + 6 * kBlock;
    // Where the block holding the wild input comes out, and the block after next.
    constexpr int silent = kLatency + (wild / kBlock) * kBlock, settled = silent + 3 * kBlock;
    auto eq = MakeRunawayEqualizer<E>(1);
    // The first block after which a forward pass holds another list than its states follow.
    int otherList = -1;
    const RunawayPlay p = PlayARunaway(*eq, wild, end, [&](int t) {
        for (int c = 0; c < 2; ++c) {
            const auto& state = eq->GetChannelState(c);
            if (otherList < 0 && state.job.followedCount != state.states.GetFollowedCount()) otherList = t;
        }
    });
    EXPECT_EQ(otherList, -1);
    for (int t = silent; t < silent + kBlock; ++t) ASSERT_EQ(p.y0[t], 0.0f) << t;
    auto steady = MakeRunawayEqualizer<E>(1);
    const auto steady0 = Run(*steady, 0, p.x0, {64});
    const auto steady1 = Run(*steady, 1, p.x1, {64});
    for (int t = settled; t < end; ++t) ASSERT_EQ(p.y0[t], steady0[t]) << t;
    for (int t = 0; t < end; ++t) ASSERT_EQ(p.y1[t], steady1[t]) << t;
}

// Mode 2 after a runaway in one channel, the deciding one or the other: a
// band change that follows is blended in over frames of both channels, and
// every frame of the second channel takes the share that the deciding
// channel's latest frame took, from the restart on.
TYPED_TEST(LinearPhaseTest, AfterAOneChannelRestartBothChannelsFramesTakeTheSameShares) {
    using E = TypeParam;
    constexpr int block = 512, hop = kFrame / 16;
    constexpr int wild = kLatency + 10 * hop + 100;
    for (int runaway : {1, 0}) {
        auto eq = MakeRunawayEqualizer<E>(2);
        const std::vector<float> x0 = Noise(wild + 4 * kLatency, 45), x1 = Noise(wild + 4 * kLatency, 46);
        std::vector<float> in[2] = {x0, x1};
        std::fill(in[runaway].begin() + wild, in[runaway].begin() + wild + 64, 1e30f);
        std::vector<float> y[2] = {std::vector<float>(block), std::vector<float>(block)};
        int restart = -1, change = -1, compared = 0, blending = 0;
        for (int t = 0; t + block <= static_cast<int>(x0.size()); t += block) {
            if (restart >= 0 && change < 0 && t >= restart + 8 * hop) {
                change = t;
                eq->bands[3].gain = -9.0;
                eq->PrepareFilters();
            }
            int64_t frames[2];
            for (int c = 0; c < 2; ++c) frames[c] = eq->GetChannelState(c).fft->frames;
            for (int c = 0; c < 2; ++c) eq->ProcessChannel(c, in[c].data() + t, y[c].data(), block);
            const bool silent = std::all_of(y[runaway].begin(), y[runaway].end(), [](float v) { return v == 0.0f; });
            if (restart < 0 && t > wild && silent) restart = t;
            if (change >= 0 && t > change + 20 * hop) break;
            if (restart < 0 || eq->GetChannelState(1).fft->frames == frames[1]) continue;
            const auto& decided = eq->GetChannelState(0).fft->choice;
            const auto& taken = eq->GetChannelState(1).fft->choice;
            ASSERT_EQ(taken.from != nullptr, decided.from != nullptr) << "runaway in " << runaway << " at " << t;
            ASSERT_EQ(taken.share, decided.share) << "runaway in " << runaway << " at " << t;
            ++compared;
            if (taken.from != nullptr) ++blending;
        }
        ASSERT_GE(restart, 0) << runaway;
        ASSERT_GE(change, 0) << runaway;
        EXPECT_GT(compared, 16) << runaway;
        EXPECT_GT(blending, 8) << runaway;
    }
}

// A band at 0 dB runs no section: both channels pass the input bit for bit.
// Leaving 0 dB is a section come: over the crossfade the output goes from
// the input to what an instance with the band set so from the start gives,
// along the fade's raised cosine, and is that instance's after it; coming
// back is the same crossfade the other way, and then the input again.
TYPED_TEST(MinimumPhaseTest, ABandAtZeroDecibelsPassesTheInputAndLeavingItCrossfades) {
    using E = TypeParam;
    const int32_t fade = NuBandSectionStates::FadeLengthAt(kRate);
    constexpr int on = 4096, back = 8192, end = 12288;  // block starts
    const auto x0 = Noise(end, 41);
    const auto x1 = Noise(end, 42);
    auto eq = MakeEqualizer<E>(kRate, 0);
    auto boosted = MakeEqualizer<E>(kRate, 0);
    SetBand(eq->bands[3], FilterType::Peak, 1000.0, 0.0, 1.0, E::kQMax);
    SetBand(boosted->bands[3], FilterType::Peak, 1000.0, 6.0, 1.0, E::kQMax);
    eq->PrepareFilters();
    boosted->PrepareFilters();
    EXPECT_EQ(eq->sectionCount, 0);
    std::vector<float> y0(end), y1(end);
    for (int t = 0; t < end; t += 64) {
        if (t == on || t == back) {
            eq->bands[3].gain = t == on ? 6.0 : 0.0;
            eq->PrepareFilters();
            EXPECT_EQ(eq->sectionCount, t == on ? 1 : 0);
        }
        const float* in[2] = {x0.data() + t, x1.data() + t};
        float* out[2] = {y0.data() + t, y1.data() + t};
        eq->ProcessChannelBlocks(const_cast<float**>(in), out, 64, 2);
    }
    for (int t = 0; t < on; ++t) {
        ASSERT_EQ(y0[t], x0[t]) << t;
        ASSERT_EQ(y1[t], x1[t]) << t;
    }
    for (int t = back + fade; t < end; ++t) {
        ASSERT_EQ(y0[t], x0[t]) << t;
        ASSERT_EQ(y1[t], x1[t]) << t;
    }
    const auto r = Run(*boosted, 0, x0, {64});
    double peak = 0.0, off = 0.0;
    for (int t = on; t < back + fade; ++t) {
        // The share of the boosted output: rising from on, falling from back.
        const int i = t < back ? t - on : t - back;
        const double rise = i < fade ? 0.5 - 0.5 * std::cos(3.14159265358979323846 * (i + 1) / fade) : 1.0;
        const double share = t < back ? rise : 1.0 - rise;
        const double want = x0[t] + share * (static_cast<double>(r[t]) - x0[t]);
        peak = std::max(peak, std::fabs(want));
        off = std::max(off, std::fabs(static_cast<double>(y0[t]) - want));
    }
    ASSERT_GT(peak, 0.1);
    EXPECT_LE(off, 1e-5 * peak);
}

namespace {

// The lists of an equalizer, section by section and key by key.
template <typename E>
void ExpectSameLists(const E& a, const E& b, const char* what) {
    ASSERT_EQ(a.sectionCount, b.sectionCount) << what;
    for (int32_t i = 0; i < a.sectionCount; ++i) {
        const NuBiquadSection& x = a.sections[i];
        const NuBiquadSection& y = b.sections[i];
        ASSERT_TRUE(x.b0 == y.b0 && x.b1 == y.b1 && x.b2 == y.b2 && x.m1 == y.m1 && x.m2 == y.m2 &&
                    x.frequency == y.frequency && x.gain == y.gain && x.type == y.type)
            << what << " section " << i;
        ASSERT_EQ(a.sectionKeys[i], b.sectionKeys[i]) << what << " key " << i;
    }
    if constexpr (E::kLinearPhase) {
        ASSERT_EQ(a.sectionCount2, b.sectionCount2) << what;
        for (int32_t i = 0; i < a.sectionCount2; ++i) {
            ASSERT_TRUE(a.sections2[i].b0 == b.sections2[i].b0 && a.sections2[i].m1 == b.sections2[i].m1 &&
                        a.sections2[i].m2 == b.sections2[i].m2)
                << what << " list 2 section " << i;
            ASSERT_EQ(a.sectionKeys2[i], b.sectionKeys2[i]) << what << " list 2 key " << i;
        }
    }
}

}  // namespace

// A rebuild after an edit gives the lists a fresh equalizer designs from the
// same bands and settings, whichever field of a band changed (the bands
// left as they were keep what they were designed into), in every mode.
TYPED_TEST(EveryEditionTest, ARebuildAfterAnEditMatchesAFreshDesign) {
    using E = TypeParam;
    struct Edit {
        const char* what;
        void (*apply)(E&);
    };
    const Edit edits[] = {
        {"gain", [](E& e) { e.bands[1].gain = -7.5; }},
        {"frequency", [](E& e) { e.bands[3].frequency = 2.4; }},
        {"q", [](E& e) { e.bands[0].q = 0.8; }},
        {"type", [](E& e) { e.bands[2].type = FilterType::Notch; }},
        {"order", [](E& e) { e.bands[2].type = FilterType::LowPass; e.bands[2].order = 3; }},
        {"harmonics", [](E& e) { e.bands[4].harmonicsDepth = 0.7; }},
        {"harmonic count", [](E& e) { e.bands[4].harmonicsMaxCount = 5; }},
        {"semitones", [](E& e) { e.bands[4].harmonicsSemitones = 7.0; }},
        {"a harmonic off", [](E& e) { e.bands[4].harmonicEnabled[1] = 0; }},
        {"linear harmonics", [](E& e) { e.bands[4].harmonicsLinear = 1; }},
        {"off", [](E& e) { e.bands[5].enabled = 0; }},
        // (As the product sets it: mode 0 folds it into the gains at every rebuild.)
        {"depth", [](E& e) {
             e.depth = 0.6f;
             if constexpr (E::kLinearPhase) e.dryWet = 0.6f;
         }},
        {"rate", [](E& e) { e.sampleRate = 96000.0; }},
        {"auto-listen", [](E& e) { e.autoListenBand = 4; e.bandAutoListen = 1; }},
        {"auto-listen off", [](E& e) { e.bandAutoListen = 0; }},
        {"nothing", [](E&) {}},
    };
    const int modes = E::kLinearPhase ? 3 : 1;
    for (int mode = 0; mode < modes; ++mode) {
        auto edited = MakeEqualizer<E>(kRate, mode, 1.0f, false);
        const auto set = [mode](E& e) {
            for (int b = 0; b < E::kBandCount; ++b) {
                e.bands[b].enabled = 1;
                e.bands[b].gain = b % 2 != 0 ? 5.0 : -3.0;
                e.bands[b].harmonicsDepth = 0.5;
                e.bands[b].type = b % 3 == 0 ? FilterType::LowShelf : FilterType::Peak;
            }
            e.mode = mode;
        };
        set(*edited);
        edited->PrepareFilters();
        std::vector<const Edit*> done;
        for (const Edit& edit : edits) {
            edit.apply(*edited);
            edited->PrepareFilters();
            done.push_back(&edit);
            auto fresh = MakeEqualizer<E>(kRate, mode, 1.0f, false);
            set(*fresh);
            for (const Edit* d : done) d->apply(*fresh);
            fresh->PrepareFilters();
            ExpectSameLists(*edited, *fresh, edit.what);
        }
    }
}
