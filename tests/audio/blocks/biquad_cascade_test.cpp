/*
 * Runs blocks of floats through NuBiquadCascade and checks the result against a double-precision
 * model and against other runs of the cascade. The coefficients live in the cascade's sections,
 * while the filter memory lives in an array of NuBiquadSectionState that the caller passes to
 * Process, so one cascade can serve several channels. The tests follow that memory through
 * redesigns, releases, non-finite input and steady use. Most of them start from the mixed design
 * of EqualizerLikeCascade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "audio/biquad_cascade.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Double-precision transposed direct form II of the same sections, with the
// samples held as floats between sections and the float 1e-15 added after
// each, as the cascade does. Keeps its memory across calls and redesigns.
struct ReferenceCascade {
    // Indexed by section, so count must not exceed 10.
    double d1[10] = {};
    double d2[10] = {};

    void Process(const NuBiquadSection* sections, int32_t count, const float* input, float* output, int32_t n) {
        // The copy serves as the buffer between sections and lets input and output be the same
        // memory.
        std::vector<float> x(input, input + n);
        for (int32_t s = 0; s < count; ++s) {
            const NuBiquadSection& r = sections[s];
            for (int32_t i = 0; i < n; ++i) {
                const double in = x[i];
                // The order matters: y needs the old d1, the new d1 needs the old d2, and d2 is
                // overwritten last. The feedback terms m1 and m2 are added, so they hold the
                // negated denominator coefficients.
                const double y = r.b0 * in + d1[s];
                d1[s] = r.b1 * in + r.m1 * y + d2[s];
                d2[s] = r.b2 * in + r.m2 * y;
                // The feedback above uses the unrounded y; just the sample handed to the next
                // section is rounded. The offset shows near zero alone: at 0.5 the float spacing
                // is about 6e-8, and 1e-15 is lost in it.
                x[i] = static_cast<float>(y) + 1e-15f;
            }
        }
        std::memcpy(output, x.data(), sizeof(float) * static_cast<size_t>(n));
    }
};

std::vector<float> Noise(int32_t n, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> x(static_cast<size_t>(n));
    for (float& v : x)
        v = dist(random);
    return x;
}

// Largest difference in units of the float spacing at the signal's peak.
double MaxDifferenceInUlps(const std::vector<float>& a, const std::vector<float>& b) {
    float peak = 0.0f;
    for (float v : b)
        peak = std::max(peak, std::fabs(v));
    // The second argument lies above the peak even when the peak is 0, so this steps upwards to
    // the next float. For a peak of 1.0 the unit is 2^-23, about 1.2e-7.
    const double ulp = std::nextafter(peak, 2.0f * peak + 1.0f) - peak;
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::fabs(static_cast<double>(a[i]) - b[i]) / ulp);
    return worst;
}

// Mixes first- and second-order types with boosts and cuts over ten sections. It is returned by
// value, so a test can retune its own cascade or lower its count.
NuBiquadCascade<10> EqualizerLikeCascade() {
    NuBiquadCascade<10> cascade;
    cascade.sections[0].Design(kNuBiquadPeak, 6.0, 1000.0, 48000.0, 1.0);
    cascade.sections[1].Design(kNuBiquadLowShelf, -4.0, 200.0, 48000.0, 0.7);
    cascade.sections[2].Design(kNuBiquadHighShelf, 3.0, 6000.0, 48000.0, 0.7);
    cascade.sections[3].Design(kNuBiquadHighPass, 0.0, 40.0, 48000.0, 0.7);
    cascade.sections[4].Design(kNuBiquadNotch, 0.0, 3000.0, 48000.0, 4.0);
    cascade.sections[5].Design(kNuBiquadLowPass1, 0.0, 15000.0, 48000.0, 0.7);
    cascade.sections[6].Design(kNuBiquadBandPass, 0.0, 2000.0, 48000.0, 0.5);
    cascade.sections[7].Design(kNuBiquadAllPass, 0.0, 500.0, 48000.0, 0.9);
    cascade.sections[8].Design(kNuBiquadHighPass1, 0.0, 30.0, 48000.0, 0.7);
    cascade.sections[9].Design(kNuBiquadPeak, -8.0, 9000.0, 48000.0, 3.0);
    cascade.count = 10;
    return cascade;
}

class BiquadCascadeTest : public NuSSEFlagTest {};

TEST_P(BiquadCascadeTest, MatchesADoublePrecisionReference) {
    NuBiquadCascade<10> designs[2] = {EqualizerLikeCascade(), {}};
    NuBiquadSection::DesignLowPassCascade(designs[1], 20000.0, 176400.0, 10);
    for (const NuBiquadCascade<10>& cascade : designs) {
        // New states and a new reference for each design; within a design both carry their memory
        // from block to block, so an error in one block also shows in the next.
        NuBiquadSectionState states[10];
        ReferenceCascade reference;
        // Blocks of varied length, so the primitives take both their
        // per-sample and block paths.
        for (int32_t n : {1, 3, 17, 64, 1000, 4096, 5}) {
            const std::vector<float> x = Noise(n, static_cast<uint32_t>(n));
            std::vector<float> y(x.size()), expected(x.size());
            cascade.Process(states, x.data(), y.data(), n);
            reference.Process(cascade.sections, cascade.count, x.data(), expected.data(), n);
            EXPECT_LE(MaxDifferenceInUlps(y, expected), 4.0) << "block of " << n;
        }
    }
}

TEST_P(BiquadCascadeTest, RedesignTakesEffectAtTheNextBlockWithItsMemory) {
    NuBiquadCascade<10> cascade = EqualizerLikeCascade();
    // Runs the first three sections. Sections 0 and 2 are redesigned below and section 1 is not,
    // so both cases meet in one block.
    cascade.count = 3;
    NuBiquadSectionState states[10];
    ReferenceCascade reference;
    const std::vector<float> x = Noise(3000, 11);
    std::vector<float> y(1000), expected(1000);

    cascade.Process(states, x.data(), y.data(), 1000);
    reference.Process(cascade.sections, 3, x.data(), expected.data(), 1000);
    EXPECT_LE(MaxDifferenceInUlps(y, expected), 4.0);

    cascade.sections[0].Design(kNuBiquadPeak, -12.0, 800.0, 48000.0, 2.0);
    cascade.sections[2].Design(kNuBiquadLowPass, 0.0, 5000.0, 48000.0, 0.7);
    cascade.Process(states, x.data() + 1000, y.data(), 1000);
    // The reference reads the new coefficients with its old d1 and d2, which is the behaviour
    // expected of the cascade.
    reference.Process(cascade.sections, 3, x.data() + 1000, expected.data(), 1000);
    EXPECT_LE(MaxDifferenceInUlps(y, expected), 4.0);

    // A reference that starts from silence at the change differs at the
    // start of the block: the memory was carried over.
    ReferenceCascade fresh;
    std::vector<float> restarted(1000);
    fresh.Process(cascade.sections, 3, x.data() + 1000, restarted.data(), 1000);
    EXPECT_GT(std::fabs(restarted[0] - y[0]) + std::fabs(restarted[1] - y[1]), 1e-4);
}

TEST_P(BiquadCascadeTest, AFreedStateRestartsFromSilence) {
    NuBiquadCascade<10> cascade = EqualizerLikeCascade();
    NuBiquadSectionState states[10];
    const std::vector<float> x = Noise(2048, 5);
    std::vector<float> y(1024);
    cascade.Process(states, x.data(), y.data(), 1024);
    // Drops the filter memory of all ten sections; the next Process has to create it again.
    NuReleaseSectionStates(states, 10);
    for (const NuBiquadSectionState& state : states)
        EXPECT_EQ(state.doubleState, nullptr);
    cascade.Process(states, x.data() + 1024, y.data(), 1024);

    NuBiquadSectionState freshStates[10];
    std::vector<float> expected(1024);
    cascade.Process(freshStates, x.data() + 1024, expected.data(), 1024);
    // Both runs start from silence with the same input, so they must agree bit for bit, without a
    // tolerance.
    EXPECT_EQ(std::memcmp(y.data(), expected.data(), sizeof(float) * 1024), 0);
}

TEST_P(BiquadCascadeTest, CountZeroLeavesTheOutputUntouched) {
    NuBiquadCascade<10> cascade = EqualizerLikeCascade();
    NuBiquadSectionState states[10];
    const std::vector<float> x = Noise(256, 3);
    // 42 marks samples that were not written. With nothing to run, Process does not even copy the
    // input to the output.
    std::vector<float> y(256, 42.0f);
    for (int32_t count : {0, -3}) {
        cascade.count = count;
        cascade.Process(states, x.data(), y.data(), 256);
        for (float v : y)
            ASSERT_EQ(v, 42.0f);
    }
    for (const NuBiquadSectionState& state : states)
        EXPECT_EQ(state.doubleState, nullptr);
    // A count above the capacity runs the capacity.
    cascade.count = 25;
    cascade.Process(states, x.data(), y.data(), 256);
    // States 0 to 9 match the capacity of ten; the last one having memory shows that the whole
    // capacity was run.
    EXPECT_NE(states[9].doubleState, nullptr);
}

TEST_P(BiquadCascadeTest, AllPassKeepsTheAmplitudeOfASine) {
    NuBiquadCascade<2> cascade;
    cascade.sections[0].Design(kNuBiquadAllPass, 0.0, 1000.0, 48000.0, 0.7);
    cascade.sections[1].Design(kNuBiquadAllPass1, 0.0, 3000.0, 48000.0, 0.7);
    NuBiquadSectionState states[2];
    const int32_t n = 48000;
    std::vector<float> x(n), y(n);
    for (int32_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(0.5 * std::sin(2.0 * kPi * 1200.0 * i / 48000.0));
    cascade.Process(states, x.data(), y.data(), n);
    float peak = 0.0f;
    // Skips the first half second, in which the filters settle from silence.
    for (int32_t i = n / 2; i < n; ++i)
        peak = std::max(peak, std::fabs(y[i]));
    EXPECT_NEAR(peak, 0.5f, 0.5e-3);
}

TEST_P(BiquadCascadeTest, InPlaceEqualsSeparateBuffers) {
    NuBiquadCascade<10> cascade = EqualizerLikeCascade();
    NuBiquadSectionState a[10], b[10];
    std::vector<float> x = Noise(777, 9);
    std::vector<float> y(x.size());
    cascade.Process(a, x.data(), y.data(), 777);
    // Writes over x, so it has to come after the run that reads x into y. Separate new states
    // leave the buffers as the one difference between the runs.
    cascade.Process(b, x.data(), x.data(), 777);
    EXPECT_EQ(std::memcmp(x.data(), y.data(), sizeof(float) * 777), 0);
}

TEST_P(BiquadCascadeTest, NonFiniteSamplesPoisonOnlyUntilTheStatesAreFreed) {
    NuBiquadCascade<10> cascade = EqualizerLikeCascade();
    NuBiquadSectionState states[10];
    for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        std::vector<float> x = Noise(512, 1);
        // The bad sample enters the feedback memory, from which it returns in every later output,
        // so the last sample of the block is no longer finite either.
        x[100] = bad;
        std::vector<float> y(512);
        cascade.Process(states, x.data(), y.data(), 512);
        EXPECT_FALSE(std::isfinite(y[511]));
        // These first 100 samples lie before the bad one and are finite themselves; what spoils
        // the output is the memory of the previous block.
        cascade.Process(states, x.data(), y.data(), 100); // stays non-finite
        EXPECT_FALSE(std::isfinite(y[0]));
        NuReleaseSectionStates(states, 10);
        cascade.Process(states, x.data(), y.data(), 100);
        for (int32_t i = 0; i < 100; ++i)
            ASSERT_TRUE(std::isfinite(y[i]));
    }
}

TEST_P(BiquadCascadeTest, SteadyProcessingAllocatesNothing) {
    NuBiquadCascade<10> cascade = EqualizerLikeCascade();
    NuBiquadSectionState states[2][10];
    std::vector<float> x = Noise(4096, 2), y(4096);
    // The first block creates the section states on the heap, for both channels, before counting
    // starts.
    for (auto& channel : states)
        cascade.Process(channel, x.data(), y.data(), 512);
    NuAllocationCounter counter;
    // Block lengths rise from 64 to 64 + 49 * 71 = 3543, within the 4096 samples of the buffers.
    // The redesign halfway through must not allocate either.
    for (int32_t block = 0; block < 50; ++block) {
        if (block == 25)
            cascade.sections[3].Design(kNuBiquadHighPass, 0.0, 80.0, 48000.0, 0.7); // retune in place
        for (auto& channel : states)
            cascade.Process(channel, x.data(), y.data(), 64 + block * 71);
    }
    EXPECT_EQ(counter.GetCount(), 0);
}

NU_INSTANTIATE_SSE_FLAG_TEST(BiquadCascadeTest);

}  // namespace
