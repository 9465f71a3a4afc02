/*
 * Compares the two vector exponentials with scalar models, bit for bit and with the returned
 * status, over special values, range edges and mixed lengths. The fixture supplies the level and
 * picks the model for the A11 form, which differs from the accurate one only above level 0.
 * Expected values are kept as bit patterns, so NaN payloads, signed zeros and subnormals count.
 * Separate tests cover which warning is returned, the processor's exception flags, in-place use
 * and the table of powers of two.
 */
#include "primitives/vmath/vector_exp.h"

#include <gtest/gtest.h>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

class ExpTest : public LevelTest {
protected:
    // Level 0 has no result of its own for A11: it must return exactly what the accurate function
    // does.
    float ModelA11(float x, int32_t& status) const
    {
        return Level() > 0 ? ModelExpA11Any(x, status) : ModelExpAny(x, status);
    }
};

struct ExpCase {
    uint32_t x, accurate, a11; // a11: levels 1 to 4
    int32_t status;
};

// Status 12 goes with finite arguments whose result is infinite, 17 with those whose result is
// subnormal or zero. Infinite arguments and NaNs give 0. The accurate function quiets a signalling
// NaN, 0x7F800001 to 0x7FC00001, while A11 above level 0 returns it unchanged.
const ExpCase kExpCases[] = {
    {0x00000000, 0x3F800000, 0x3F800000, 0},
    {0x80000000, 0x3F800000, 0x3F800000, 0},
    {0x00000001, 0x3F800000, 0x3F800000, 0},
    {0x807FFFFF, 0x3F800000, 0x3F800000, 0},
    {0x3F800000, 0x402DF854, 0x402DF77E, 0},  // 1
    {0xBF800000, 0x3EBC5AB2, 0x3EBC5A30, 0},  // -1
    {0x41200000, 0x46AC14EE, 0x46AC1508, 0},  // 10
    {0x42B17217, 0x7F7FFF84, 0x7F7FFF84, 0},  // just below the overflow limit
    {0x42B17218, 0x7F800000, 0x7F800000, 12}, // the overflow limit
    {0x42AEAC50, 0x7E80001A, 0x7E80001A, 0},  // fails the range test, no warning
    {0xC2AEAC4F, 0x00800026, 0x00800026, 0},
    {0xC2AEAC50, 0x007FFFE6, 0x007FFFE6, 17},
    {0xC2C80000, 0x0000001B, 0x0000001B, 17}, // -100
    {0xC2CE8ED0, 0x00000001, 0x00000001, 17},
    {0xC2CE8ED1, 0x00000000, 0x00000001, 17},
    {0x42AE8000, 0x7E6AC6B5, 0x7E6AC6B5, 0},  // 87.25: the wide formula of A11
    {0x42AE7FFF, 0x7E6AC63F, 0x7E6AC780, 0},  // A11's cubic
    {0x43200000, 0x7F800000, 0x7F800000, 12}, // 160
    {0x7F7FFFFF, 0x7F800000, 0x7F800000, 12},
    {0xC3200000, 0x00000000, 0x00000000, 17}, // -160
    {0xFF7FFFFF, 0x00000000, 0x00000000, 17},
    {0x7F800000, 0x7F800000, 0x7F800000, 0},
    {0xFF800000, 0x00000000, 0x00000000, 0},
    {0x7FC00000, 0x7FC00000, 0x7FC00000, 0},
    {0x7F800001, 0x7FC00001, 0x7F800001, 0},  // signalling NaN
    {0xFFA00000, 0xFFE00000, 0xFFA00000, 0},
};

TEST_P(ExpTest, SpecialAndTellingArgumentsAloneAndInsideBlocks)
{
    for (const ExpCase& c : kExpCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x);
        const uint32_t a11 = Level() > 0 ? c.a11 : c.accurate;
        // Position -1 stands for a call with a single element; 0 to 15 place the argument in a
        // vector of 32. The other elements are 0.5 and raise no warning, so the status comes from
        // the tested one alone.
        for (int32_t pos = -1; pos < 16; ++pos) {
            std::vector<float> src(32, 0.5f);
            const int32_t n = pos < 0 ? 1 : 32;
            const int32_t at = pos < 0 ? 0 : pos;
            src[at] = F(c.x);
            std::vector<float> d1(n), d2(n);
            EXPECT_EQ(NuVectorExp(src.data(), d1.data(), n), c.status);
            EXPECT_EQ(NuVectorExpA11(src.data(), d2.data(), n), c.status);
            EXPECT_EQ(B(d1[at]), c.accurate);
            EXPECT_EQ(B(d2[at]), a11);
        }
    }
}

