/*
 * Checks how gain compensation measures level: the two weighting filters, the sliding windows, the
 * delay lines and the set-up that sizes them. Samples pass through AGCWeightChannels, are squared,
 * and enter a window through AGCAccumulate, which keeps a running sum beside the ring so that the
 * mean square needs no pass over it. Settings such as windowLength, latency and weightingEnabled
 * take effect in AGCInitialize, so the tests set them before calling it. Set-up numbers are
 * checked in plain tests, the sample loops in parameterized ones.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "audio/gain_compensation.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

using State = NuAudioPluginGainCompensationState;
constexpr double kPi = 3.14159265358979323846;

// Evaluates each section's transfer function on the unit circle at w = 2 pi f / fs and multiplies
// the magnitudes, so a design is checked without running a sample. The feedback terms are
// subtracted in the denominator, which makes m1 and m2 the factors that the recursion adds. A
// count of 0 leaves the magnitude at 1, or 0 dB.
double CascadeGainDB(const NuBiquadCascade<2>& cascade, double f, double fs) {
    const double w = 2.0 * kPi * f / fs;
    const std::complex<double> z1 = std::polar(1.0, -w), z2 = std::polar(1.0, -2.0 * w);
    double magnitude = 1.0;
    for (int32_t i = 0; i < cascade.count; ++i) {
        const NuBiquadSection& s = cascade.sections[i];
        magnitude *= std::abs((s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 - s.m1 * z1 - s.m2 * z2));
    }
    return 20.0 * std::log10(magnitude);
}

// Squares of one weighted channel into the window, as the processing path
// measures; frees the weighting states when the window had to be cleared.
bool Measure(State& state, const float* x, int32_t n, std::vector<float>& scratch) {
    scratch.resize(static_cast<size_t>(n));
    // Uses the input states of channel 0 on every call, so successive blocks continue one filter
    // run and a later result depends on the blocks before it.
    State::AGCWeightChannels(state.weighting, state.inputStates[0], x, scratch.data(), n);
    for (float& v : scratch)
        v *= v;
    const bool finite = State::AGCAccumulate(state.inputWindow, scratch.data(), n);
    if (!finite)
        state.FreeWeightingStates(false);
    return finite;
}

// Before any set-up the windows already hold one value with a scale of 1, so length and scale
// agree, while the design count of 0 tells that no filter has been designed.
TEST(GainCompensationTest, ConstructionDefaults) {
    State state;
    EXPECT_EQ(state.inputWindow.GetLength(), 1);
    EXPECT_EQ(state.outputWindow.GetLength(), 1);
    EXPECT_EQ(state.inputWindow.scale, 1.0);
    EXPECT_EQ(state.weighting.count, 2);
    EXPECT_EQ(state.weighting.sections[0].designCount, 0u);
    EXPECT_EQ(state.windowLength, 0.4);
    EXPECT_TRUE(state.weightingEnabled);
    EXPECT_EQ(state.latency, 0);
    EXPECT_EQ(state.channelCount, 0);
    EXPECT_EQ(state.sampleRate, 0.0);
    EXPECT_EQ(state.inputDelays[0].GetLength(), 0);
}

TEST(GainCompensationTest, InitializeSizesWindowsAndHoldCounter) {
    State state;
    // Any value but 0 will do here; it makes the reset by AGCInitialize visible.
    state.previousGain = 0.7;
    state.AGCInitialize(44100.0, 2);
    // 0.4 s at 44100 Hz is 17640 samples, and the scale is one over that length.
    EXPECT_EQ(state.inputWindow.GetLength(), 17640);
    EXPECT_EQ(state.outputWindow.GetLength(), 17640);
    EXPECT_DOUBLE_EQ(state.inputWindow.scale, 1.0 / 17640.0);
    // The hold lasts two seconds: 2 * 44100 = 88200 samples.
    EXPECT_EQ(state.holdCounter, 88200);
    EXPECT_EQ(state.previousGain, 0.0);
    EXPECT_EQ(state.channelCount, 2);
    EXPECT_EQ(state.sampleRate, 44100.0);
    EXPECT_EQ(state.weighting.sections[0].designCount, 1u);

    state.windowLength = 3.0; // the batch measurement's window
    state.AGCInitialize(48000.0, 1);
    // 3 s at 48000 Hz is 144000 samples; a second set-up on the same state has to resize both
    // windows.
    EXPECT_EQ(state.inputWindow.GetLength(), 144000);
    EXPECT_EQ(state.outputWindow.GetLength(), 144000);

    // A rate of 0 or a non-finite one gives windows of 1 and no undefined
    // conversions; channel counts are limited to the capacity.
    state.windowLength = 0.4;
    // NaN fails every ordered comparison, so a limit that only asks whether the rate is too small
    // would let it through. The request for 99 channels must come down to 8.
    for (double rate : {0.0, -5.0, std::nan("")}) {
        state.AGCInitialize(rate, 99);
        EXPECT_EQ(state.inputWindow.GetLength(), 1);
        EXPECT_EQ(state.holdCounter, 1);
        EXPECT_EQ(state.channelCount, 8);
    }
    state.AGCInitialize(48000.0, -2);
    EXPECT_EQ(state.channelCount, 0);
}

// The conversion drops the fraction and keeps the result between 1 and 2147483647, with NaN going
// to 1. The value 2147483646.5 is exact in a double and must give 2147483646, so the upper limit
// may not set in early.
TEST(GainCompensationTest, LimitedSampleLength) {
    EXPECT_EQ(NuLimitedSampleLength(17640.9), 17640);
    EXPECT_EQ(NuLimitedSampleLength(0.0), 1);
    EXPECT_EQ(NuLimitedSampleLength(0.99), 1);
    EXPECT_EQ(NuLimitedSampleLength(-1e300), 1);
    EXPECT_EQ(NuLimitedSampleLength(std::nan("")), 1);
    EXPECT_EQ(NuLimitedSampleLength(-std::numeric_limits<double>::infinity()), 1);
    EXPECT_EQ(NuLimitedSampleLength(std::numeric_limits<double>::infinity()), 2147483647);
    EXPECT_EQ(NuLimitedSampleLength(1e12), 2147483647);
    EXPECT_EQ(NuLimitedSampleLength(2147483646.5), 2147483646);
}

TEST(GainCompensationTest, WeightingMagnitudesAt48kHz) {
    State state;
    state.DesignWeighting(48000.0);
    // The expected values belong to both sections together, so an error in either one, or a
    // section left out of the count, shifts them.
    EXPECT_NEAR(CascadeGainDB(state.weighting, 1000.0, 48000.0), 0.70, 0.01);
    EXPECT_NEAR(CascadeGainDB(state.weighting, 38.05, 48000.0), -5.98, 0.01);
    EXPECT_NEAR(CascadeGainDB(state.weighting, 10000.0, 48000.0), 4.04, 0.01);
    EXPECT_EQ(state.weighting.sections[0].type, kNuBiquadHighShelf);
    EXPECT_EQ(state.weighting.sections[1].type, kNuBiquadHighPass);
    EXPECT_EQ(state.weighting.sections[0].frequency, 1501.5);
    EXPECT_EQ(state.weighting.sections[1].q, 0.5);
    // Each design moves the version, so the channel states retune.
    state.DesignWeighting(44100.0);
    EXPECT_EQ(state.weighting.sections[0].designCount, 2u);
    EXPECT_EQ(state.weighting.sections[1].designCount, 2u);
}

// The tests on this fixture go through the sample loops, which have to give the same results under
// each flag setting that the instantiation at the end supplies.
class GainCompensationFlagTest : public NuSSEFlagTest {};

TEST_P(GainCompensationFlagTest, WeightingFiltersASine) {
    State state;
    state.AGCInitialize(48000.0, 1);
    const int32_t n = 48000;
    std::vector<float> x(n), y(n);
    for (int32_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(std::sin(2.0 * kPi * 10000.0 * i / 48000.0));
    State::AGCWeightChannels(state.weighting, state.inputStates[0], x.data(), y.data(), n);
    double in = 0.0, out = 0.0;
    // The first half is left out because the filters are still settling there. The second half
    // holds 24000 samples, exactly 5000 periods of the sine, so no partial period disturbs the
    // energies.
    for (int32_t i = n / 2; i < n; ++i) {
        in += static_cast<double>(x[i]) * x[i];
        out += static_cast<double>(y[i]) * y[i];
    }
    // Ten times the log of an energy ratio equals twenty times the log of the amplitude ratio, so
    // this is the same 4.04 dB that the coefficients give at 10 kHz.
    EXPECT_NEAR(10.0 * std::log10(out / in), 4.04, 0.02);
}

TEST_P(GainCompensationFlagTest, LongBlockReplacesTheRing) {
    State state;
    state.AGCInitialize(44100.0, 1);
    std::vector<float> x(20000);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<float>(i % 97) * 0.01f;
    State::AGCWindow& window = state.inputWindow;
    EXPECT_TRUE(State::AGCAccumulate(window, x.data(), 5)); // move the index first
    EXPECT_EQ(window.writeIndex, 5);
    // The window holds 17640 values, so the first 2360 of this block can never matter. The rest
    // fill the ring from its start, which is why the index goes back to 0 and the ring can be
    // compared as one run.
    EXPECT_TRUE(State::AGCAccumulate(window, x.data(), 20000));
    EXPECT_EQ(window.writeIndex, 0);
    EXPECT_EQ(std::memcmp(window.ring.GetData(), x.data() + 20000 - 17640, 17640 * sizeof(float)), 0);
    double direct = 0.0;
    for (int32_t i = 20000 - 17640; i < 20000; ++i)
        direct += x[i];
    // The tolerance is relative, as the order in which the loop adds the values may change the
    // rounding.
    EXPECT_NEAR(window.runningSum, direct, 1e-5 * direct);
}

TEST_P(GainCompensationFlagTest, ShortBlocksSlideThroughTheRing) {
    State state;
    state.windowLength = 1.0;
    state.AGCInitialize(5.0, 1); // a window of 5
    State::AGCWindow& window = state.inputWindow;
    const float a[] = {1, 2, 3};
    const float b[] = {4, 5, 6, 7};
    State::AGCAccumulate(window, a, 3);
    // The ring starts as zeros and now reads 1 2 3 0 0. The values are added as they come;
    // squaring is left to the caller.
    EXPECT_EQ(window.runningSum, 6.0);
    EXPECT_EQ(window.writeIndex, 3);
    State::AGCAccumulate(window, b, 4);
    // Ring now 6 7 3 4 5: the last five values.
    const float expected[] = {6, 7, 3, 4, 5};
    EXPECT_EQ(std::memcmp(window.ring.GetData(), expected, sizeof(expected)), 0);
    // 4 and 5 fill the last two places, then 6 and 7 wrap round and replace 1 and 2: 6 + 22 - 3 =
    // 25.
    EXPECT_EQ(window.runningSum, 25.0);
    EXPECT_EQ(window.writeIndex, 2);
    EXPECT_DOUBLE_EQ(window.GetMeanSquare(), 5.0);
    // Exactly the window length counts as a long block.
    State::AGCAccumulate(window, b, 0);
    // An empty block must not move the index or be taken for a full window.
    EXPECT_EQ(window.writeIndex, 2);
    const float five[] = {1, 1, 1, 1, 2};
    State::AGCAccumulate(window, five, 5);
    EXPECT_EQ(window.writeIndex, 0);
    EXPECT_EQ(window.runningSum, 6.0);
}

TEST_P(GainCompensationFlagTest, TenMinutesOfRandomBlocksKeepTheRunningSum) {
    State state;
    state.AGCInitialize(48000.0, 1);
    State::AGCWindow& window = state.inputWindow;
    const int32_t length = window.GetLength();
    std::mt19937 random(1234);
    std::uniform_int_distribution<int32_t> sizes(1, 4096);
    std::uniform_real_distribution<float> values(0.0f, 1.0f);
    std::vector<float> block(4096);
    std::vector<float> history; // the last `length` values
    // One block on top of a full history is the most it holds before trimming, so the vector never
    // has to grow again.
    history.reserve(static_cast<size_t>(length) + 4096);
    int64_t total = 0;
    // That is 28.8 million values. Blocks of at most 4096 stay below the window of 19200, so each
    // one takes the sliding path, where rounding errors of the running sum could pile up.
    while (total < 48000LL * 600) {
        const int32_t n = sizes(random);
        // Products of two values from 0 to 1 are never negative, like the squares that the window
        // normally receives.
        for (int32_t i = 0; i < n; ++i)
            block[i] = values(random) * values(random);
        State::AGCAccumulate(window, block.data(), n);
        history.insert(history.end(), block.begin(), block.begin() + n);
        if (history.size() > static_cast<size_t>(length))
            history.erase(history.begin(), history.end() - length);
        total += n;
    }
    double direct = 0.0;
    for (float v : history)
        direct += v;
    EXPECT_NEAR(window.GetMeanSquare(), direct / length, 1e-6 * direct / length);
}

// A set-up at another latency gives the lines that length; what they held
// plays as silence, as the processing beside them starts from silence.
TEST_P(GainCompensationFlagTest, ChangedLatencyResizesTheDelaysWhichStartFromSilence) {
    State state;
    state.latency = 4;
    state.AGCInitialize(44100.0, 2);
    EXPECT_EQ(state.inputDelays[0].GetLength(), 4);
    EXPECT_EQ(state.inputDelays[1].GetLength(), 4);
    EXPECT_EQ(state.inputDelays[2].GetLength(), 0); // beyond the channel count
    // These values fill the line of 4 completely, so anything kept across the next set-up would
    // show in the output.
    float x[] = {1, 2, 3, 4};
    state.inputDelays[0].Process(x, 4);

    state.latency = 7;
    state.AGCInitialize(44100.0, 2);
    ASSERT_EQ(state.inputDelays[0].GetLength(), 7);
    // With a delay of 7 the first seven outputs come from the line itself and the last two from
    // the leading zeros here, so all nine must be 0. The 5 and 6 stay in the line.
    float out[9] = {0, 0, 0, 0, 0, 0, 0, 5, 6};
    state.inputDelays[0].Process(out, 9);
    const float expected[] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < 9; ++i)
        EXPECT_EQ(out[i], expected[i]) << i;
    float later[7] = {};
    state.inputDelays[0].Process(later, 7);
    // The 5 went in as sample 7 and comes out as sample 14. Nine samples were already played, so
    // it appears here at 14 - 9 = 5, with the 6 right behind it.
    EXPECT_EQ(later[5], 5.0f);
    EXPECT_EQ(later[6], 6.0f);

    // A latency of 0 leaves the lines alone.
    state.latency = 0;
    state.AGCInitialize(44100.0, 2);
    EXPECT_EQ(state.inputDelays[0].GetLength(), 7);
}

TEST_P(GainCompensationFlagTest, InitializeFreesTheWeightingStatesOfAllChannels) {
    State state;
    state.AGCInitialize(48000.0, 8);
    std::vector<float> x(256, 0.25f), y(256);
    for (int32_t c = 0; c < 8; ++c) {
        State::AGCWeightChannels(state.weighting, state.inputStates[c], x.data(), y.data(), 256);
        State::AGCWeightChannels(state.weighting, state.outputStates[c], x.data(), y.data(), 256);
    }
    // Only two channels stay in use, but the states of all eight must go: one left behind would
    // carry the old signal into a later set-up with more channels.
    state.AGCInitialize(44100.0, 2);
    for (int32_t c = 0; c < 8; ++c) {
        for (int32_t s = 0; s < 2; ++s) {
            EXPECT_EQ(state.inputStates[c][s].doubleState, nullptr);
            EXPECT_EQ(state.outputStates[c][s].doubleState, nullptr);
        }
    }
    // With the weighting off, neither the design nor the states change.
    State::AGCWeightChannels(state.weighting, state.inputStates[0], x.data(), y.data(), 256);
    state.weightingEnabled = false;
    state.AGCInitialize(48000.0, 1);
    // The rate of the earlier design shows that the filters were not designed again for 48000 Hz.
    EXPECT_EQ(state.weighting.sections[0].sampleRate, 44100.0);
    EXPECT_NE(state.inputStates[0][0].doubleState, nullptr);
}

TEST_P(GainCompensationFlagTest, NonFiniteBlocksClearTheWindowAndRestartTheWeighting) {
    const int32_t n = 4800;
    std::vector<float> good(n), scratch;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> dist(-0.5f, 0.5f);
    for (float& v : good)
        v = dist(random);

    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        for (int32_t badLength : {100, 20000}) { // shorter and longer than the window
            State state;
            state.AGCInitialize(48000.0, 1);
            // Leaves real content in the window and the filters, so the clearing below has
            // something to remove.
            ASSERT_TRUE(Measure(state, good.data(), n, scratch));
            std::vector<float> poisoned(static_cast<size_t>(badLength), 0.1f);
            // The bad value sits at 50 or at 10000. The long block keeps its last 19200 values,
            // from 800 on, so the bad one lies inside the part that counts.
            poisoned[static_cast<size_t>(badLength) / 2] = bad;
            EXPECT_FALSE(Measure(state, poisoned.data(), badLength, scratch));
            EXPECT_EQ(state.inputWindow.runningSum, 0.0);
            EXPECT_EQ(state.inputWindow.writeIndex, 0);
            for (int32_t i = 0; i < state.inputWindow.GetLength(); ++i)
                ASSERT_EQ(state.inputWindow.ring[i], 0.0f);
            EXPECT_EQ(state.inputStates[0][0].doubleState, nullptr);
            EXPECT_EQ(state.inputStates[0][1].doubleState, nullptr);

            // The next finite blocks measure as on a fresh state.
            State fresh;
            fresh.AGCInitialize(48000.0, 1);
            for (int32_t block = 0; block < 3; ++block) {
                EXPECT_TRUE(Measure(state, good.data(), n, scratch));
                Measure(fresh, good.data(), n, scratch);
            }
            EXPECT_TRUE(std::isfinite(state.inputWindow.GetMeanSquare()));
            EXPECT_GT(state.inputWindow.GetMeanSquare(), 0.0);
            // Exact equality is right here: both states run the same operations on the same
            // samples, so any remnant of the bad block would show as a difference.
            EXPECT_EQ(state.inputWindow.runningSum, fresh.inputWindow.runningSum);
        }
    }
}

TEST_P(GainCompensationFlagTest, SteadyMeasurementAllocatesNothing) {
    State state;
    state.latency = 300;
    state.AGCInitialize(48000.0, 2);
    std::vector<float> x(1024, 0.1f), y(1024);
    // The filter states are made on first use, so each channel runs once on both sides before
    // counting starts. The delay lines get no such run, so their memory has to come from
    // AGCInitialize.
    for (int32_t c = 0; c < 2; ++c) {
        State::AGCWeightChannels(state.weighting, state.inputStates[c], x.data(), y.data(), 512);
        State::AGCWeightChannels(state.weighting, state.outputStates[c], x.data(), y.data(), 512);
    }
    NuAllocationCounter counter;
    for (int32_t block = 0; block < 100; ++block) {
        // The sizes cycle through 256, 512 and 768, which lie on both sides of the delay of 300
        // and go beyond the 512 used in the warm-up.
        const int32_t n = 256 + (block % 3) * 256;
        for (int32_t c = 0; c < 2; ++c) {
            state.inputDelays[c].Process(x.data(), y.data(), n);
            // Input and output are the same buffer here, so the weighting must also work in place.
            State::AGCWeightChannels(state.weighting, state.inputStates[c], y.data(), y.data(), n);
            State::AGCAccumulate(state.inputWindow, y.data(), n);
            State::AGCWeightChannels(state.weighting, state.outputStates[c], x.data(), y.data(), n);
            State::AGCAccumulate(state.outputWindow, y.data(), n);
        }
    }
    EXPECT_EQ(counter.GetCount(), 0);
}

NU_INSTANTIATE_SSE_FLAG_TEST(GainCompensationFlagTest);

}  // namespace
