// The output stage on its own: the gain ramp of a gain parameter and the
// soft-saturation shaper.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "equalizer/product/delayed_gain.h"
#include "equalizer/product/gain_ramp.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "equalizer/product/wave_shaper.h"
#include "plugin/product_protocol.h"
#include "tests/equalizer/product/analysis_test_support.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

float FromBits(uint32_t b) {
    float v;
    std::memcpy(&v, &b, sizeof v);
    return v;
}

class NuBarePlugin : public NuAudioEffectPlugin {};

TEST(GainRampTest, ComputesStartAndIncrementByScaleKind) {
    NuBarePlugin plugin;
    struct Case {
        NuGainParameter::Scale scale;
        double previous, current, factor;
        int32_t n;
        bool changed;
        double start, increment;
    };
    const Case cases[] = {
        {NuGainParameter::kDecibels, 0.0, 0.0, 1.0, 256, false, 1.0, 0.0},
        {NuGainParameter::kDecibels, 0.0, -6.0206, 1.0, 256, true, 1.0, (std::pow(10.0, -6.0206 * 0.05) - 1.0) / 256},
        {NuGainParameter::kDecibels, 6.0, 6.0, 1.0, 64, false, std::pow(10.0, 0.3), 0.0},
        {NuGainParameter::kDecibels, 0.0, 6.0, 2.0, 100, true, 2.0, (2.0 * std::pow(10.0, 0.3) - 2.0) / 100},
        {NuGainParameter::kLinear, 0.5, 1.5, 1.0, 10, true, 0.5, 0.1},
        {NuGainParameter::kSquared, 0.5, 1.0, 1.0, 4, true, 0.25, 0.1875},
        {NuGainParameter::kSquared, 3.0, 3.0, 0.5, 4, false, 4.5, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        NuGainParameter p;
        p.scale = c.scale;
        p.previous = c.previous;
        p.current = c.current;
        double start = -1, increment = -1, factor = c.factor;
        EXPECT_EQ(NuComputeGainRamp(plugin, p, c.n, start, increment, factor), c.changed);
        EXPECT_NEAR(start, c.start, 1e-12);
        EXPECT_NEAR(increment, c.increment, 1e-12);
        EXPECT_EQ(p.previous, c.current);
    }
}

TEST(GainRampTest, RampsOneBlockThenHoldsAndLeavesUnityUntouched) {
    NuBarePlugin plugin;
    plugin.GetInformation().outputChannelCount = 2;
    NuGainParameter p;
    const int32_t n = 256;
    // A signalling NaN shows any multiplication: it comes back quiet.
    const float marker = FromBits(0x7F800001u);
    std::vector<float> left(n, 0.5f), right(n, -0.25f);
    left[7] = marker;
    float* channels[2] = {left.data(), right.data()};
    double scale = 1.0;
    NuApplyGainParameter(plugin, p, channels, n, scale);
    EXPECT_EQ(Bits(left[7]), 0x7F800001u);
    EXPECT_EQ(left[0], 0.5f);
    EXPECT_EQ(right[n - 1], -0.25f);

    // 0 -> +6 dB between two blocks: the next block ramps, the one after holds.
    std::fill(left.begin(), left.end(), 1.0f);
    std::fill(right.begin(), right.end(), 1.0f);
    p.current = 6.0;
    NuApplyGainParameter(plugin, p, channels, n, scale);
    const double target = std::pow(10.0, 0.3);
    EXPECT_FLOAT_EQ(left[0], 1.0f);
    const float step = static_cast<float>((target - 1.0) / n);
    float gain = 1.0f;
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_NEAR(left[static_cast<size_t>(i)], gain, 1e-5f) << i;
        ASSERT_EQ(left[static_cast<size_t>(i)], right[static_cast<size_t>(i)]);
        gain += step;
    }
    EXPECT_NEAR(left[n - 1], 1.9952623 - (target - 1.0) / n, 1e-5);
    std::fill(left.begin(), left.end(), 1.0f);
    NuApplyGainParameter(plugin, p, channels, n, scale);
    for (float v : left)
        ASSERT_EQ(v, static_cast<float>(target));
    EXPECT_NEAR(left[0], 1.9952623, 1e-6);

    // No output channels, or no samples: nothing.
    p.current = 12.0;
    std::fill(left.begin(), left.end(), 1.0f);
    NuApplyGainParameter(plugin, p, channels, 0, scale);
    EXPECT_EQ(p.previous, 6.0);
    plugin.GetInformation().outputChannelCount = 0;
    p.previous = p.current;
    NuApplyGainParameter(plugin, p, channels, n, scale);
    EXPECT_EQ(left[0], 1.0f);
}

