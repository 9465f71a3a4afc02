/*
 * Checks the sine-and-cosine routines in their accurate and A11 forms, mostly bit for bit, and
 * tests the argument reduction and the constant tables directly. Expected values come from a model
 * of the fast path, a table of fixed element-routine results, or a double-precision reference for
 * the remaining arguments. The fixture's model check chooses among them: a whole block takes the
 * fast path only if every magnitude in it is at most 10000, while tail elements are judged one at
 * a time. The tests therefore lay out their arrays by block size, to steer arguments onto one path
 * or the other.
 */
#include "primitives/vmath/vector_sin_cos.h"

#include <gtest/gtest.h>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

using SinCosFn = NuSPStatus (*)(const float*, float*, float*, int32_t);

// Bit patterns rather than float values, so that NaN payloads and signed zeros compare exactly.
// Only the two infinity rows carry the domain status, 19.
struct ElementCase {
    uint32_t x, sin, cos;
    int32_t status;
};

// Results of the element routine, the same at every level and in both forms.
const ElementCase kElementCases[] = {
    {0x3F800000, 0x3F576AA4, 0x3F0A5140, 0},
    {0x40490FDB, 0xB3BBBD2E, 0xBF800000, 0},
    {0x461C4001, 0xBE9CF359, 0xBF73ACDD, 0},
    {0x47FFFFFF, 0xBF7FD979, 0x3D0C6D6A, 0},
    {0x48000000, 0xBF7FC5EC, 0x3D2C676B, 0},
    {0x4B000000, 0x3EDD4FA3, 0xBF66D965, 0},
    {0x4E800000, 0xBF1E091B, 0x3F4965A3, 0},
    {0x7F7FFFFF, 0xBF0599B3, 0x3F5A5F96, 0},
    {0xFF7FFFFF, 0x3F0599B3, 0x3F5A5F96, 0},
    {0x80000000, 0x80000000, 0x3F800000, 0},
    {0x00000001, 0x00000001, 0x3F800000, 0},
    {0x7F800001, 0x7FC00001, 0x7FC00001, 0},
    {0xFFC00005, 0xFFC00005, 0xFFC00005, 0},
    {0x7F800000, 0xFFC00000, 0xFFC00000, 19},
    {0xFF800000, 0xFFC00000, 0xFFC00000, 19},
};

// Arguments beyond the fast path's range with known element results.
const uint32_t kBeyond[] = {0x461C4001, 0x47FFFFFF, 0x48000000, 0x4B000000, 0x4E800000, 0x7F7FFFFF, 0xFF7FFFFF};

// On false, s and c are left unwritten, so the caller must get its expected values elsewhere.
bool ElementResult(uint32_t x, uint32_t& s, uint32_t& c)
{
    for (const ElementCase& e : kElementCases)
        if (e.x == x) {
            s = e.sin;
            c = e.cos;
            return true;
        }
    return false;
}

// Within half a unit in the last place (plus the reference's own error) of
// the sine or cosine of x, as the element routine's results are.
::testing::AssertionResult NearlyCorrectlyRounded(float got, double want)
{
    // The 0.5005 limit admits the other neighbour only when the exact value lies almost midway
    // between two floats, where the reference's own error could tip the rounding.
    if (B(got) == B(float(want)) || UlpError(got, want) <= 0.5005)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " vs " << want << " (" << UlpError(got, want) << " ulp)";
}

class SinCosTest : public LevelTest {
protected:
    int32_t Block() const { return Level() == 0 ? 4 : 8; }
    // At level 0 the A11 form is held to the same model as the accurate one.
    bool A11Fast() const { return Level() > 0; }

