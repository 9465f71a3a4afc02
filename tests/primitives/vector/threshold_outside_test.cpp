/*
 * Checks the threshold kernels that replace elements outside a low and a high level, for float,
 * double, int16 and int32, out of place and in place. The scalar OutsideRule gives the expected
 * element, and CheckElementwise holds each kernel to it over a pool of values. Two further tests
 * pin NaN, signed zero and crossed levels by hand, and confirm that in-place int32 data within the
 * levels is not written.
 */
#include "primitives/vector/threshold_outside.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();
const float kNaNF = std::numeric_limits<float>::quiet_NaN();
constexpr double kInfD = std::numeric_limits<double>::infinity();
const double kNaND = std::numeric_limits<double>::quiet_NaN();

// valueLow when not (low <= x), else valueHigh when high < x, else x.
template <typename T>
T OutsideRule(T x, T low, T vlow, T high, T vhigh)
{
    // The negated form matters for NaN: low <= NaN is false, so a NaN takes vlow, whereas testing
    // x < low would let it through. Asking about low first also decides crossed levels, where an
    // element can fail both tests.
    if (!(low <= x))
        return vlow;
    if (high < x)
        return vhigh;
    return x;
}

struct FloatLevels {
    double low, vlow, high, vhigh;
};

// Levels are doubles so that one table serves both precisions; the finite ones convert to float
// exactly. With infinite levels only a NaN is replaced, with equal levels only elements equal to
// the level survive, and the last two rows use -0 and NaN as replacements.
const FloatLevels kFloatCases[] = {
    {-1.0, -10.0, 1.0, 10.0}, {0.0, -7.0, 0.0, 7.0},   {2.0, 5.0, 2.0, 6.0},
    {-kInfD, 1.0, kInfD, 2.0}, {0.0, 1.0, 3.0, -0.0},   {1.0, kNaND, 2.0, 3.0},
};

TEST(ThresholdOutside, FloatsEveryPath)
{
    NuSPScopedMXCSR csr;
    // The last three values are the smallest float denormal and the nearest floats on either side
    // of 1, which probe the comparisons right at a level of 1 or -0/+0.
    const std::vector<float> pool = {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 0.5f, 3.0f, 100.0f, -100.0f,
                                     kInfF, -kInfF, kNaNF, -kNaNF, 1e-45f, 1.0000001f, 0.99999994f};
    const std::vector<double> poolD = {0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, 3.0, 100.0, -100.0,
                                       kInfD, -kInfD, kNaND, -kNaND, 5e-324, 1.0000000000000002};
    for (const FloatLevels& c : kFloatCases) {
        const float ll = float(c.low), vl = float(c.vlow), lh = float(c.high), vh = float(c.vhigh);
        auto rule = [&](float x) { return OutsideRule(x, ll, vl, lh, vh); };
        EXPECT_TRUE(CheckElementwise<float>(
            pool,
            [&](const float* s, float* d, int32_t n) {
                NuVectorThresholdReplaceOutside32f(s, d, n, &ll, &vl, &lh, &vh);
            },
            rule));
        EXPECT_TRUE(CheckElementwise<float>(
            pool,
            [&](const float*, float* d, int32_t n) {
                NuVectorThresholdReplaceOutside32fInPlace(d, n, &ll, &vl, &lh, &vh);
            },
            rule, Layout::InPlace));
        auto ruleD = [&](double x) { return OutsideRule(x, c.low, c.vlow, c.high, c.vhigh); };
        EXPECT_TRUE(CheckElementwise<double>(
            poolD,
            [&](const double* s, double* d, int32_t n) {
                NuVectorThresholdReplaceOutside64f(s, d, n, &c.low, &c.vlow, &c.high, &c.vhigh);
            },
            ruleD));
        EXPECT_TRUE(CheckElementwise<double>(
            poolD,
            [&](const double*, double* d, int32_t n) {
                NuVectorThresholdReplaceOutside64fInPlace(d, n, &c.low, &c.vlow, &c.high, &c.vhigh);
            },
            ruleD, Layout::InPlace));
    }
}

