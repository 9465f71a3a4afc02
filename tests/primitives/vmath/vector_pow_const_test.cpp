/*
 * Checks raising a vector to one constant exponent with NuVectorPowConst and NuVectorPowConstA11.
 * The result of an element can depend on its path: a multiplication shortcut, the fast path or the
 * element routine, and inside a block one refused element moves the whole block. CheckAgainstModel
 * therefore predicts the path before it compares bits, using Classify and ModelElement for the
 * element routine. Fixed cases pin the special-value rules, and a separate test without a level
 * checks the logarithm and fraction tables.
 */
#include "primitives/vmath/vector_pow_const.h"

#include <gtest/gtest.h>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

using PowFn = NuSPStatus (*)(const float*, float, float*, int32_t);

enum Kind { NotInteger, Even, Odd };

// Sorts the exponent by what it does to the sign of a negative base: 3 is Odd, -4 is Even, 2.5 is
// NotInteger. Zero, infinities and NaN also give NotInteger, so callers must handle them
// separately.
Kind Classify(float y)
{
    const float a = std::fabs(y);
    // Written as a negated comparison so that NaN, for which every ordered comparison is false, is
    // caught here as well.
    if (!(a >= 1.0f) || std::isinf(a))
        return NotInteger;
    // From 2^24 on, neighbouring floats are at least 2 apart, so each finite one is an even
    // integer.
    if (a >= 16777216.0f)
        return Even;
    if (a != std::floor(a))
        return NotInteger;
    return std::fmod(a, 2.0f) == 1.0f ? Odd : Even;
}

// The element routine's result for x^y, with its domain flag.
float ModelElement(float x, float y, bool& domain)
{
    domain = false;
    const Kind k = Classify(y);
    const bool finiteX = std::isfinite(x) && x != 0.0f, finiteY = std::isfinite(y) && y != 0.0f;
    // The computed case: both operands finite and nonzero, and a negative base allowed with an
    // integer exponent alone. The sign is passed on just for an odd exponent.
    if (finiteX && finiteY && (x > 0.0f || k != NotInteger))
        return ModelPowGeneral(x, y, x < 0.0f && k == Odd);
    const float inf = std::numeric_limits<float>::infinity();
    // Must come before the NaN checks, because NaN^0 and 1^NaN are 1.
    if (y == 0.0f || x == 1.0f || (x == -1.0f && std::isinf(y)))
        return 1.0f;
    // The base is looked at first, so with two NaN operands the pattern of x is returned.
    if (std::isnan(x))
        return x;
    if (std::isnan(y))
        return y;
    // Has to precede the rule for infinite exponents, which would give the same infinity but no
    // domain warning.
    if (x == 0.0f && y == -inf) {
        domain = true;
        return inf;
    }
    // For 0.5^-inf both comparisons are false and therefore equal, which gives inf; for 3^-inf
    // they differ, which gives 0.
    if (std::isinf(y))
        return (std::fabs(x) > 1.0f) == (y > 0.0f) ? inf : 0.0f;
    if (x == inf)
        return y > 0.0f ? inf : 0.0f;
    if (x == 0.0f && !std::signbit(x)) {
        domain = y < 0.0f;
        return y > 0.0f ? 0.0f : inf;
    }
    if (x == -inf)
        return y > 0.0f ? (k == Odd ? -inf : inf) : (k == Odd ? -0.0f : 0.0f);
    // What is left with a nonzero x is a negative finite base with a non-integer exponent, as in
    // -8^(1/3).
    if (x != 0.0f) {
        domain = true;
        return F(0xFFC00000);
    }
    // Here x is -0. An odd exponent keeps its sign, so -0^-1 is -inf with a warning and -0^3 is
    // -0.
    domain = y < 0.0f;
    return y > 0.0f ? (k == Odd ? -0.0f : 0.0f) : (k == Odd ? -inf : inf);
}

class PowConstTest : public LevelTest {
protected:
    int32_t Block() const { return Level() == 0 ? 4 : 8; }