// Both paths give the model's result, so every element matches it alone.
TEST_P(ExpTest, EveryElementMatchesTheScalarModelAtAnyLength)
{
    std::mt19937 rng(5);
    const uint32_t specials[] = {0x42B20000, 0xC2C00000, 0x7F800000, 0xFF800000, 0x7FC00000, 0x42AF0000, 0xC2AF0000,
                                 0x42AE9000, 0x00000003, 0xC3000000};
    for (int32_t n = 1; n <= 40; ++n) {
        for (int round = 0; round < 4; ++round) {
            std::vector<float> src = Uniform(n, -88.0f, 88.0f, uint32_t(n * 7 + round));
            // The round number is the most special values put in; two may land on the same
            // element. Round 0 keeps the plain random data.
            for (int k = 0; k < round; ++k)
                src[rng() % n] = F(specials[rng() % 10]);
            // The models get these by reference for each element in turn, and what they hold after
            // the last one must be the status of the whole call.
            int32_t w1 = 0, w2 = 0;
            std::vector<float> d1(n), d2(n);
            const int32_t s1 = NuVectorExp(src.data(), d1.data(), n);
            const int32_t s2 = NuVectorExpA11(src.data(), d2.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_EQ(B(d1[i]), B(ModelExpAny(src[i], w1))) << "n " << n << " i " << i << " x " << src[i];
                ASSERT_EQ(B(d2[i]), B(ModelA11(src[i], w2))) << "n " << n << " i " << i << " x " << src[i];
            }
            EXPECT_EQ(s1, w1);
            EXPECT_EQ(s2, w2);
        }
    }
}

// Just inside the ranges of the vector paths and of the subnormal results.
TEST_P(ExpTest, RangeEdgesMatchTheScalarModel)
{
    std::vector<float> src;
    // Adding to the bit pattern steps through neighbouring floats, and for negative values a
    // larger pattern lies further from zero. Near 87 a step is 2^-17, so 300 of them cover about
    // 0.0023 on each side.
    for (uint32_t base : {0x42AEAC50u, 0xC2AEAC50u, 0x42AE8000u, 0xC2AE8000u, 0x42B17218u, 0xC2CE8ED1u})
        for (int d = -300; d <= 300; ++d)
            src.push_back(F(base + uint32_t(d)));
    // Sweeps the arguments whose results are subnormal, down to where they vanish.
    for (float x = -103.5f; x < -87.0f; x += 0.0137f)
        src.push_back(x);
    std::vector<float> d1(src.size()), d2(src.size());
    NuVectorExp(src.data(), d1.data(), int32_t(src.size()));
    NuVectorExpA11(src.data(), d2.data(), int32_t(src.size()));
    int32_t st = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        ASSERT_EQ(B(d1[i]), B(ModelExpAny(src[i], st))) << std::hex << B(src[i]);
        ASSERT_EQ(B(d2[i]), B(ModelA11(src[i], st))) << std::hex << B(src[i]);
    }
}

TEST_P(ExpTest, LastWarningWinsAndResultsDoNotDependOnIt)
{
    std::vector<float> src(20, 1.0f), a(20), b(20);
    src[2] = 100.0f;
    src[5] = -100.0f;
    EXPECT_EQ(NuVectorExp(src.data(), a.data(), 20), NuSPStsUnderflow);
    EXPECT_EQ(NuVectorExpA11(src.data(), b.data(), 20), NuSPStsUnderflow);
    // With the arguments exchanged the overflow comes last, so the status must change while each
    // result moves with its argument.
    std::swap(src[2], src[5]);
    std::vector<float> a2(20), b2(20);
    EXPECT_EQ(NuVectorExp(src.data(), a2.data(), 20), NuSPStsOverflow);
    EXPECT_EQ(NuVectorExpA11(src.data(), b2.data(), 20), NuSPStsOverflow);
    EXPECT_EQ(B(a[2]), B(a2[5]));
    EXPECT_EQ(B(a[5]), B(a2[2]));
    EXPECT_EQ(B(b[2]), B(b2[5]));
    EXPECT_EQ(B(a[0]), 0x402DF854u);
}

