/*
 * Compares the accurate and A11 square-root routines with a bit-exact model and with fixed
 * results. The model first settles zeros, infinities, NaNs and negative arguments, then follows
 * one of three methods chosen by form and level: the exact root, an estimate alone, or a corrected
 * estimate. Unlike a result, the status belongs to a whole call, so the tests gather it over all
 * elements before comparing. Arrays mix ordinary and special values at several lengths, so that
 * blocks and tails must agree.
 */
#include "primitives/vmath/vector_sqrt.h"

#include <gtest/gtest.h>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

// The processor's estimate decides the low bits of the estimate-based
// methods; the models use the same instruction, so they hold bit for bit on
// any processor.
float ModelSqrt(float x, int32_t level, bool a11, int32_t& status)
{
    // The caller sets status to 0 first; it is only ever raised here, so one variable can collect
    // it over an array. After the special cases, only positive normals and positive subnormals
    // remain.
    const uint32_t b = B(x);
    const bool positiveNormal = b >= 0x00800000 && b <= 0x7F7FFFFF;
    if (!positiveNormal) {
        if ((b & 0x7FFFFFFF) == 0 || b == 0x7F800000)
            return x;
        if ((b & 0x7FFFFFFF) > 0x7F800000)
            return F(b | 0x00400000);
        if (b >> 31) {
            status = 19;
            return F(0xFFC00000);
        }
    }
    const bool hardware = !a11 && level >= 3;
    const bool estimateOnly = a11 && level >= 1;
    // Taking the root in double and rounding to float gives the correctly rounded float root,
    // since double carries more than twice the float's precision.
    if (hardware)
        return float(std::sqrt(double(x)));
    // Subnormals are scaled by 2^26 into the normal range, and the root by 2^-13 to undo it. For
    // 0x00000001, 2^-149 becomes 2^-123, its root 2^-61.5, and the result 2^-74.5, which is
    // 0x1A3504F3.
    const float scaled = positiveNormal ? x : x * F(0x4C800000);
    const float scale = positiveNormal ? 1.0f : F(0x39000000);
    // The estimate is of 1/sqrt, so multiplying by the argument gives the root.
    if (estimateOnly)
        return (ModelEstimate(scaled) * scaled) * scale;
    return ModelSqrtCorrected(scaled) * scale;
}

class SqrtTest : public LevelTest {};

TEST_P(SqrtTest, TellingAndSpecialArguments)
{
    const struct {
        uint32_t x, want;
        int32_t status;
    } cases[] = {
        {0x40800000, 0x40000000, 0}, {0x40000000, 0x3FB504F3, 0}, {0x42C80000, 0x41200000, 0},
        {0x00000001, 0x1A3504F3, 0}, {0x007FFFFF, 0x1FFFFFFF, 0}, {0x00000000, 0x00000000, 0},
        {0x80000000, 0x80000000, 0}, {0x7F800000, 0x7F800000, 0}, {0xFF800000, 0xFFC00000, 19},
        {0xBF800000, 0xFFC00000, 19}, {0x80000001, 0xFFC00000, 19}, {0x7F800001, 0x7FC00001, 0},
        {0xFFC00000, 0xFFC00000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x);
        for (int32_t n : {1, 8, 11}) {
            std::vector<float> src(n, F(c.x)), dst(n);
            EXPECT_EQ(NuVectorSqrt(src.data(), dst.data(), n), c.status);
            for (float d : dst)
                EXPECT_EQ(B(d), c.want);
        }
    }
    // The largest float: correctly rounded by the square-root instruction, the
    // estimate-based levels may give the neighbour.
    const float big = F(0x7F7FFFFF);
    // The exact root is 2^64 * (1 - 2^-25 - 2^-51), barely below the midpoint of the two floats
    // named here, so the smallest error in an estimate can tip it upwards.
    float out;
    EXPECT_EQ(NuVectorSqrt(&big, &out, 1), 0);
    if (Level() >= 3)
        EXPECT_EQ(B(out), 0x5F7FFFFFu);
    else
        EXPECT_TRUE(B(out) == 0x5F7FFFFFu || B(out) == 0x5F800000u) << std::hex << B(out);
}

TEST_P(SqrtTest, SpecialsInTheA11Form)
{
    const uint32_t specials[] = {0x00000000, 0x80000000, 0x7F800000, 0xFF800000, 0xBF800000, 0x80000001,
                                 0x7F800001, 0xFFC00000, 0x00000001, 0x007FFFFF};
    for (uint32_t x : specials) {
        for (int32_t n : {1, 8}) {
            std::vector<float> src(n, F(x)), dst(n);
            // The model call below raises want for negative arguments, so it must come before the
            // status comparison.
            int32_t want = 0;
            const float expect = ModelSqrt(F(x), Level(), true, want);
            EXPECT_EQ(NuVectorSqrtA11(src.data(), dst.data(), n), want);
            for (float d : dst)
                EXPECT_EQ(B(d), B(expect)) << std::hex << x;
        }
    }
}

TEST_P(SqrtTest, EveryElementMatchesTheModelAtAnyLength)
{
    std::mt19937 rng(4);
    const uint32_t specials[] = {0, 0x80000000, 0xBF800000, 0x7F800000, 0xFF800000, 0x7FC00000, 0x00000007, 0x80000002};
    for (int32_t n = 1; n <= 37; ++n) {
        for (int round = 0; round < 4; ++round) {
            std::vector<float> src = PositiveNormals(n, uint32_t(n * 13 + round));
            // round is also the number of replacements, though two may land on the same index.
            for (int k = 0; k < round; ++k)
                src[rng() % n] = F(specials[rng() % 8]);
            for (int a11 = 0; a11 < 2; ++a11) {
                std::vector<float> dst(n);
                const int32_t status = (a11 ? NuVectorSqrtA11 : NuVectorSqrt)(src.data(), dst.data(), n);
                int32_t want = 0;
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(B(dst[i]), B(ModelSqrt(src[i], Level(), a11 != 0, want)))
                        << "a11 " << a11 << " n " << n << " i " << i << " x " << src[i];
                EXPECT_EQ(status, want);
            }
        }
    }
}

// 37 elements with a negative one at index 9: only its block changes path,
// and every other result is what the element gets alone.
TEST_P(SqrtTest, ANegativeElementAffectsOnlyItself)
{
    std::vector<float> src = Uniform(37, 0.01f, 1000.0f, 6);
    src[9] = -4.0f;
    for (int a11 = 0; a11 < 2; ++a11) {
        auto fn = a11 ? NuVectorSqrtA11 : NuVectorSqrt;
        std::vector<float> dst(37);
        EXPECT_EQ(fn(src.data(), dst.data(), 37), NuSPStsDomain);
        // A single-element call has no full block, so this also requires block and tail code to
        // agree to the last bit.
        for (int i = 0; i < 37; ++i) {
            float alone;
            fn(&src[i], &alone, 1);
            EXPECT_EQ(B(dst[i]), B(alone)) << i;
        }
        EXPECT_EQ(B(dst[9]), 0xFFC00000u);
    }
}

TEST_P(SqrtTest, InPlaceEqualsOutOfPlace)
{
    std::vector<float> src = PositiveNormals(70, 12);
    src[3] = -1.0f;
    src[33] = 0.0f;
    src[50] = F(0x00000010);
    EXPECT_TRUE(InPlaceMatches(NuVectorSqrt, src));
    EXPECT_TRUE(InPlaceMatches(NuVectorSqrtA11, src));
}

NU_VMATH_LEVELS(SqrtTest);

} // namespace