    // Both forms against the path model: blocks over the first n - n % 8
    // elements, then one at a time.
    void CheckAgainstModel(const std::vector<float>& src, float y)
    {
        const int32_t n = int32_t(src.size());
        for (int form = 0; form < 2; ++form) {
            const uint32_t yb = B(y);
            // Squares are multiplied in both forms, cubes and fourth powers just in the A11 form
            // above level 0. The exponent is matched by its bits, so its nearest neighbours take
            // the general path.
            const bool multiply = yb == 0x40000000 || (form == 1 && Level() > 0 && (yb == 0x40400000 || yb == 0x40800000));
            std::vector<float> dst(n);
            const int32_t status = (form ? NuVectorPowConstA11 : NuVectorPowConst)(src.data(), y, dst.data(), n);
            int32_t want = 0;
            const int32_t whole = n - n % 8;
            for (int32_t i = 0; i < n; ++i) {
                SCOPED_TRACE(testing::Message() << "form " << form << " y " << y << " n " << n << " i " << i << " x "
                                                << src[i]);
                const float x = src[i];
                if (multiply) {
                    // The grouping matters for rounding: the cube is (x*x)*x and the fourth power
                    // (x*x)*(x*x). These products give no warning, even for NaN or overflow.
                    const float x2 = x * x;
                    ASSERT_EQ(B(dst[i]), B(yb == 0x40000000 ? x2 : yb == 0x40400000 ? x2 * x : x2 * x2));
                    continue;
                }
                bool fast = ModelPowFastTakes(x, y);
                if (i < whole) {
                    // Finds the block that holds i. Index 13 of 16 belongs to 12..15 at level 0
                    // and to 8..15 above it, and one element that the fast path refuses takes the
                    // whole block off it.
                    const int32_t start = i - i % Block();
                    for (int32_t m = start; m < start + Block(); ++m)
                        fast = fast && ModelPowFastTakes(src[m], y);
                }
                if (fast) {
                    ASSERT_EQ(B(dst[i]), B(ModelPowFast(x, y)));
                } else {
                    bool domain;
                    ASSERT_EQ(B(dst[i]), B(ModelElement(x, y, domain)));
                    // Set and never cleared, so one domain error anywhere decides the status.
                    if (domain)
                        want = 19;
                }
            }
            EXPECT_EQ(status, want) << "form " << form;
        }
    }
};

TEST_P(PowConstTest, SpecialValueRules)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = F(0x7FC00000);
    const struct {
        float x, y;
        uint32_t want;
        int32_t status;
    } cases[] = {
        {nan, 0.0f, 0x3F800000, 0},      {-7.0f, -0.0f, 0x3F800000, 0}, {1.0f, nan, 0x3F800000, 0},
        {1.0f, -inf, 0x3F800000, 0},     {-1.0f, inf, 0x3F800000, 0},   {-1.0f, -inf, 0x3F800000, 0},
        {F(0x7FA00000), 1.5f, 0x7FA00000, 0}, {2.0f, F(0xFFA00001), 0xFFA00001, 0},
        {0.0f, -inf, 0x7F800000, 19},    {-0.0f, -inf, 0x7F800000, 19}, {0.0f, inf, 0x00000000, 0},
        {3.0f, inf, 0x7F800000, 0},      {3.0f, -inf, 0x00000000, 0},   {0.5f, inf, 0x00000000, 0},
        {-0.5f, -inf, 0x7F800000, 0},    {inf, 0.5f, 0x7F800000, 0},    {inf, -0.5f, 0x00000000, 0},
        {0.0f, 2.5f, 0x00000000, 0},     {0.0f, -1.0f, 0x7F800000, 19}, {-inf, 3.0f, 0xFF800000, 0},
        {-inf, 2.5f, 0x7F800000, 0},     {-inf, -3.0f, 0x80000000, 0},  {-inf, -4.0f, 0x00000000, 0},
        {-8.0f, 1.0f / 3, 0xFFC00000, 19}, {-0.0f, 3.0f, 0x80000000, 0}, {-0.0f, 0.5f, 0x00000000, 0},
        {-0.0f, -1.0f, 0xFF800000, 19},  {-0.0f, -2.0f, 0x7F800000, 19}, {-2.0f, 3.0f, 0xC1000000, 0},
        {-2.0f, 4.0f, 0x41800000, 0},    {F(0x0A800000) /* 2^-106 */, 0.5f, 0x25000000, 0},
        {F(0x01800000) /* 2^-124 */, 0.5f, 0x20800000, 0}, {F(0x00000800) /* 2^-138 */, 0.5f, 0x1D000000, 0},
        {F(0x00000200) /* 2^-140 */, 0.5f, 0x1C800000, 0}, {F(0x00000001), 1.0f, 0x00000001, 0}, {1e38f, 1.5f, 0x7F800000, 0}, {-2.0f, 201.0f, 0xFF800000, 0},
        {-2.0f, -201.0f, 0x80000000, 0}, {-3.0f, 3e7f, 0x7F800000, 0},  {-0.5f, 3e7f, 0x00000000, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " ^ " << c.y);
        for (PowFn fn : {NuVectorPowConst, NuVectorPowConstA11}) {
            // Length 1 is a tail alone, 8 a whole block, and 12 a block followed by four single
            // elements.
            for (int32_t n : {1, 8, 12}) {
                std::vector<float> src(n, c.x), dst(n);
                EXPECT_EQ(fn(src.data(), c.y, dst.data(), n), c.status);
                for (float d : dst)
                    EXPECT_EQ(B(d), c.want);
            }
        }
    }
}

