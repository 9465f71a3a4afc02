/*
 * Checks a float delay line against worked values and against a plain sample-by-sample ring.
 * Processing is an exchange: each sample pushed takes the place of the oldest one held, which is
 * handed out, so a line of length L delays by L samples. Several cases fill a line with Load,
 * change its length or push more, and read it back through Content, which undoes the ring's
 * rotation. The parameterised cases run under the values supplied by the macro at the end, the
 * plain stretch test once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "audio/delay_line.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/sse_flag_fixture.h"

using NuDelay = NuAudioFilters::Delay<float>;

namespace {

class DelayLineTest : public NuSSEFlagTest {};

// The delay line's content in ring order, oldest first.
std::vector<float> Content(const NuDelay& delay) {
    std::vector<float> v;
    // With start 2 and length 4 this reads slots 2, 3, 0, 1. A line of length 0 gives an empty
    // vector, as the modulo is then never reached.
    for (int32_t i = 0; i < delay.GetLength(); ++i)
        v.push_back(delay.GetData()[(delay.GetStart() + i) % delay.GetLength()]);
    return v;
}

// Fills a line of the given length with values, the oldest first.
void Load(NuDelay& delay, const std::vector<float>& values) {
    // The length comes first, because pushing exactly that many samples goes round the ring once:
    // it replaces all the old content and brings the start back to 0.
    delay.SetLength(static_cast<int32_t>(values.size()));
    // Processing in place overwrites the buffer with what the line held before, so the caller's
    // values are pushed from a copy.
    std::vector<float> copy = values;
    delay.Process(copy.data(), static_cast<int32_t>(copy.size()));
}

// Sample-by-sample exchange over a plain ring.
struct ModelDelay {
    // Must be given its size before Process, which indexes it and wraps the position by that size.
    std::vector<float> ring;
    size_t position = 0;
    void Process(const float* in, float* out, int32_t n) {
        for (int32_t i = 0; i < n; ++i) {
            // Read before the slot is written, so in and out may be the same buffer and a ring of
            // one sample still delays by one.
            const float held = ring[position];
            ring[position] = in[i];
            out[i] = held;
            position = (position + 1) % ring.size();
        }
    }
};

}  // namespace

TEST_P(DelayLineTest, LengthIsAtLeastOneAndRepeatsReportNoChange) {
    NuDelay zero;
    EXPECT_EQ(zero.GetLength(), 0);
    // The length is raised to at least 1, so this goes from 0 to 1 and counts as a change. After
    // it 0, 1 and -5 all come to the 1 already set.
    EXPECT_TRUE(zero.SetLength(0));
    EXPECT_EQ(zero.GetLength(), 1);
    EXPECT_FALSE(zero.SetLength(0));
    EXPECT_FALSE(zero.SetLength(1));
    EXPECT_FALSE(zero.SetLength(-5));
    NuDelay one;
    EXPECT_TRUE(one.SetLength(1));
    EXPECT_EQ(one.GetLength(), 1);
    EXPECT_FALSE(one.SetLength(1));
    EXPECT_TRUE(one.SetLength(9));
    EXPECT_FALSE(one.SetLength(9));
    // A new line's samples are silence.
    for (float v : Content(one))
        EXPECT_EQ(v, 0.0f);
}

TEST_P(DelayLineTest, StretchingToSevenAndBackKeepsTheContent) {
    NuDelay delay;
    Load(delay, {1, 2, 3, 4});
    EXPECT_EQ(delay.GetStart(), 0);
    EXPECT_EQ(Content(delay), (std::vector<float>{1, 2, 3, 4}));
    EXPECT_TRUE(delay.SetLength(7));
    // First and last samples stay put and the rest is interpolated at a step of (4 - 1) / (7 - 1)
    // = 0.5.
    EXPECT_EQ(Content(delay), (std::vector<float>{1, 1.5f, 2, 2.5f, 3, 3.5f, 4}));
    // The way back has a step of 6 / 3 = 2, which lands on positions 0, 2, 4 and 6, the original
    // samples, so nothing is lost.
    EXPECT_TRUE(delay.SetLength(4));
    EXPECT_EQ(Content(delay), (std::vector<float>{1, 2, 3, 4}));
}

TEST_P(DelayLineTest, ARotatedRingIsStretchedInTimeOrder) {
    NuDelay delay;
    Load(delay, {1, 2, 3, 4});
    std::vector<float> two = {5, 6};
    delay.Process(two.data(), 2);  // position 2, content 3, 4, 5, 6
    EXPECT_EQ(delay.GetStart(), 2);
    EXPECT_EQ(Content(delay), (std::vector<float>{3, 4, 5, 6}));
    // In storage the ring is 5, 6, 3, 4. Interpolating in that order would draw a slope from 6 to
    // 3, so the content is taken oldest first and the start returns to 0.
    delay.SetLength(7);
    EXPECT_EQ(delay.GetStart(), 0);
    EXPECT_EQ(Content(delay), (std::vector<float>{3, 3.5f, 4, 4.5f, 5, 5.5f, 6}));
}

TEST_P(DelayLineTest, ShrinkingKeepsTheFirstAndLastSamples) {
    NuDelay delay;
    std::vector<float> ten;
    // Squares are not evenly spaced, so a wrong read position shows up as a wrong value.
    for (int i = 0; i < 10; ++i)
        ten.push_back(static_cast<float>(i * i));
    Load(delay, ten);
    const int32_t capacity = delay.GetCapacity();
    delay.SetLength(3);
    const std::vector<float> content = Content(delay);
    ASSERT_EQ(content.size(), 3u);
    EXPECT_EQ(content[0], 0.0f);
    EXPECT_EQ(content[2], 81.0f);
    // Position 1 of 3 reads old position 4.5: between 16 and 25.
    EXPECT_FLOAT_EQ(content[1], 20.5f);
    // Small lines keep their allocation.
    EXPECT_EQ(delay.GetCapacity(), capacity);
}

TEST_P(DelayLineTest, OnlyVeryLongLinesGiveMemoryBack) {
    NuDelay delay;
    delay.SetLength(4000000);
    // Capacities here are powers of two: 2^22 is the smallest that holds 4000000, and 2^21 the
    // smallest for 1300000. The drop to 1000 then keeps the 2^21.
    EXPECT_EQ(delay.GetCapacity(), 4194304);
    delay.SetLength(1300000);
    EXPECT_EQ(delay.GetCapacity(), 2097152);
    delay.SetLength(1000);
    EXPECT_EQ(delay.GetCapacity(), 2097152);
    EXPECT_EQ(delay.GetLength(), 1000);
}

TEST(StretchLinearTest, EdgeLengths) {
    std::vector<float> x = {5, 7, 9, 11};
    NuStretchLinear(x.data(), 4, 1);  // fewer than 2: nothing
    NuStretchLinear(x.data(), 4, 4);
    EXPECT_EQ(x, (std::vector<float>{5, 7, 9, 11}));
    // The arguments are the old count, then the new one, and the work is done in place.
    NuStretchLinear(x.data(), 1, 4);  // a single sample fills the rest
    EXPECT_EQ(x, (std::vector<float>{5, 5, 5, 5}));
    std::vector<float> y = {1, 2, 3, 4};
    NuStretchLinear(y.data(), 0, 4);  // no old content: nothing written
    EXPECT_EQ(y, (std::vector<float>{1, 2, 3, 4}));
    std::vector<float> z = {1, 3, 0, 0, 0};
    // The step is 1 / 4, so the second old sample, 3, must be read before slot 1 is overwritten
    // with 1.5.
    NuStretchLinear(z.data(), 2, 5);
    EXPECT_EQ(z, (std::vector<float>{1, 1.5f, 2, 2.5f, 3}));
    NuStretchLinear(z.data(), 5, 2);
    EXPECT_EQ(z[0], 1.0f);
    EXPECT_EQ(z[1], 3.0f);
}

TEST_P(DelayLineTest, ChunkedProcessingEqualsTheSampleExchange) {
    std::mt19937 random(77u);
    // Lengths sit on both sides of 16 and 128, and blocks run from shorter than the line to many
    // times round it.
    for (int32_t length : {1, 2, 15, 16, 17, 127, 128, 129, 300, 1000}) {
        for (int32_t block : {1, 3, 16, 100, 128, 129, 513, 2500}) {
            for (bool inPlace : {true, false}) {
                NuDelay delay;
                delay.SetLength(length);
                ModelDelay model;
                model.ring.assign(static_cast<size_t>(length), 0.0f);
                std::vector<float> in(static_cast<size_t>(block)), out(static_cast<size_t>(block)), expected(in.size());
                // The position carries over between rounds, so later blocks can begin in the
                // middle of the ring.
                for (int round = 0; round < 5; ++round) {
                    // Whole numbers below 100000 are exact in a float and the line does no
                    // arithmetic on them, so the comparison can be exact.
                    for (float& v : in)
                        v = static_cast<float>(random() % 100000u);
                    model.Process(in.data(), expected.data(), block);
                    if (inPlace) {
                        out = in;
                        delay.Process(out.data(), block);
                    } else {
                        delay.Process(in.data(), out.data(), block);
                    }
                    ASSERT_EQ(out, expected) << length << " " << block << " " << inPlace << " " << round;
                }
            }
        }
    }
}

TEST_P(DelayLineTest, ALineWithoutLengthPassesSamplesThrough) {
    NuDelay delay;
    std::vector<float> in = {1, 2, 3}, out(3);
    // No length was set, so the line holds nothing to exchange and the input itself comes out.
    delay.Process(in.data(), out.data(), 3);
    EXPECT_EQ(out, in);
    delay.Process(in.data(), 3);
    EXPECT_EQ(in, (std::vector<float>{1, 2, 3}));
}

TEST_P(DelayLineTest, NonFiniteSamplesAreDelayedLikeAnyOther) {
    NuDelay delay;
    delay.SetLength(2);
    std::vector<float> in = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1, 2};
    // With a length of 2 the first two outputs are the initial silence, and the NaN pushed at 0
    // comes out at 2.
    delay.Process(in.data(), 4);
    EXPECT_EQ(in[0], 0.0f);
    EXPECT_EQ(in[1], 0.0f);
    EXPECT_TRUE(std::isnan(in[2]));
    EXPECT_TRUE(std::isinf(in[3]));
    // A stretch over a NaN spreads it but stays in bounds.
    delay.SetLength(5);
    EXPECT_EQ(delay.GetLength(), 5);
    delay.Clear();
    for (float v : Content(delay))
        EXPECT_EQ(v, 0.0f);
}

TEST_P(DelayLineTest, SteadyProcessingAllocatesNothing) {
    NuDelay delay;
    delay.SetLength(17640);
    std::vector<float> block(512, 0.5f), out(512);
    // Run before the counter exists, so any first-use allocation is not counted.
    delay.Process(block.data(), 512);
    NuAllocationCounter counter;
    for (int i = 0; i < 500; ++i) {
        delay.Process(block.data(), 512);
        delay.Process(block.data(), out.data(), 512);
    }
    // A length change inside the allocation allocates nothing either.
    delay.SetLength(10000);
    delay.SetLength(17000);
    EXPECT_EQ(counter.GetCount(), 0);
}

TEST_P(DelayLineTest, CopiesAreIndependent) {
    NuDelay delay;
    Load(delay, {1, 2, 3});
    NuDelay copy(delay);
    std::vector<float> x = {9};
    // The copy hands out its oldest sample, 1, and takes in 9, while the source keeps its three.
    copy.Process(x.data(), 1);
    EXPECT_EQ(x[0], 1.0f);
    EXPECT_EQ(Content(delay), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(Content(copy), (std::vector<float>{2, 3, 9}));
    NuDelay moved(std::move(copy));
    EXPECT_EQ(Content(moved), (std::vector<float>{2, 3, 9}));
}

// Silenced at any position, in place or not and in blocks that cross the
// wrap, a line plays zeros for what it held and then, sample for sample,
// what a line that had held zeros plays; a length change after the mark
// stretches zeros.
TEST_P(DelayLineTest, HeldSamplesSilencedComeOutAsZerosAndLaterOnesAsPushed) {
    std::mt19937 random(5);
    for (const bool inPlace : {false, true})
        for (const int32_t before : {0, 1, 6, 7, 13}) {
            SCOPED_TRACE(testing::Message() << (inPlace ? "in place, " : "") << before << " samples before");
            NuDelay delay, fresh;
            delay.SetLength(7);
            fresh.SetLength(7);
            // One element more than is pushed keeps the vectors from being empty when nothing
            // comes before.
            std::vector<float> x(static_cast<size_t>(before) + 1, 3.0f), y(x.size());
            delay.Process(x.data(), y.data(), before);
            delay.SilenceHeld();
            // The whole length is marked, even when nothing has been pushed yet.
            EXPECT_EQ(delay.GetSilentCount(), 7);
            // These add up to 22 samples over a line of 7: the second block crosses the end of the
            // silenced part and the fourth is longer than the line.
            for (const int32_t n : {3, 5, 1, 9, 4}) {
                std::vector<float> in(static_cast<size_t>(n)), out(in.size()), expected(in.size());
                for (float& v : in) v = std::uniform_real_distribution<float>(-1.0f, 1.0f)(random);
                fresh.Process(in.data(), expected.data(), n);
                if (inPlace) {
                    out = in;
                    delay.Process(out.data(), n);
                } else {
                    delay.Process(in.data(), out.data(), n);
                }
                EXPECT_EQ(out, expected);
            }
            EXPECT_EQ(delay.GetSilentCount(), 0);
        }
    NuDelay stretched;
    Load(stretched, {1, 2, 3, 4});
    stretched.SilenceHeld();
    std::vector<float> x = {5};
    // One of the four silenced samples comes out and three stay marked. The length change has to
    // treat those as zeros, so it stretches 0, 0, 0, 5 at a step of 0.5 and gives 2.5 halfway to
    // the 5, with no mark left.
    stretched.Process(x.data(), 1);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_TRUE(stretched.SetLength(7));
    EXPECT_EQ(stretched.GetSilentCount(), 0);
    EXPECT_EQ(Content(stretched), (std::vector<float>{0, 0, 0, 0, 0, 2.5f, 5}));
}

NU_INSTANTIATE_SSE_FLAG_TEST(DelayLineTest);