// The delayed gain applies, bit for bit, what NuApplyGainParameter applies at
// once, the delay later: blocks of 1 to 9000 samples (longer ones than a
// piece), the value changed before some of them, starting from the value it
// was primed with. Values that hold longer than the delay (0 dB among them)
// leave the queue full of one factor, which later blocks apply without it;
// so do they under a share that stays (a gain the bands carry), each
// factor times it.
TEST(DelayedGainTest, AppliesTheImmediateRampTheDelayLater) {
    NuBarePlugin plugin;
    plugin.GetInformation().outputChannelCount = 2;
    struct Case {
        int32_t delay;
        int32_t maxBlock;
        uint32_t changeOdds; // one block in this many changes the value
        bool held;           // the values 0, -3 and 6 dB, each held a while
        double share;
    };
    const Case cases[] = {{12288, 4096, 3, false, 1.0}, {12288, 9000, 3, false, 1.0}, {0, 512, 3, false, 1.0},
                          {700, 1, 3, false, 1.0},      {5000, 64, 3, false, 1.0},    {700, 64, 60, true, 1.0},
                          {5000, 256, 80, true, 1.0},   {0, 64, 20, true, 1.0},       {700, 64, 60, true, 0.5},
                          {5000, 256, 80, true, 1.0 / 3.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delay << " " << c.maxBlock << " " << c.changeOdds << " " << c.share);
        NuGainParameter at, later;
        at.current = later.current = -3.0;
        NuDelayedGain delayed;
        delayed.Reserve(c.delay);
        delayed.SetShares(c.share, nullptr, 0, c.share);
        delayed.Prime(later, c.delay);
        EXPECT_EQ(later.previous, -3.0);
        EXPECT_EQ(delayed.GetDelay(), c.delay);
        at.previous = at.current;
        // The factors applied at once, one per sample, from the start.
        std::vector<float> immediate;
        std::vector<float> output;
        uint32_t seed = 9;
        const int64_t total = 60000;
        while (static_cast<int64_t>(output.size()) < total) {
            seed = seed * 1664525u + 1013904223u;
            const int32_t n = 1 + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(c.maxBlock));
            if ((seed >> 4) % c.changeOdds == 0) {
                const double held[] = {0.0, -3.0, 6.0, 0.0};
                at.current = later.current =
                    c.held ? held[(seed >> 12) % 4] : -24.0 + 48.0 * ((seed >> 12) % 1000) / 1000.0;
            }
            std::vector<float> ones(static_cast<size_t>(n), 1.0f), x(static_cast<size_t>(n));
            for (int32_t i = 0; i < n; ++i)
                x[static_cast<size_t>(i)] = 0.1f + 0.001f * static_cast<float>((output.size() + i) % 700);
            std::vector<float> y = x;
            // The second output channel is absent: skipped.
            float* a[2] = {ones.data(), nullptr};
            float* b[2] = {y.data(), nullptr};
            double scale = 1.0;
            NuApplyGainParameter(plugin, at, a, n, scale);
            delayed.SetShares(c.share, nullptr, 0, c.share);
            delayed.Apply(plugin, later, b, n, scale);
            ASSERT_EQ(later.previous, at.previous);
            for (int32_t i = 0; i < n; ++i) {
                const size_t t = output.size();
                immediate.push_back(ones[static_cast<size_t>(i)]);
                const float factor = static_cast<float>(
                    (static_cast<int64_t>(t) < c.delay ? later.GainOf(-3.0)
                                                       : static_cast<double>(immediate[t - static_cast<size_t>(c.delay)])) *
                    c.share);
                ASSERT_EQ(Bits(y[static_cast<size_t>(i)]), Bits(x[static_cast<size_t>(i)] * factor)) << t;
                output.push_back(y[static_cast<size_t>(i)]);
            }
        }
        EXPECT_EQ(delayed.GetDelay(), c.delay);
    }
}