    // Checks both forms against the path model of the kernels.
    void CheckAgainstModel(const std::vector<float>& src)
    {
        const int32_t n = int32_t(src.size());
        for (int form = 0; form < 2; ++form) {
            SCOPED_TRACE(form ? "A11" : "accurate");
            const bool a11 = form == 1 && A11Fast();
            std::vector<float> s(n), c(n);
            const int32_t status = (form ? NuVectorSinCosA11 : NuVectorSinCos)(src.data(), s.data(), c.data(), n);
            int32_t want = 0;
            // Elements from whole on are the tail. With n = 11 and blocks of 8, whole is 8, and
            // indices 8 to 10 choose their path one by one.
            const int32_t whole = n - n % Block();
            for (int32_t i = 0; i < n; ++i) {
                // With the sign bit cleared, integer order is order of magnitude, and 0x461C4000
                // is 10000.0f. Infinities and NaNs have larger patterns, so they leave the fast
                // path too.
                bool fast = int32_t(B(src[i]) & 0x7FFFFFFF) <= 0x461C4000;
                if (i < whole) {
                    const int32_t start = i - i % Block();
                    // One argument out of range takes its whole block off the fast path, so
                    // element i depends on its neighbours on both sides.
                    for (int32_t m = start; m < start + Block(); ++m)
                        fast = fast && int32_t(B(src[m]) & 0x7FFFFFFF) <= 0x461C4000;
                }
                SCOPED_TRACE(testing::Message() << "n " << n << " i " << i << " x " << src[i]);
                if (fast) {
                    float ms, mc;
                    if (a11)
                        ModelSinCosA11Fast(src[i], ms, mc);
                    else
                        ModelSinCosFast(src[i], i >= whole, ms, mc);
                    ASSERT_EQ(B(s[i]), B(ms));
                    ASSERT_EQ(B(c[i]), B(mc));
                    continue;
                }
                uint32_t es, ec;
                // Both infinities are in the table, so the expected status can be raised in this
                // branch; once 19, it stays so for the rest of the array.
                if (ElementResult(B(src[i]), es, ec)) {
                    ASSERT_EQ(B(s[i]), es);
                    ASSERT_EQ(B(c[i]), ec);
                    if ((B(src[i]) & 0x7FFFFFFF) == 0x7F800000)
                        want = 19;
                } else if (std::isnan(src[i])) {
                    // A NaN keeps its sign and payload and gains the quiet bit, without raising
                    // the status.
                    ASSERT_EQ(B(s[i]), B(src[i]) | 0x00400000u);
                    ASSERT_EQ(B(c[i]), B(src[i]) | 0x00400000u);
                } else {
                    double rs, rc;
                    RefSinCos(src[i], rs, rc);
                    ASSERT_TRUE(NearlyCorrectlyRounded(s[i], rs));
                    ASSERT_TRUE(NearlyCorrectlyRounded(c[i], rc));
                }
            }
            EXPECT_EQ(status, want);
        }
    }
};

TEST_P(SinCosTest, ElementRoutineResultsInBothForms)
{
    for (const ElementCase& e : kElementCases) {
        SCOPED_TRACE(testing::Message() << std::hex << e.x);
        // Position 0 of a block whose last element is beyond the range, so
        // in-range arguments take the element routine too; and alone.
        for (int alone = 0; alone < 2; ++alone) {
            for (SinCosFn fn : {NuVectorSinCos, NuVectorSinCosA11}) {
                std::vector<float> src(Block(), 2.5f), s(Block()), c(Block());
                src[0] = F(e.x);
                src[Block() - 1] = 1e30f;
                const int32_t n = alone ? 1 : Block();
                const int32_t status = fn(src.data(), s.data(), c.data(), n);
                if (alone && int32_t(e.x & 0x7FFFFFFF) <= 0x461C4000)
                    continue; // alone it takes the fast path
                EXPECT_EQ(status, e.status);
                EXPECT_EQ(B(s[0]), e.sin);
                EXPECT_EQ(B(c[0]), e.cos);
            }
        }
    }
}

