/*
 * Checks the harmonics randomisation against fixed results, and checks how many random draws it
 * uses. The tests set the shared random state, call Randomize, and then read one more state to see
 * how far the sequence has moved. An amount of 1 is a full randomisation, smaller finite amounts
 * are variations of the present values, and a null or non-finite amount does nothing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/signal_generator.h"
#include "core/global_objects.h"

namespace {

std::vector<float> Magnitudes(const NuSignalGenerator& g) {
    return std::vector<float>(g.Harmonics.Magnitudes, g.Harmonics.Magnitudes + NuSignalGeneratorHarmonics::kMaxCount);
}

TEST(Randomize, FullRandomisationMatchesItsGolden) {
    NuSignalGenerator g;
    // State and seed are both fixed so that the golden values below repeat from run to run.
    NuSetRandomState(12345);
    NuSetRandomSeed(777);
    const double amount = 1.0;
    g.Randomize(&amount);
    const NuSignalGeneratorHarmonics& h = g.Harmonics;
    EXPECT_DOUBLE_EQ(h.Harmonicity, -0.03781004813818034);
    EXPECT_DOUBLE_EQ(h.Slope, -0.31588524443981636);
    EXPECT_DOUBLE_EQ(h.Fullness, 0.7872249519333476);
    EXPECT_DOUBLE_EQ(h.FundamentalMinimum, 0.8217189435302303);
    EXPECT_EQ(h.Seed, 168819112u);
    EXPECT_DOUBLE_EQ(h.Sharpen, 0.4285714285714286);
    EXPECT_DOUBLE_EQ(h.Noise, 0.0);
    EXPECT_DOUBLE_EQ(h.Clean, 0.8872341074861904);
    EXPECT_DOUBLE_EQ(h.Compress, 0.0);
    EXPECT_DOUBLE_EQ(h.Harmonize, 0.45167394024475843);
    EXPECT_DOUBLE_EQ(h.SampleRatio, 0.0);
    // 3487248036 is the state Randomize has to leave behind. An added or dropped draw fails here
    // even if the fields still match.
    EXPECT_EQ(NuRandomNextState(), 3487248036u * 214013u + 2531011u);
}

TEST(Randomize, AmountZeroOnlyAdvancesTheStateByTenDraws) {
    NuSignalGenerator g;
    NuSignalGeneratorHarmonics& h = g.Harmonics;
    // Values away from zero, so a variation that overwrote them instead of adding nothing would
    // show.
    h.Harmonicity = 0.3;
    h.Sharpen = -0.2;
    h.Noise = 0.4;
    const uint64_t seed = h.Seed;
    const std::vector<double> before = {h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, h.Sharpen,
                                        h.Noise,       h.Clean, h.Compress, h.Harmonize,          h.SampleRatio};
    const std::vector<float> magnitudes = Magnitudes(g);
    NuSetRandomState(4242);
    uint32_t expected = 4242;
    // Ten steps give the state expected after Randomize. The last check adds an eleventh, because
    // NuRandomNextState advances the state before returning it.
    for (int32_t i = 0; i < 10; ++i)
        expected = expected * 214013u + 2531011u;
    const double amount = 0.0;
    g.Randomize(&amount);
    const std::vector<double> after = {h.Harmonicity, h.Slope, h.Fullness, h.FundamentalMinimum, h.Sharpen,
                                       h.Noise,       h.Clean, h.Compress, h.Harmonize,          h.SampleRatio};
    EXPECT_EQ(after, before);
    EXPECT_EQ(h.Seed, seed);
    EXPECT_EQ(Magnitudes(g), magnitudes);
    EXPECT_EQ(NuRandomNextState(), expected * 214013u + 2531011u);
}

TEST(Randomize, VariationsStayInRangeAndNonFiniteAmountsDoNothing) {
    NuSignalGenerator g;
    g.Harmonics.FundamentalMinimum = 1.0;
    // The fourth draw is the fundamental minimum's; pick a state whose
    // fourth draw is positive.
    uint32_t state = 1;
    for (;; ++state) {
        uint32_t s = state;
        for (int32_t i = 0; i < 4; ++i)
            s = s * 214013u + 2531011u;
        if (((s >> 16) & 0x7FFF) > 16383)
            break;
    }
    NuSetRandomState(state);
    const double half = 0.5;
    g.Randomize(&half);
    // The minimum is already at its top, so a positive variation has to be held at exactly 1. A
    // negative draw would lower it, which is why the state was searched for above.
    EXPECT_EQ(g.Harmonics.FundamentalMinimum, 1.0);
    for (double v : {g.Harmonics.Harmonicity, g.Harmonics.Slope, g.Harmonics.Sharpen}) {
        EXPECT_GE(v, -1.0);
        EXPECT_LE(v, 1.0);
    }

    NuSetRandomState(77);
    const double harmonicity = g.Harmonics.Harmonicity;
    for (double amount : {double(NAN), double(INFINITY), -double(INFINITY)}) {
        g.Randomize(&amount);
        EXPECT_EQ(g.Harmonics.Harmonicity, harmonicity);
    }
    g.Randomize(nullptr);
    // One step from 77 proves that none of the four calls, the null one included, took a draw.
    EXPECT_EQ(NuRandomNextState(), 77u * 214013u + 2531011u);
    // 0.999 is a variation: the seed stays.
    const uint64_t seed = g.Harmonics.Seed;
    const double nearly = 0.999;
    g.Randomize(&nearly);
    EXPECT_EQ(g.Harmonics.Seed, seed);
}

}  // namespace