// A block with a band change holds the rises of the gain: from its start,
// over the block and the hold after it (a band crossfade's length), each
// factor is the least of the last hold + 1, so a fall applies at once and
// a rise once it has held that long, and the hold lasts on until that
// least is the newest factor (no step when it ends). Blocks without one
// keep the ramp as it is; the factors reach the output the delay later.
// Values held longer than the delay and the hold (0 dB among them) take
// the one-factor way between band changes.
TEST(DelayedGainTest, ARiseWithABandChangeWaitsForTheHold) {
    NuBarePlugin plugin;
    plugin.GetInformation().outputChannelCount = 1;
    struct Case {
        int32_t delay;
        int32_t hold;
        int32_t maxBlock;
        uint32_t changeOdds; // one block in this many changes the value
        uint32_t bandOdds;   // and one in this many the bands
        bool held;           // the values 0, -3 and 6 dB, each held a while
    };
    const Case cases[] = {{0, 220, 512, 5, 3, false},   {12288, 960, 4096, 5, 3, false}, {700, 1, 1, 5, 3, false},
                          {0, 480, 9000, 5, 3, false},  {5000, 37, 64, 5, 3, false},     {700, 220, 64, 60, 40, true},
                          {0, 480, 512, 30, 20, true},  {5000, 37, 256, 80, 50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "delay " << c.delay << ", hold " << c.hold << ", odds "
                                          << c.changeOdds << "/" << c.bandOdds);
        NuGainParameter at, later;
        at.current = later.current = -3.0;
        NuDelayedGain delayed;
        delayed.Reserve(c.delay);
        delayed.SetRiseHold(c.hold);
        delayed.Prime(later, c.delay);
        at.previous = at.current;
        // The factors applied at once, and the same as the hold leaves them.
        std::vector<float> immediate, held;
        int64_t done = 0, heldRises = 0, passedRises = 0;
        bool holding = false;
        int64_t left = 0;
        uint32_t seed = 21;
        while (done < 80000) {
            seed = seed * 1664525u + 1013904223u;
            const int32_t n = 1 + static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(c.maxBlock));
            if ((seed >> 4) % c.changeOdds == 0) {
                const double values[] = {0.0, -3.0, 6.0, 0.0};
                at.current = later.current =
                    c.held ? values[(seed >> 12) % 4] : -24.0 + 48.0 * ((seed >> 12) % 1000) / 1000.0;
            }
            const bool bands = (seed >> 20) % c.bandOdds == 0;
            if (bands) {
                delayed.HoldRise();
                holding = true;
                left = n + c.hold;
            }
            std::vector<float> ones(static_cast<size_t>(n), 1.0f), y(static_cast<size_t>(n), 1.0f);
            float* a[1] = {ones.data()};
            float* b[1] = {y.data()};
            double scale = 1.0;
            NuApplyGainParameter(plugin, at, a, n, scale);
            delayed.Apply(plugin, later, b, n, scale);
            for (int32_t i = 0; i < n; ++i) {
                const int64_t t = done + i;
                const float now = ones[static_cast<size_t>(i)];
                immediate.push_back(now);
                float least = now;
                for (int64_t k = std::max<int64_t>(0, t - c.hold); k < t; ++k)
                    least = std::min(least, immediate[static_cast<size_t>(k)]);
                const bool rise = t > 0 && now > immediate[static_cast<size_t>(t - 1)];
                if (holding) {
                    held.push_back(least);
                    heldRises += rise;
                    if (left > 0) --left;
                    if (left == 0 && least == now) holding = false;
                } else {
                    held.push_back(now);
                    passedRises += rise;
                }
                const float expected =
                    t < c.delay ? static_cast<float>(later.GainOf(-3.0)) : held[static_cast<size_t>(t - c.delay)];
                ASSERT_EQ(Bits(y[static_cast<size_t>(i)]), Bits(expected)) << t;
            }
            done += n;
        }
        EXPECT_GT(heldRises, 0);
        EXPECT_GT(passedRises, 0);
    }
}