TEST_P(SinCosTest, PathsFollowBlocksAndTails)
{
    std::mt19937 rng(3);
    for (int32_t n = 1; n <= 2 * Block() + 3; ++n) {
        // Rounds 0 and 1 keep all arguments in range, rounds 2 and 3 replace one, and rounds 4 and
        // 5 replace one or two, since both picks may hit the same index. Rounds 1 and 4 first
        // shrink the arguments to within 10.
        for (int round = 0; round < 6; ++round) {
            std::vector<float> src = Uniform(n, -10000.0f, 10000.0f, uint32_t(100 * n + round));
            if (round % 3 == 1)
                for (float& f : src)
                    f = f * 1e-3f;
            for (int k = 0; k < round / 2; ++k) {
                const uint32_t pick = rng() % 10;
                // Picks 0 to 6 have tabulated results; pick 9 gives 1e6, which has no table row
                // and is compared with the double reference.
                src[rng() % n] = pick < 7 ? F(kBeyond[pick]) : pick == 7 ? F(0x7FC00000) : pick == 8 ? F(0x7F800000) : 1e6f;
            }
            CheckAgainstModel(src);
        }
    }
}

TEST_P(SinCosTest, ZerosDenormalsAndTheRangeLimit)
{
    std::vector<float> src = {0.0f, -0.0f, F(0x00000001), F(0x807FFFFF), 10000.0f, -10000.0f, 0.0f, -0.0f,
                              F(0x00400000), 0.0f, -0.0f};
    // Length 4 is a full block at level 0 but all tail above it; 9 to 11 leave one to three tail
    // elements at either width.
    for (int32_t n : {1, 2, 3, 4, 8, 9, 10, 11}) {
        std::vector<float> part(src.begin(), src.begin() + n);
        CheckAgainstModel(part);
        for (SinCosFn fn : {NuVectorSinCos, NuVectorSinCosA11}) {
            std::vector<float> s(n), c(n);
            fn(part.data(), s.data(), c.data(), n);
            for (int32_t i = 0; i < n; ++i) {
                if (std::fabs(part[i]) < 1.0f) {
                    EXPECT_EQ(B(s[i]), B(part[i])) << i; // sine of a zero or denormal is itself
                    EXPECT_EQ(c[i], 1.0f) << i;
                }
            }
        }
    }
    // 10000 takes the fast path, the next float the element routine.
    std::vector<float> edge(Block(), 10000.0f);
    CheckAgainstModel(edge);
    // This moves the whole block, so the remaining 10000s are now held to the element routine's
    // accuracy.
    edge[1] = std::nextafter(10000.0f, 2e4f);
    CheckAgainstModel(edge);
}

// The A11 fast path is less accurate than the element routine: neighbours of
// an out-of-range element get full accuracy, the same values elsewhere not.
TEST_P(SinCosTest, AnOutOfRangeElementSendsOnlyItsBlockToTheElementRoutine)
{
    std::vector<float> src = Uniform(3 * Block(), 0.3f, 1.5f, 17);
    // The second block repeats the first except at index 2, so equal arguments go through both
    // paths in one call.
    for (int32_t i = 0; i < Block(); ++i)
        src[Block() + i] = src[i];
    src[Block() + 2] = 12345.0f;
    CheckAgainstModel(src);
    if (!A11Fast())
        return;
    std::vector<float> s(src.size()), c(src.size());
    NuVectorSinCosA11(src.data(), s.data(), c.data(), int32_t(src.size()));
    int differ = 0;
    for (int32_t i = 0; i < Block(); ++i)
        differ += B(s[i]) != B(s[Block() + i]) || B(c[i]) != B(c[Block() + i]);
    EXPECT_GT(differ, 0);
}

TEST_P(SinCosTest, InfinityGivesNaNAndKeepsTheDomainStatus)
{
    // The infinity sits in the first block, with a NaN and ordinary values after it, so the status
    // must survive later blocks and the tail.
    std::vector<float> src = Uniform(37, -5.0f, 5.0f, 8);
    src[3] = -std::numeric_limits<float>::infinity();
    src[20] = F(0x7FC00000);
    for (SinCosFn fn : {NuVectorSinCos, NuVectorSinCosA11}) {
        std::vector<float> s(37), c(37);
        // 0x1F80 masks all exceptions and clears the sticky flags, so an invalid flag (bit 0) seen
        // afterwards was raised by this call. The second reset keeps it from carrying over.
        NuSPSetMXCSR(0x1F80);
        EXPECT_EQ(fn(src.data(), s.data(), c.data(), 37), NuSPStsDomain);
        EXPECT_EQ(NuSPGetMXCSR() & 1u, 1u);
        NuSPSetMXCSR(0x1F80);
        EXPECT_EQ(B(s[3]), 0xFFC00000u);
        EXPECT_EQ(B(c[3]), 0xFFC00000u);
        EXPECT_EQ(B(s[20]), 0x7FC00000u);
        EXPECT_EQ(B(c[20]), 0x7FC00000u);
    }
    // Nine elements put the NaN in the tail at both widths.
    std::vector<float> nanOnly(9, 1.0f), s(9), c(9);
    nanOnly[8] = F(0xFFC00005);
    EXPECT_EQ(NuVectorSinCos(nanOnly.data(), s.data(), c.data(), 9), NuSPStsOk);
}