TEST_P(PowConstTest, SquareCubeAndFourthPowerShortcuts)
{
    // Eleven values make one block of 8 and a tail of 3. The square of 2e20 overflows and that of
    // 1e-30 underflows, yet both must leave the status at OK.
    const std::vector<float> src = {-2.0f, 3.0f, F(0x7FC00000), -std::numeric_limits<float>::infinity(), 2e20f,
                                    -0.0f, F(0x00000003), 1e-30f, -5.5f, 0.0f, 1.5f};
    const int32_t n = int32_t(src.size());
    for (float y : {2.0f, 3.0f, 4.0f}) {
        CheckAgainstModel(src, y);
        std::vector<float> dst(n);
        EXPECT_EQ(NuVectorPowConst(src.data(), y, dst.data(), n), NuSPStsOk);
        EXPECT_EQ(NuVectorPowConstA11(src.data(), y, dst.data(), n), NuSPStsOk);
    }
    // Neighbours of the shortcuts take the general path.
    CheckAgainstModel(src, -2.0f);
    CheckAgainstModel(src, std::nextafter(2.0f, 3.0f));
    float m2 = -2.0f, r;
    EXPECT_EQ(NuVectorPowConstA11(&m2, 3.0f, &r, 1), 0);
    EXPECT_EQ(r, -8.0f);
    EXPECT_EQ(NuVectorPowConstA11(&m2, 4.0f, &r, 1), 0);
    EXPECT_EQ(r, 16.0f);
}

TEST_P(PowConstTest, PathsFollowBlocksAndTails)
{
    std::mt19937 rng(8);
    const float specials[] = {0.0f, -1.5f, std::numeric_limits<float>::infinity(), F(0x7FC00000), F(0x00001234),
                              1e38f, 1e-38f, -0.0f, 1.0f, 3e-39f};
    // 3.0 takes the cube shortcut in the A11 form above level 0 and the modelled paths otherwise.
    const float exponents[] = {0.5f, 1.7f, -2.3f, float(std::pow(4.0, 0.3)), 7.9f, -1.0f, 3.0f, 25.0f};
    for (float y : exponents) {
        for (int32_t n = 1; n <= 19; ++n) {
            for (int round = 0; round < 3; ++round) {
                std::vector<float> src = Uniform(n, 0.001f, 50.0f, uint32_t(n * 3 + round));
                for (int k = 0; k < round; ++k)
                    src[rng() % n] = specials[rng() % 10];
                CheckAgainstModel(src, y);
            }
        }
    }
}