// A Gain change ramps over a band crossfade's time (5 ms) however short
// the host's calls, through the product in every edition and mode: a +12 dB
// step handed to a call of one sample, in calls of one sample, under a
// steady level. The output leaves the old gain at the first sample the
// change reaches and arrives at the new one 5 ms later (to a sample), in a
// straight line, and stays there. A change to -6 dB halfway goes on from
// where the output stands (no step beyond the ramp's own) and arrives 5 ms
// after it.
TEST(DelayedGainTest, AChangeRampsOverFiveMillisecondsAndAChangeWithinItGoesOnFromWhereItStands) {
    struct Case {
        NuEdition edition;
        int32_t mode;
        double rate;
    };
    std::vector<Case> cases;
    for (double rate : {44100.0, 192000.0, 384000.0}) {
        for (const NuEdition& e : nu_analysis_test::kEditions) {
            if (e.linearPhase)
                for (int32_t mode : {0, 1, 2}) cases.push_back({e, mode, rate});
            else
                cases.push_back({e, -1, rate});
        }
    }
    constexpr float kLevel = 0.25f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << nu_analysis_test::EditionName(c.edition) << " mode " << c.mode << " at "
                                        << c.rate);
        TonalignAudioEffectPlugin product(c.edition);
        if (c.mode >= 0) product.Definition(kProductParameterMode).valueIndex = c.mode;
        product.InitProcessing(2, c.rate);
        product.Reset();
        NuPluginBlockRecord record;
        std::vector<float> in[2], out[2], y;
        for (int ch = 0; ch < 2; ++ch) {
            in[ch].assign(512, kLevel);
            out[ch].assign(512, 0.0f);
        }
        const auto play = [&](int32_t n) {
            for (int ch = 0; ch < 2; ++ch) std::fill(in[ch].begin(), in[ch].begin() + n, kLevel);
            float* inputs[8] = {in[0].data(), in[1].data()};
            float* outputs[8] = {out[0].data(), out[1].data()};
            product.Process(&record, inputs, outputs, n);
            y.insert(y.end(), out[0].begin(), out[0].begin() + n);
        };
        // Past the latency and mode 2's frames: the level stands.
        const int32_t latency = product.GetLatency();
        const int64_t settled = latency + (c.mode == 2 ? 2 * kNuEqualizerFFTSize : 0) + 4096;
        while (static_cast<int64_t>(y.size()) < settled) play(512);
        const int64_t from = static_cast<int64_t>(y.size());
        const double ramp = 0.005 * c.rate;
        const int64_t half = static_cast<int64_t>(ramp / 2);
        NuPluginParameterDefinition& gain = product.Definition(kProductParameterGain);
        gain.value = 12.0;
        for (int64_t k = 0; k < half; ++k) play(1);
        gain.value = -6.0;
        const int64_t end = static_cast<int64_t>(y.size()) + latency + static_cast<int64_t>(2 * ramp) + 512;
        for (int64_t k = 0; k < static_cast<int64_t>(0.01 * c.rate); ++k) play(1);
        while (static_cast<int64_t>(y.size()) < end) play(512);

        // The factors the output took, and where they moved.
        std::vector<double> f(y.size());
        for (size_t i = 0; i < y.size(); ++i) f[i] = y[i] / kLevel;
        int64_t first = -1;
        for (int64_t i = from; i < static_cast<int64_t>(f.size()) && first < 0; ++i)
            if (std::fabs(f[static_cast<size_t>(i)] - 1.0) > 1e-6) first = i;
        ASSERT_GE(first, from);
        // Up in a straight line, every step alike, at a pace that takes 5 ms
        // (to a sample) from the old gain to the new.
        const int64_t turn = first + half - 1;
        const double up = f[static_cast<size_t>(first + 1)] - f[static_cast<size_t>(first)];
        EXPECT_NEAR((std::pow(10.0, 12.0 / 20.0) - 1.0) / up, ramp, 1.0);
        for (int64_t i = first; i < turn; ++i)
            ASSERT_NEAR(f[static_cast<size_t>(i + 1)] - f[static_cast<size_t>(i)], up, 1e-3 * up) << "sample " << i - first;
        // From where it stands on to -6 dB, at a pace that takes 5 ms from
        // there, every step alike.
        const double low = std::pow(10.0, -6.0 / 20.0);
        const double down = f[static_cast<size_t>(turn)] - f[static_cast<size_t>(turn + 1)];
        EXPECT_NEAR((f[static_cast<size_t>(turn)] - low) / down, ramp, 1.0);
        int64_t arrived = -1;
        for (int64_t i = turn; i + 1 < static_cast<int64_t>(f.size()); ++i) {
            const double step = f[static_cast<size_t>(i)] - f[static_cast<size_t>(i + 1)];
            if (std::fabs(f[static_cast<size_t>(i + 1)] - low) < 1e-6) {
                if (arrived < 0) arrived = i + 1;
                continue;
            }
            ASSERT_LT(arrived, 0) << "left -6 dB again " << i + 1 - first << " samples after the ramp began";
            ASSERT_NEAR(step, down, 1e-3 * down) << "sample " << i - first;
        }
        ASSERT_GT(arrived, turn);
        // It arrives 5 ms after the change, to the sample, and stays.
        EXPECT_NEAR(static_cast<double>(arrived - turn), ramp, 1.0);
        EXPECT_NEAR(f.back(), low, 1e-6);
    }
}