TEST_P(SinCosTest, NegatedArgumentsGiveNegatedSinesAndEqualCosines)
{
    // The path depends on magnitude alone and both calls share one layout, so opposite arguments
    // run through the same code, and even the fast paths must be symmetric to the last bit.
    std::vector<float> src = Uniform(64, 0.0f, 10000.0f, 21);
    for (uint32_t b : kBeyond)
        src.push_back(F(b & 0x7FFFFFFF));
    src.push_back(3e9f);
    src.push_back(7.7e20f);
    for (SinCosFn fn : {NuVectorSinCos, NuVectorSinCosA11}) {
        std::vector<float> neg(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            neg[i] = -src[i];
        const int32_t n = int32_t(src.size());
        std::vector<float> s1(n), c1(n), s2(n), c2(n);
        fn(src.data(), s1.data(), c1.data(), n);
        fn(neg.data(), s2.data(), c2.data(), n);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(B(s1[i]), B(s2[i]) ^ 0x80000000u) << src[i];
            EXPECT_EQ(B(c1[i]), B(c2[i])) << src[i];
        }
    }
}

TEST_P(SinCosTest, SourceMayBeEitherDestination)
{
    // In place, storing one result overwrites arguments, so the kernel must already have read all
    // it needs. The 1e20 and the infinity extend this to blocks that go to the element routine.
    std::vector<float> src = Uniform(45, -300.0f, 300.0f, 2);
    src[9] = 1e20f;
    src[30] = F(0x7F800000);
    for (SinCosFn fn : {NuVectorSinCos, NuVectorSinCosA11}) {
        const int32_t n = int32_t(src.size());
        std::vector<float> s(n), c(n);
        const int32_t want = fn(src.data(), s.data(), c.data(), n);
        std::vector<float> a(src), c2(n);
        EXPECT_EQ(fn(a.data(), a.data(), c2.data(), n), want);
        std::vector<float> b(src), s2(n);
        EXPECT_EQ(fn(b.data(), s2.data(), b.data(), n), want);
        for (int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(B(a[i]), B(s[i]));
            EXPECT_EQ(B(c2[i]), B(c[i]));
            EXPECT_EQ(B(s2[i]), B(s[i]));
            EXPECT_EQ(B(b[i]), B(c[i]));
        }
    }
}

NU_VMATH_LEVELS(SinCosTest);

TEST(SinCosReduceTest, QuadrantAndReducedArgumentAtEveryLevel)
{
    using Reduce = int32_t (*)(double, double*);
    const Reduce levels[] = {NuVectorSinCosReduceLevel0, NuVectorSinCosReduceLevel1, NuVectorSinCosReduceLevel2,
                             NuVectorSinCosReduceLevel3, NuVectorSinCosReduceLevel4};
    // q is the quadrant and hi what is left after taking off the nearest multiple of pi/2. For
    // 131072 that multiple is 83443, which is 3 modulo 4, leaving 0.0421. The sine is then
    // -cos(0.0421) = -0.9991, as in the 0x48000000 row above.
    const struct {
        double x;
        int32_t q;
        double hi;
    } cases[] = {
        {131072.0, 3, 0.04210325344140148},
        {1073741824.0, 0, -0.6653397029163253},
        {double(F(0x7F7FFFFF)), 0, -0.5490493299574543},
    };
    for (int level = 0; level < 5; ++level) {
        if (!LevelRunnable(level))
            continue;
        for (const auto& c : cases) {
            double out[2], neg[2];
            EXPECT_EQ(levels[level](c.x, out), c.q);
            EXPECT_EQ(out[0], c.hi);
            // out[1] is the low part of the remainder, too small to overlap the high part.
            EXPECT_LE(std::fabs(out[1]), std::ldexp(std::fabs(out[0]), -53));
            // Negation mirrors the quadrant: 3 becomes 1, and the modulo turns the 4 that q = 0
            // would give back into 0.
            EXPECT_EQ(levels[level](-c.x, neg), (4 - c.q) % 4);
            EXPECT_EQ(neg[0], -out[0]);
            EXPECT_EQ(neg[1], -out[1]);
        }
    }
}

