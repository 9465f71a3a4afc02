/*
 * Checks NuVectorLn and NuVectorLnA11 by exact bit pattern, so a change in the last bit of either
 * form fails. Expected values come from fixed rows or from the scalar models ModelLnTableAny and
 * ModelLnPolyAny, and LnTest picks the model for the A11 form by level. Special arguments are
 * moved through blocks and tails because a result must not depend on its neighbours, while the
 * status is one value per call and follows the last warning. A separate test without a level
 * rebuilds the rows of NuVectorLnTable from their rule.
 */
#include "primitives/vmath/vector_ln.h"

#include <gtest/gtest.h>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

class LnTest : public LevelTest {
protected:
    // The A11 form computes the polynomial method on levels 1 to 4.
    bool Poly() const { return Level() > 0; }
    float ModelA11(float x, int32_t& status) const
    {
        return Poly() ? ModelLnPolyAny(x, status) : ModelLnTableAny(x, status);
    }
};

struct LnCase {
    uint32_t x, table, poly;
    int32_t status;
};

// The two result columns are not interchangeable. For 10 they differ by 16 units in the last
// place, and for a signalling NaN the table method keeps the pattern while the polynomial method
// sets the quiet bit, turning 0x7FA00000 into 0x7FE00000.
const LnCase kLnCases[] = {
    {0x3F800000, 0x00000000, 0x00000000, 0},  // 1
    {0x40000000, 0x3F317218, 0x3F317218, 0},  // 2
    {0x3F000000, 0xBF317218, 0xBF317218, 0},  // 0.5
    {0x41200000, 0x40135D8E, 0x40135D9E, 0},  // 10
    {0x3F7D70A4, 0xBC24AA20, 0xBC24A848, 0},  // 0.99
    {0x3F8147AE, 0x3C2306AC, 0x3C23055C, 0},  // 1.01
    {0x00000001, 0xC2CE8ED0, 0xC2CE8ED0, 0},  // smallest denormal
    {0x7F7FFFFF, 0x42B17218, 0x42B17218, 0},  // largest float
    {0x7FA00000, 0x7FA00000, 0x7FE00000, 0},  // signalling NaN
    {0xFFC00001, 0xFFC00001, 0xFFC00001, 0},  // negative quiet NaN
    {0x7F800000, 0x7F800000, 0x7F800000, 0},  // +inf
    {0xBF800000, 0x7FFC0000, 0xFFC00000, 19}, // -1
    {0xFF800000, 0x7FFC0000, 0xFFC00000, 19}, // -inf
    {0x80000001, 0x7FFC0000, 0xFFC00000, 19}, // negative denormal
    {0x00000000, 0xFF800000, 0xFF800000, 18},
    {0x80000000, 0xFF800000, 0xFF800000, 18},
};

TEST_P(LnTest, SpecialAndTellingArgumentsAloneAndInsideBlocks)
{
    for (const LnCase& c : kLnCases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.x);
        const uint32_t a11 = Poly() ? c.poly : c.table;
        // Alone (tail), and at every position of a block of 8 ordinary values.
        for (int32_t pos = -1; pos < 8; ++pos) {
            // Position -1 means a call of length 1 with the case at index 0. The filler 3.0 gives
            // no warning, so the status must come from the case itself.
            std::vector<float> src(16, 3.0f);
            const int32_t n = pos < 0 ? 1 : 16;
            src[pos < 0 ? 0 : pos] = F(c.x);
            std::vector<float> d1(n), d2(n);
            EXPECT_EQ(NuVectorLn(src.data(), d1.data(), n), c.status);
            EXPECT_EQ(NuVectorLnA11(src.data(), d2.data(), n), c.status);
            const int32_t at = pos < 0 ? 0 : pos;
            EXPECT_EQ(B(d1[at]), c.table);
            EXPECT_EQ(B(d2[at]), a11);
        }
    }
}

// Each element's result equals the model's result for it alone, whatever
// path its block took; the status is the last warning.
TEST_P(LnTest, EveryElementMatchesTheScalarModelAtAnyLength)
{
    std::mt19937 rng(11);
    const uint32_t specials[] = {0, 0x80000000, 0xBF800000, 0x7F800000, 0x7FC00000, 0x00000005, 0x007FFFFF};
    for (int32_t n = 1; n <= 41; ++n) {
        // Round 0 has ordinary values alone; rounds 1 to 3 overwrite up to that many elements,
        // fewer if an index is drawn twice.
        for (int round = 0; round < 4; ++round) {
            std::vector<float> src = PositiveNormals(n, uint32_t(n * 31 + round));
            if (round > 0)
                for (int k = 0; k < round; ++k)
                    src[rng() % n] = F(specials[rng() % 7]);
            // Carried through the model calls below in index order, so that they end up holding
            // the last warning, as the returned status must.
            int32_t wantTable = 0, wantA11 = 0;
            std::vector<float> d1(n), d2(n);
            const int32_t s1 = NuVectorLn(src.data(), d1.data(), n);
            const int32_t s2 = NuVectorLnA11(src.data(), d2.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                ASSERT_EQ(B(d1[i]), B(ModelLnTableAny(src[i], wantTable))) << "n " << n << " i " << i;
                ASSERT_EQ(B(d2[i]), B(ModelA11(src[i], wantA11))) << "n " << n << " i " << i;
            }
            EXPECT_EQ(s1, wantTable);
            EXPECT_EQ(s2, wantA11);
        }
    }
}

