/*
 * Checks the function that turns a source position from -1 to +1 into a parameter value under the
 * different range modes. A table gives the results at both ends, and further tests look at the
 * centre, the straight line between the ends and the mode names.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "midi/range_mode.h"

namespace {

struct RangeCase {
    const char* what;
    int32_t mode;
    double value;
    double maxValue;
    double range;
    double low;   // result at source 0 (x = -1)
    double high;  // result at source 1 (x = +1)
};

const RangeCase kRangeCases[] = {
    {"up and down V0.1 R1", kRangeUpAndDown, 0.1, 1.0, 1.0, 0.0, 0.2},
    {"up and down V0.5 R0.4", kRangeUpAndDown, 0.5, 1.0, 0.4, 0.3, 0.7},
    {"up and down V0.9 R1", kRangeUpAndDown, 0.9, 1.0, 1.0, 0.8, 1.0},
    {"full range V0.1 R0.5", kRangeFullRange, 0.1, 1.0, 0.5, 0.0, 0.5},
    {"full range V0.5 R0.5", kRangeFullRange, 0.5, 1.0, 0.5, 0.25, 0.75},
    {"full range V0.9 R0.5", kRangeFullRange, 0.9, 1.0, 0.5, 0.5, 1.0},
    {"full range V0.5 R1.5", kRangeFullRange, 0.5, 1.0, 1.5, 0.0, 1.5},
    {"up only V0.1 R0.5", kRangeUpOnly, 0.1, 1.0, 0.5, 0.1, 0.6},
    {"up only V0.8 R0.5", kRangeUpOnly, 0.8, 1.0, 0.5, 0.8, 1.0},
    {"down only V0.3 R0.5", kRangeDownOnly, 0.3, 1.0, 0.5, 0.3, 0.0},
    {"down only V0.9 R0.5", kRangeDownOnly, 0.9, 1.0, 0.5, 0.9, 0.4},
    {"interval V0.8 Max0.2", kRangeInterval, 0.8, 0.2, 1.0, 0.8, 0.2},
    {"interval V0 Max1", kRangeInterval, 0.0, 1.0, 0.3, 0.0, 1.0},
    {"mode outside the table", 7, 0.3, 0.9, 0.5, 0.3, 0.3},
    {"negative mode", -1, 0.6, 0.1, 0.5, 0.6, 0.6},
};

TEST(RangeMode, WorkedValuesWithAndWithoutInvert) {
    for (const RangeCase& c : kRangeCases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(NuApplyRangeMode(-1.0, c.value, c.maxValue, c.range, c.mode, false), c.low, 1e-12);
        EXPECT_NEAR(NuApplyRangeMode(1.0, c.value, c.maxValue, c.range, c.mode, false), c.high, 1e-12);
        // Invert swaps the two ends.
        EXPECT_NEAR(NuApplyRangeMode(-1.0, c.value, c.maxValue, c.range, c.mode, true), c.high, 1e-12);
        EXPECT_NEAR(NuApplyRangeMode(1.0, c.value, c.maxValue, c.range, c.mode, true), c.low, 1e-12);
    }
}

TEST(RangeMode, MiddleOfTheSourceAndLinearity) {
    // Controller value 64/127 lies just above the centre.
    const double x = 2.0 * (64.0 / 127.0) - 1.0;
    EXPECT_NEAR(NuApplyRangeMode(x, 0.1, 1.0, 1.0, kRangeUpAndDown, false), 0.1, 0.001);
    EXPECT_GT(NuApplyRangeMode(x, 0.1, 1.0, 1.0, kRangeUpAndDown, false), 0.1);
    // Steps of 0.125 are exact in binary, so the loop really reaches 1.0.
    for (double v = 0.0; v <= 1.0; v += 0.125)
        EXPECT_NEAR(NuApplyRangeMode(2.0 * v - 1.0, 0.0, 1.0, 1.0, kRangeInterval, false), v, 1e-12);
}

TEST(RangeMode, NamesOfTheModes) {
    const char* const expected[] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};
    // The names are tied to the mode numbers 0 to 4, so reordering the modes would fail here.
    for (int32_t m = 0; m < 5; ++m)
        EXPECT_EQ(NuToStdString(NuRangeModeName(m)), expected[m]);
    EXPECT_TRUE(NuRangeModeName(5).IsEmpty());
    EXPECT_TRUE(NuRangeModeName(-1).IsEmpty());
}

}  // namespace