TEST(SinCosTableTest, RowsFollowTheirRule)
{
    // Rows are cl, sh, sl, ch at 0, pi/2, pi and 3pi/2, compared as bits because the sign of a
    // zero counts.
    const double axes[4][4] = {{0.0, 0.0, 0.0, 1.0}, {0.0, 1.0, 0.0, -0.0}, {0.0, 0.0, 0.0, -1.0}, {-0.0, -1.0, 0.0, -0.0}};
    for (int a = 0; a < 4; ++a) {
        const NuVectorSinCosTableEntry& e = NuVectorSinCosTable[16 * a];
        EXPECT_EQ(BD(e.cl), BD(axes[a][0]));
        EXPECT_EQ(BD(e.sh), BD(axes[a][1]));
        EXPECT_EQ(BD(e.sl), BD(axes[a][2]));
        EXPECT_EQ(BD(e.ch), BD(axes[a][3]));
    }
    const long double pi = 3.14159265358979323846264338327950288L;
    for (int i = 0; i < 64; ++i) {
        if (i % 16 == 0)
            continue;
        SCOPED_TRACE(i);
        const NuVectorSinCosTableEntry& e = NuVectorSinCosTable[i];
        // Entry i holds the angle i*pi/32 in split form: ch + cl is the cosine, with ch just a
        // power of two, and sh + sl is the sine.
        const long double s = std::sin(i * pi / 32), c = std::cos(i * pi / 32);
        int ex = 0;
        std::frexp(double(e.ch), &ex);
        EXPECT_EQ(std::fabs(e.ch), std::ldexp(1.0, ex - 1)); // a power of two
        EXPECT_EQ(std::signbit(e.ch), c < 0);
        EXPECT_LE(std::fabs(double(c) - e.ch), std::fabs(double(c)) * 0.5 + 1e-300);
        EXPECT_EQ(e.sh, double(s));
        EXPECT_NEAR(double(e.cl), double(c - e.ch), std::ldexp(std::fabs(e.cl), -52) + 1e-18);
        // Sl holds 24 bits beyond Sh: more than a long double resolves here.
        EXPECT_NEAR(double(e.sl), double(s - e.sh), 1e-18);
        EXPECT_EQ(e.sl, double(float(e.sl)));
    }
    // The 4/pi pieces: 25-bit integers at their weights, entry 1 = 4/pi * 2^200 truncated.
    EXPECT_EQ(NuVectorSinCosFourOverPi[0], 0.0);
    // 4/pi * 2^24 is about 21361414.9, so the integer is 21361414, which fits in 25 bits.
    EXPECT_EQ(NuVectorSinCosFourOverPi[1], std::ldexp(std::floor(std::ldexp(4.0 / 3.141592653589793, 24)), 176));
    for (int j = 1; j < 50; ++j) {
        // Removing the weight only changes the exponent, so it is exact. Weights run from 2^176 at
        // j = 1 down to 2^-1024 at j = 49.
        const double m = std::ldexp(NuVectorSinCosFourOverPi[j], -(176 - 25 * (j - 1)));
        EXPECT_EQ(m, std::floor(m)) << j;
        EXPECT_LT(m, 33554432.0) << j;
    }
}

} // namespace