// Results near the ends of the float range leave the fast path.
TEST_P(PowConstTest, LargeProductsLeaveTheFastPath)
{
    std::vector<float> src;
    // The values rise steadily, so the point where the fast path gives up falls between
    // neighbours. With exponent 3.1, results overflow from about 2.7e12 on. The loop also ends if
    // the last step reaches infinity.
    for (float x = 1.5f; x < 3e38f; x *= 1.37f)
        src.push_back(x);
    for (float x = 0.9f; x > 1e-37f; x *= 0.61f)
        src.push_back(x);
    for (float y : {1.0f, 1.3f, -1.0f, -0.77f, 3.1f})
        CheckAgainstModel(src, y);
}

TEST_P(PowConstTest, DomainStatusStaysAndRaisesInvalid)
{
    std::vector<float> src = Uniform(30, 0.5f, 4.0f, 1);
    src[1] = -3.0f;
    for (PowFn fn : {NuVectorPowConst, NuVectorPowConstA11}) {
        std::vector<float> dst(30);
        // Clears the sticky flags, so the invalid bit read below comes from this call.
        NuSPSetMXCSR(0x1F80);
        EXPECT_EQ(fn(src.data(), 0.5f, dst.data(), 30), NuSPStsDomain);
        EXPECT_EQ(NuSPGetMXCSR() & 1u, 1u);
        NuSPSetMXCSR(0x1F80);
        EXPECT_EQ(B(dst[1]), 0xFFC00000u);
    }
}

TEST_P(PowConstTest, InPlaceEqualsOutOfPlace)
{
    std::vector<float> src = Uniform(256, 0.0f, 1.0f, 10);
    src[17] = 0.0f;
    src[100] = -2.0f;
    for (float y : {0.5f, 2.0f, 3.0f, 1.6817929f}) {
        // The lambda binds the exponent, leaving the source, destination and length signature that
        // the log tests also pass to InPlaceMatches.
        EXPECT_TRUE(InPlaceMatches([y](const float* s, float* d, int32_t n) { return NuVectorPowConst(s, y, d, n); }, src));
        EXPECT_TRUE(InPlaceMatches([y](const float* s, float* d, int32_t n) { return NuVectorPowConstA11(s, y, d, n); }, src));
    }
}

NU_VMATH_LEVELS(PowConstTest);

TEST(PowTablesTest, RowsFollowTheirRule)
{
    EXPECT_EQ(NuVectorPowLogTable[0].ln, 0.0);
    EXPECT_EQ(NuVectorPowLogTable[0].reciprocal, 1.0);
    EXPECT_EQ(NuVectorPowLogTable[256].ln, 0.6931471805599453);
    EXPECT_EQ(NuVectorPowLogTable[256].reciprocal, 0.5);
    EXPECT_EQ(NuVectorPowFractionTable[0], 0u);
    EXPECT_EQ(NuVectorPowFractionTable[1], 0x0000163DA9FB3335ull);
    // Row j belongs to c = 1 + j/256, so row 256 is c = 2. The reciprocal must match exactly,
    // while ln may be off by 1.2e-16, about one step of a double in [0.5, 1).
    for (int j = 0; j <= 256; ++j) {
        const long double c = 1.0L + j / 256.0L;
        EXPECT_NEAR(NuVectorPowLogTable[j].ln, double(std::log(c)), 1.2e-16) << j;
        EXPECT_EQ(NuVectorPowLogTable[j].reciprocal, double(1.0L / c)) << j;
    }
    for (int j = 0; j < 128; ++j) {
        // An entry holds just the 52 fraction bits of 2^(j/128), and the OR supplies the exponent
        // for [1, 2). That works as long as the entry's top 12 bits are zero, which the next check
        // demands.
        const double v = D(0x3FF0000000000000ull | NuVectorPowFractionTable[j]);
        EXPECT_EQ(NuVectorPowFractionTable[j] >> 52, 0u);
        EXPECT_NEAR(v, double(std::exp2(j / 128.0L)), 2.3e-16) << j;
    }
}

} // namespace