// After Reserve nothing allocates, priming again included; a stereo block
// gets the same factors on both channels.
TEST(DelayedGainTest, AllocatesNothingOnceReserved) {
    NuBarePlugin plugin;
    plugin.GetInformation().outputChannelCount = 2;
    NuGainParameter p;
    NuDelayedGain delayed;
    delayed.Reserve(12288);
    delayed.Prime(p, 12288);
    std::vector<float> left(4096, 1.0f), right(4096, 1.0f);
    float* channels[2] = {left.data(), right.data()};
    NuAllocationCounter counter;
    double scale = 1.0;
    for (int32_t k = 0; k < 40; ++k) {
        p.current = k % 2 == 0 ? 6.0 : -6.0;
        delayed.Apply(plugin, p, channels, 1 + (k * 997) % 4096, scale);
        if (k == 20) delayed.Prime(p, 12288);
    }
    EXPECT_EQ(counter.GetCount(), 0);
    for (size_t i = 0; i < left.size(); ++i)
        ASSERT_EQ(Bits(left[i]), Bits(right[i])) << i;
}

TEST(WaveShaperTest, ConfigureSetsTheCurveAndItsNormaliser) {
    struct Case {
        int32_t shape;
        double threshold, k1, k2, gain;
    };
    const Case cases[] = {
        {0, 0.0, kPi / 2, 2 / kPi, kPi / 2},
        {0, 0.5, kPi, 1 / kPi, 1.0 / (std::sin(kPi * 0.5) / kPi + 0.5)},
        {4, 0.0, kPi, 1 / kPi, kPi / std::tanh(kPi)},
        {6, 0.0, 2 * kPi, 1 / (2 * kPi), 2 * kPi / std::atan(2 * kPi)},
        {6, 0.25, 2 * kPi / 0.75, 0.75 / (2 * kPi), 1.0 / (0.75 / (2 * kPi) * std::atan(2 * kPi) + 0.25)},
        {0, 1.0, kPi / 2, 0.0, 1.0},
        // Shapes no curve is given for return their input.
        {1, 0.0, 1.0, 1.0, 1.0},
        {3, 0.5, 2.0, 0.5, 1.0},
        {5, 0.0, 1.0, 1.0, 1.0},
        {7, 0.0, 1.0, 1.0, 1.0},
        {-1, 0.0, 1.0, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        NuWaveShaper shaper;
        shaper.Configure(c.shape, c.threshold);
        EXPECT_EQ(shaper.threshold, c.threshold);
        EXPECT_NEAR(shaper.k1, c.k1, 1e-12);
        EXPECT_NEAR(shaper.k2, c.k2, 1e-12);
        EXPECT_NEAR(shaper.gain, c.gain, 1e-12);
        // Full scale maps to 1 whatever the curve.
        EXPECT_NEAR(shaper.ShapeMagnitude(1.0 - 1e-12), 1.0, 1e-9);
        if (c.shape != 0 && c.shape != 4 && c.shape != 6) {
            EXPECT_NEAR(shaper.ShapeMagnitude(0.7), 0.7, 1e-12);
        }
    }
}

TEST(WaveShaperTest, SoftSaturationAtFullAmount) {
    NuWaveShaper shaper;
    shaper.Configure(0, 0.0);
    shaper.evenAmount = 0.8;
    shaper.wet = 1.0;
    shaper.dry = 0.0;
    for (float x : {0.0f, 0.1f, -0.1f, 0.5f, -0.5f, 0.99f, -0.99f, 1.0f, -1.0f, 1.5f, -1.5f, 4.0f, -3.0f}) {
        const double a = std::fabs(static_cast<double>(x));
        const double s = a < 1.0 ? std::sin(kPi / 2 * a) : 1.0;
        const double y = x >= 0 ? s : -s;
        const double expected = y + 0.8 * (y - x) * (y - x);
        EXPECT_NEAR(shaper.Apply(x), expected, 1e-6) << x;
    }
    // Half wet mixes the dry sample back in.
    shaper.wet = 0.5;
    shaper.dry = 0.5;
    const double y = std::sin(kPi / 2 * 0.5);
    EXPECT_NEAR(shaper.Apply(0.5f), (y + 0.8 * (y - 0.5) * (y - 0.5)) * 0.5 + 0.25, 1e-6);
    std::vector<float> block = {0.5f, -2.0f};
    shaper.ApplyInPlace(block.data(), 2);
    EXPECT_EQ(block[0], shaper.Apply(0.5f));
    EXPECT_EQ(block[1], shaper.Apply(-2.0f));
}

}  // namespace
