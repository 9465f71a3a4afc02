/*
 * Pins the values of shared audio constants and a colour table, and the arithmetic of two random
 * sources. Both sources step by multiplying by 214013 and adding 2531011, one modulo 32 bits and
 * one modulo 64. Their state is shared between calls, so the tests set it before drawing a number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "core/date_time.h"
#include "core/global_objects.h"

TEST(GlobalObjectsTest, FrequencyAxisAndPitchHoldTheirValues) {
    // EXPECT_EQ compares doubles exactly, so a change in the last bit fails here.
    EXPECT_EQ(kNuLowestFrequencyLog, 1.3010299956639813);
    EXPECT_EQ(kNuHighestFrequencyLog, 4.301029995663981);
    EXPECT_EQ(kNuMiddleFrequency, 632.4555320336759);
    EXPECT_EQ(kNuReferencePitch, 523.2511306011972);
    // The same numbers as their definitions compute them.
    EXPECT_EQ(kNuLowestFrequencyLog, std::log10(20.0));
    EXPECT_EQ(kNuHighestFrequencyLog, std::log10(20000.0));
    // Averaging the logarithms gives the geometric mean: the square root of 20 * 20000 is about
    // 632.46.
    EXPECT_EQ(kNuMiddleFrequency, std::pow(10.0, (std::log10(20.0) + std::log10(20000.0)) / 2));
    EXPECT_EQ(kNuReferencePitch, 440.0 * std::pow(2.0, 0.25));
}

TEST(GlobalObjectsTest, BandColorTableHasTenEntries) {
    struct Rgba {
        int red, green, blue, alpha;
    };
    const Rgba expected[] = {
        {120, 73, 73, 255}, {60, 54, 36, 255},  {97, 120, 73, 255}, {36, 60, 42, 255}, {73, 120, 120, 255},
        {36, 43, 60, 255},  {95, 73, 120, 255}, {60, 36, 55, 255},  {120, 73, 73, 255}, {60, 54, 36, 255},
    };
    // An ASSERT, because a larger count would make the loop read past the ten expected rows.
    ASSERT_EQ(kNuBandColorCount, 10);
    for (int i = 0; i < kNuBandColorCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(kNuBandColors[i].red, expected[i].red);
        EXPECT_EQ(kNuBandColors[i].green, expected[i].green);
        EXPECT_EQ(kNuBandColors[i].blue, expected[i].blue);
        EXPECT_EQ(kNuBandColors[i].alpha, expected[i].alpha);
    }
}

TEST(GlobalObjectsTest, SharedRandomStateStepsModulo32Bits) {
    NuSetRandomState(0);
    EXPECT_EQ(NuRandomNextState(), 2531011u);
    // 2531011 * 214013 + 2531011 = 541671788154 -> low 32 bits.
    EXPECT_EQ(NuRandomNextState(), static_cast<uint32_t>(541671788154ull));
    NuSetRandomState(0xFFFFFFFFu);
    // Unsigned arithmetic wraps: 0xFFFFFFFF acts as -1, so next is 2531011 - 214013 = 2316998, and
    // its upper half gives 35.
    const uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(NuRandom(), static_cast<int32_t>((next >> 16) & 0x7FFF));
    // The first state is 2531011, and 2531011 >> 16 is 38.
    NuSetRandomState(0);
    // The first numbers of this generator from state 0.
    EXPECT_EQ(NuRandom(), 38);
    EXPECT_EQ(NuRandom(), 7719);
    EXPECT_EQ(NuRandom(), 21238);
}

TEST(GlobalObjectsTest, RandomSeedStepsModulo64BitsAndComesFromTheTime) {
    NuSetRandomSeed(0xFFFFFFFFFFFFFFFFull);
    EXPECT_EQ(NuTakeRandomSeed(), 0xFFFFFFFFFFFFFFFFull * 214013u + 2531011u);
    NuSetRandomSeed(1);
    EXPECT_EQ(NuTakeRandomSeed(), 214013u + 2531011u);

    // 2024-03-05 07:08:09.250: day number 738949 (days since 0001-01-01).
    const NuDateTime time(2024, 3, 5, 7, 8, 9, 250000);
    ASSERT_EQ(time.GetDayNumber(), 738949);
    const uint64_t t = (738949ull * 86400 + (7 * 60 + 8) * 60 + 9) * 1000000 + 250 * 1000;
    EXPECT_EQ(NuRandomSeedFromTime(time), (t + 1) * (t * 2882400018ull));

    const NuDateTime epoch(1, 1, 1);
    // At the epoch t is 0, so the product (0 + 1) * 0 is 0.
    EXPECT_EQ(NuRandomSeedFromTime(epoch), 0u);
}