TEST(ThresholdOutside, IntegersEveryPath)
{
    const std::vector<int16_t> pool16 = {0, 1, -1, 9, 10, 11, -9, -10, -11, 32767, -32768, 500, -500};
    const std::vector<int32_t> pool32 = {0, 1, -1, 9, 10, 11, -9, -10, -11, 2147483647, -2147483647 - 1, 500, -500};
    // The third row spans the full int16 range, so it replaces nothing in 16 bits but still
    // catches both int32 extremes. In the last row 0x7FFF0000 has a zero low half: the 16-bit
    // kernels must store 0, the 32-bit ones the whole value.
    const int32_t cases[][4] = {{-10, -99, 10, 99}, {0, 5, 0, 6}, {-32768, 1, 32767, 2}, {-5, 0x7FFF0000, 5, 3}};
    for (const auto& c : cases) {
        const int16_t a = int16_t(c[0]), b = int16_t(c[1]), e = int16_t(c[2]), f = int16_t(c[3]);
        auto rule16 = [&](int16_t x) { return OutsideRule(x, a, b, e, f); };
        EXPECT_TRUE(CheckElementwise<int16_t>(
            pool16,
            [&](const int16_t* s, int16_t* d, int32_t n) {
                NuVectorThresholdReplaceOutside16s(s, d, n, c[0], c[1], c[2], c[3]);
            },
            rule16));
        EXPECT_TRUE(CheckElementwise<int16_t>(
            pool16,
            [&](const int16_t*, int16_t* d, int32_t n) {
                NuVectorThresholdReplaceOutside16sInPlace(d, n, c[0], c[1], c[2], c[3]);
            },
            rule16, Layout::InPlace));
        auto rule32 = [&](int32_t x) { return OutsideRule(x, c[0], c[1], c[2], c[3]); };
        EXPECT_TRUE(CheckElementwise<int32_t>(
            pool32,
            [&](const int32_t* s, int32_t* d, int32_t n) {
                NuVectorThresholdReplaceOutside32s(s, d, n, c[0], c[1], c[2], c[3]);
            },
            rule32));
        EXPECT_TRUE(CheckElementwise<int32_t>(
            pool32,
            [&](const int32_t*, int32_t* d, int32_t n) {
                NuVectorThresholdReplaceOutside32sInPlace(d, n, c[0], c[1], c[2], c[3]);
            },
            rule32, Layout::InPlace));
    }
}

TEST(ThresholdOutside, NaNAndSignedZeroAndCrossedLevels)
{
    NuSPScopedMXCSR csr;
    const float in[] = {kNaNF, -0.0f, 5.0f, -5.0f};
    float out[4];
    const float ll = 0.0f, vl = -1.0f, lh = 1.0f, vh = 2.0f;
    NuVectorThresholdReplaceOutside32f(in, out, 4, &ll, &vl, &lh, &vh);
    EXPECT_EQ(out[0], -1.0f) << "a NaN element counts as below";
    EXPECT_TRUE(std::signbit(out[1]) && out[1] == 0.0f) << "-0 against a +0 level stays";
    EXPECT_EQ(out[2], 2.0f);
    EXPECT_EQ(out[3], -1.0f);
    // Crossed levels: an element below the lower and above the upper level
    // gets valueLow, as the order of the rule says.
    const int32_t in32[] = {0, 5, 10};
    int32_t o32[3];
    // With low 6 and high 4, element 5 fails both tests. The low test comes first, so the result
    // is 0x0F0 and not 0xF00.
    NuVectorThresholdReplaceOutside32s(in32, o32, 3, 6, 0x0F0, 4, 0xF00);
    EXPECT_EQ(o32[1], 0x0F0);
    // The float levels are passed swapped, low 1 and high 0, so -0 now lies below the low level
    // and becomes -1.
    NuVectorThresholdReplaceOutside32f(in, out, 4, &lh, &vl, &ll, &vh);
    EXPECT_EQ(out[1], -1.0f);
}

TEST(ThresholdOutside, Int32InPlaceLeavesValuesWithinTheLevelsUnwritten)
{
    // The values run from -35 to 34, exactly the two levels passed below, so the end values also
    // show that both levels are inclusive.
    std::vector<int32_t> inside(70);
    for (size_t i = 0; i < inside.size(); ++i)
        inside[i] = static_cast<int32_t>(i) - 35;
    RunOnReadOnly<int32_t>(inside,
                           [](int32_t* p, int32_t n) { NuVectorThresholdReplaceOutside32sInPlace(p, n, -35, 0, 34, 0); });
}

} // namespace