TEST_P(ExpTest, OverflowAndUnderflowRaiseTheirFlags)
{
    const float big = 100.0f, small = -100.0f, tiny = -110.0f;
    float out;
    // The exception flags are sticky, so they are cleared before each call; otherwise a flag from
    // an earlier call would pass for a new one. 0x08 is overflow and 0x10 underflow.
    NuSPSetMXCSR(0x1F80);
    EXPECT_EQ(NuVectorExp(&big, &out, 1), NuSPStsOverflow);
    EXPECT_EQ(NuSPGetMXCSR() & 0x08u, 0x08u);
    NuSPSetMXCSR(0x1F80);
    EXPECT_EQ(NuVectorExp(&small, &out, 1), NuSPStsUnderflow);
    EXPECT_EQ(NuSPGetMXCSR() & 0x10u, 0x10u);
    NuSPSetMXCSR(0x1F80);
    // -100 still gives a subnormal, but -110 lies below the smallest one; underflow must be
    // flagged there too.
    EXPECT_EQ(NuVectorExp(&tiny, &out, 1), NuSPStsUnderflow);
    EXPECT_EQ(NuSPGetMXCSR() & 0x10u, 0x10u);
    NuSPSetMXCSR(0x1F80);
    EXPECT_EQ(NuVectorExpA11(&big, &out, 1), NuSPStsOverflow);
    EXPECT_EQ(NuSPGetMXCSR() & 0x08u, 0x08u);
    // No scoped object guards the register here, so the default is put back for later tests.
    NuSPSetMXCSR(0x1F80);
}

TEST_P(ExpTest, InPlaceEqualsOutOfPlace)
{
    // The range reaches past both limits, so overflowing and underflowing elements are mixed with
    // ordinary ones.
    std::vector<float> src = Uniform(93, -120.0f, 120.0f, 9);
    src[7] = F(0x7FC00000);
    src[40] = F(0xFF800000);
    EXPECT_TRUE(InPlaceMatches(NuVectorExp, src));
    EXPECT_TRUE(InPlaceMatches(NuVectorExpA11, src));
}

NU_VMATH_LEVELS(ExpTest);

TEST(ExpTableTest, RowsFollowTheirRule)
{
    EXPECT_EQ(NuVectorExpTable[0].hi, 1.0f);
    EXPECT_EQ(NuVectorExpTable[0].lo, 0.0f);
    EXPECT_EQ(B(NuVectorExpTable[1].hi), 0x3F80B1EDu);
    EXPECT_EQ(B(NuVectorExpTable[1].lo), 0x331ED669u);
    EXPECT_EQ(B(NuVectorExpTable[64].hi), 0x3FB504F3u);
    EXPECT_EQ(B(NuVectorExpTable[64].lo), 0x329302AEu);
    EXPECT_EQ(B(NuVectorExpTable[127].hi), 0x3FFE9E11u);
    EXPECT_EQ(B(NuVectorExpTable[127].lo), 0x32B9F83Cu);
    EXPECT_EQ(sizeof(NuVectorExpEntry), 8u);
    // Row j holds 2^(j/128) as hi*(1 + lo). hi is the largest float not above the exact value, so
    // the next float up must exceed it, and lo is the relative remainder. Row 64 holds the square
    // root of 2, with lo about 1.7e-8.
    for (int j = 0; j < 128; ++j) {
        SCOPED_TRACE(j);
        // Long double is used because exact and hi agree in their leading bits, and the
        // subtraction below cancels those.
        const long double exact = std::exp2((long double)j / 128);
        const float hi = NuVectorExpTable[j].hi;
        EXPECT_LE((long double)hi, exact);
        EXPECT_GT((long double)std::nextafter(hi, 2.0f), exact);
        EXPECT_EQ(NuVectorExpTable[j].lo, float((exact - hi) / hi));
    }
}

} // namespace