TEST_P(LnTest, WindowAroundOneAndDenormalsMatchTheModel)
{
    std::vector<float> src;
    // Runs from 0.98828125 to 1.0234375 in odd steps of 257 patterns, so the low mantissa bits
    // vary too.
    for (uint32_t b = 0x3F7D0000; b < 0x3F830000; b += 0x101)
        src.push_back(F(b));
    for (uint32_t b = 1; b < 0x00800000; b = b * 3 + 1)
        src.push_back(F(b));
    std::vector<float> d1(src.size()), d2(src.size());
    EXPECT_EQ(NuVectorLn(src.data(), d1.data(), int32_t(src.size())), 0);
    EXPECT_EQ(NuVectorLnA11(src.data(), d2.data(), int32_t(src.size())), 0);
    int32_t st = 0;
    for (size_t i = 0; i < src.size(); ++i) {
        ASSERT_EQ(B(d1[i]), B(ModelLnTableAny(src[i], st))) << i;
        ASSERT_EQ(B(d2[i]), B(ModelA11(src[i], st))) << i;
    }
}

TEST_P(LnTest, LastWarningWins)
{
    // Swapping indices 3 and 9 shows that position decides and not the larger code: 19 wins first,
    // then 18.
    std::vector<float> src(12, 2.0f), dst(12);
    src[3] = 0.0f;
    src[9] = -1.0f;
    EXPECT_EQ(NuVectorLn(src.data(), dst.data(), 12), NuSPStsDomain);
    EXPECT_EQ(NuVectorLnA11(src.data(), dst.data(), 12), NuSPStsDomain);
    std::swap(src[3], src[9]);
    EXPECT_EQ(NuVectorLn(src.data(), dst.data(), 12), NuSPStsSingularity);
    EXPECT_EQ(NuVectorLnA11(src.data(), dst.data(), 12), NuSPStsSingularity);
}

// A zero first, then 2 to 17: one element alone, then two blocks of 8.
TEST_P(LnTest, SeventeenElementsWithALeadingZero)
{
    std::vector<float> src(17), dst(17);
    src[0] = 0.0f;
    for (int i = 1; i < 17; ++i)
        src[i] = float(i + 1);
    EXPECT_EQ(NuVectorLn(src.data(), dst.data(), 17), NuSPStsSingularity);
    EXPECT_EQ(B(dst[0]), 0xFF800000u);
    for (int i = 1; i < 17; ++i) {
        float alone;
        EXPECT_EQ(NuVectorLn(&src[i], &alone, 1), 0);
        EXPECT_EQ(B(dst[i]), B(alone)) << i;
    }
}

TEST_P(LnTest, InPlaceEqualsOutOfPlace)
{
    std::vector<float> src = PositiveNormals(77, 5);
    src[4] = 0.0f;
    src[20] = -3.0f;
    src[21] = F(0x7F800001);
    src[70] = F(0x00000100);
    EXPECT_TRUE(InPlaceMatches(NuVectorLn, src));
    EXPECT_TRUE(InPlaceMatches(NuVectorLnA11, src));
}

NU_VMATH_LEVELS(LnTest);

TEST(LnTableTest, RowsFollowTheirRule)
{
    EXPECT_EQ(B(NuVectorLnTable[0].r), 0x3F800000u);
    EXPECT_EQ(B(NuVectorLnTable[1].hi), 0x3C810000u);
    EXPECT_EQ(B(NuVectorLnTable[1].lo), 0x35ACB127u);
    EXPECT_EQ(B(NuVectorLnTable[2].lo), 0x372EC4F4u);
    EXPECT_EQ(B(NuVectorLnTable[32].r), 0x3F2B0000u);
    EXPECT_EQ(B(NuVectorLnTable[32].hi), 0x3ECE9800u);
    EXPECT_EQ(B(NuVectorLnTable[32].lo), 0x372FA858u);
    EXPECT_EQ(B(NuVectorLnTable[63].lo), 0x35AA8906u);
    EXPECT_EQ(B(NuVectorLnTable[64].r), 0x3F000000u);
    EXPECT_EQ(B(NuVectorLnTable[64].hi), 0x3F317000u);
    EXPECT_EQ(B(NuVectorLnTable[64].lo), 0x3805FDF4u);
    for (int j = 0; j <= 64; ++j) {
        SCOPED_TRACE(j);
        // Row j stands for 1 + j/64, and r is its reciprocal rounded to a multiple of 1/256. For j
        // = 32, 16384 / 96 is 170.67, which rounds to 171, and 171/256 is 0x3F2B0000.
        const NuVectorLnTableEntry& e = NuVectorLnTable[j];
        EXPECT_EQ(double(e.r) * 256.0, std::floor(16384.0 / (64 + j) + 0.5));
        // The logarithm is taken of the rounded r, not of the ideal reciprocal, so hi + lo belongs
        // to the value actually stored.
        const long double exact = -std::log((long double)e.r);
        const double hiUnits = double(e.hi) * 16384.0;
        EXPECT_EQ(hiUnits, std::floor(hiUnits));
        // hi is cut down, not rounded, to a multiple of 1/16384, so lo is not negative. Row 64 has
        // 11356.52 units, so hi is 11356/16384 and lo carries the rest.
        EXPECT_EQ(double(e.hi), std::floor(double(exact * 16384.0L)) / 16384.0);
        EXPECT_EQ(e.lo, float(exact - (long double)e.hi));
    }
}

} // namespace
