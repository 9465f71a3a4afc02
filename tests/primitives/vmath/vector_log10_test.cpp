/*
 * Checks both log10 forms, reached through Form(0) and Form(1), for values, status, argument
 * errors, accuracy and their effect on the MXCSR register. Poly tells which expectation applies:
 * the table method has exact decades and a one-ulp limit, the polynomial method looser bounds.
 * Fixed bit patterns pin single results, a double-precision log10 judges long sweeps, and calls of
 * length 1 serve as reference for longer ones. Tests that load MXCSR put 0x1F80 back afterwards,
 * since a leftover rounding or flush mode would change the floating-point work that follows.
 */
#include "primitives/vmath/vector_log10.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/primitives/vmath/vmath_test_support.h"

using namespace nu_vmath_test;

namespace {

using Log10Fn = NuSPStatus (*)(const float*, float*, int32_t);

class Log10Test : public LevelTest {
protected:
    // The A11 form has its polynomial kernels above level 0.
    bool Poly(int form) const { return form == 1 && Level() > 0; }
    static Log10Fn Form(int form) { return form ? NuVectorLog10A11 : NuVectorLog10; }
    static const char* FormName(int form) { return form ? "Log10A11" : "Log10"; }
};

// Goes through decimal text so that the library's conversion picks the float; repeated
// multiplication by 10 would gather rounding errors. Small decades such as 1e-39 come back as
// subnormals.
float NearestPowerOfTen(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "1e%d", n);
    return std::strtof(text, nullptr);
}

// Every regular bit pattern in 10 binades around 1 and a sparse walk over the rest.
std::vector<float> Sweep()
{
    std::vector<float> v;
    // Covers 2^-7 up to 8 in steps of 7 patterns, about 12 million values. The pattern of 1.0 lies
    // exactly on this grid, so a reference logarithm of zero does occur.
    for (uint32_t b = 0x3C000000; b < 0x41000000; b += 7)
        v.push_back(F(b));
    for (uint32_t b = 0x00800000; b < 0x7F800000; b += 997)
        v.push_back(F(b));
    // The stride of 997 steps over the largest float, so it is added by hand.
    v.push_back(F(0x7F7FFFFF));
    return v;
}

TEST_P(Log10Test, ArgumentsAreCheckedPointersFirstAndNothingIsWritten)
{
    for (int form = 0; form < 2; ++form) {
        const float src[2] = {10.0f, 100.0f};
        float dst[2] = {-5.0f, -5.0f};
        const uint32_t mxcsr = _mm_getcsr();
        EXPECT_EQ(Form(form)(nullptr, dst, 2), NuSPStsNullPtr) << FormName(form);
        EXPECT_EQ(Form(form)(src, nullptr, 2), NuSPStsNullPtr) << FormName(form);
        // Both errors are present here, and the null pointer must win over the bad length.
        EXPECT_EQ(Form(form)(nullptr, nullptr, 0), NuSPStsNullPtr) << FormName(form);
        EXPECT_EQ(Form(form)(src, dst, 0), NuSPStsSizeErr) << FormName(form);
        EXPECT_EQ(Form(form)(src, dst, -3), NuSPStsSizeErr) << FormName(form);
        EXPECT_EQ(dst[0], -5.0f);
        EXPECT_EQ(dst[1], -5.0f);
        // The error returns must also leave the control and status register as they found it.
        EXPECT_EQ(_mm_getcsr(), mxcsr);
    }
}

// Documented results of both methods; each value is tried alone (the tail),
// in place of one element of a full block, and at the end of a long vector.
TEST_P(Log10Test, KnownValuesAndSpecialArgumentsOnEveryPath)
{
    struct Case {
        uint32_t x, table, poly;
        int32_t status;
    };
    const Case cases[] = {
        {0x3F800000, 0x00000000, 0x00000000, 0},       // 1
        {0x40000000, 0x3E9A209B, 0x3E9A209B, 0},       // 2
        {0x7F7FFFFF, 0x421A209B, 0x421A209B, 0},       // largest float
        {0x41200000, 0x3F800000, 0x3F80000E, 0},       // 10
        {B(0.001f), 0xC0400000, 0xC0400002, 0},        // 0.001
        {0x00000001, 0xC23369F4, 0xC23369F4, 0},       // smallest subnormal
        {0x007FFFFF, 0xC217B818, 0xC217B818, 0},       // largest subnormal
        {0x00800000, 0xC217B818, 0xC217B819, 0},       // smallest normal
        {0x3F7FFFFF, 0xB2DE5BD9, 0xB2DE59AF, 0},       // 1 - 2^-24
        {0x00000000, 0xFF800000, 0xFF800000, 18},      // +0
        {0x80000000, 0xFF800000, 0xFF800000, 18},      // -0
        {0xBF800000, 0xFFC00000, 0xFFC00000, 19},      // -1
        {0x80000001, 0xFFC00000, 0xFFC00000, 19},      // negative subnormal
        {0xFF800000, 0xFFC00000, 0xFFC00000, 19},      // -inf
        {0x7F800000, 0x7F800000, 0x7F800000, 0},       // +inf
        {0x7FC00000, 0x7FC00000, 0x7FC00000, 0},       // quiet NaN
        {0xFFC00123, 0xFFC00123, 0xFFC00123, 0},       // negative NaN
        {0x7FA00000, 0x7FA00000, 0x7FE00000, 0},       // signalling NaN
    };
    // Positive finite filler gives no warning, so the status of a mixed vector is that of the case
    // put into it.
    const std::vector<float> filler = Uniform(16, 0.5f, 3000.0f, 11);
    for (int form = 0; form < 2; ++form) {
        // Results of the filler by itself. They show below that a special element changes its own
        // result and nothing beside it.
        std::vector<float> plain(16);
        ASSERT_EQ(Form(form)(filler.data(), plain.data(), 16), NuSPStsOk);
        for (const Case& c : cases) {
            const uint32_t want = Poly(form) ? c.poly : c.table;
            float one = -7.0f;
            const float x = F(c.x);
            EXPECT_EQ(Form(form)(&x, &one, 1), c.status) << FormName(form) << std::hex << " x " << c.x;
            EXPECT_EQ(B(one), want) << FormName(form) << std::hex << " x " << c.x;
            for (int pos : {0, 5, 15}) {
                std::vector<float> src(filler), dst(16);
                src[pos] = x;
                EXPECT_EQ(Form(form)(src.data(), dst.data(), 16), c.status) << std::hex << c.x;
                for (int i = 0; i < 16; ++i)
                    EXPECT_EQ(B(dst[i]), i == pos ? want : B(plain[i]))
                        << FormName(form) << std::hex << " x " << c.x << std::dec << " at " << pos << ", element " << i;
            }
        }
    }
}

TEST_P(Log10Test, TableMethodGivesExactDecadesAndItsWindowAroundOne)
{
    // At level 0 both forms use the table method and can be held to exact decades. Above it the
    // A11 form is left out, because its polynomial gives 0x3F80000E for 10, 14 units above 1.
    const int forms = Level() == 0 ? 2 : 1;
    for (int form = 0; form < forms; ++form) {
        std::vector<float> src, dst(78);
        // The 78 values run from 1e-39 to 1e38, the largest power of ten a float can hold.
        // Exponent n is stored at index n + 39, so 1e0 sits at 39.
        for (int n = -39; n <= 38; ++n)
            src.push_back(NearestPowerOfTen(n));
        ASSERT_EQ(Form(form)(src.data(), dst.data(), 78), NuSPStsOk);
        for (int n = -39; n <= 38; ++n)
            EXPECT_EQ(dst[size_t(n + 39)], float(n)) << FormName(form) << " 1e" << n;
        const float around[3] = {0.994140625f, 1.00390625f, 1.0f};
        float out[3];
        ASSERT_EQ(Form(form)(around, out, 3), NuSPStsOk);
        EXPECT_EQ(B(out[0]), 0xBB274274u);
        EXPECT_EQ(B(out[1]), 0x3ADDECF5u);
        // Compared as a pattern, so a negative zero would fail.
        EXPECT_EQ(B(out[2]), 0u);
    }
}

TEST_P(Log10Test, StatusIsTheWarningOfTheHighestIndex)
{
    for (int form = 0; form < 2; ++form) {
        // With blocks of 8, index 9 falls in the tail for length 12 and in the second block for 16
        // and 21, so the rule is tried across the block boundary.
        for (int32_t len : {12, 16, 21}) {
            std::vector<float> src = Uniform(size_t(len), 1.0f, 9.0f, 3);
            std::vector<float> dst(static_cast<size_t>(len));
            src[3] = 0.0f;
            src[9] = -1.0f;
            EXPECT_EQ(Form(form)(src.data(), dst.data(), len), NuSPStsDomain) << FormName(form) << " len " << len;
            src[3] = -1.0f;
            src[9] = 0.0f;
            EXPECT_EQ(Form(form)(src.data(), dst.data(), len), NuSPStsSingularity) << FormName(form) << " len " << len;
        }
    }
}

// Every length mixes whole blocks and tail differently; specials sit anywhere.
// The per-element results never depend on the mix, nothing past len is
// written, and in place gives the same.
TEST_P(Log10Test, LengthsInPlaceAndNeighboursAgree)
{
    std::vector<float> src = Uniform(40, 0.01f, 1e6f, 5);
    const uint32_t specials[] = {0x00000000, 0xBF800000, 0x7FC00000, 0x00000100, 0x7F800000};
    for (size_t k = 0; k < 5; ++k)
        src[k * 7 + 2] = F(specials[k]);
    for (int form = 0; form < 2; ++form) {
        // Each element computed by a call of its own is the reference for all the longer calls.
        std::vector<float> single(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            Form(form)(&src[i], &single[i], 1);
        for (int32_t len = 1; len <= int32_t(src.size()); ++len) {
            // One element longer than the input, so that even the full length of 40 has a guard
            // value behind it.
            std::vector<float> dst(src.size() + 1, -9.0f);
            Form(form)(src.data(), dst.data(), len);
            for (int32_t i = 0; i < len; ++i)
                ASSERT_EQ(B(dst[size_t(i)]), B(single[size_t(i)])) << FormName(form) << " len " << len << " i " << i;
            for (size_t i = size_t(len); i < dst.size(); ++i)
                ASSERT_EQ(dst[i], -9.0f) << "written past len " << len;
            EXPECT_TRUE(InPlaceMatches(Form(form), std::vector<float>(src.begin(), src.begin() + len)));
        }
    }
}

TEST_P(Log10Test, ResultsIgnoreTheCallersModesAndItsRegisterComesBack)
{
    std::vector<float> src = Sweep();
    src.resize(4000);
    // Subnormals would be read as zero under DAZ and give -inf, so they reveal a kernel that runs
    // in the caller's mode.
    for (uint32_t b : {0x00000001u, 0x00012345u, 0x007FFFFFu, 0x80000000u, 0x7FA00000u})
        src.push_back(F(b));
    for (int form = 0; form < 2; ++form) {
        std::vector<float> want(src.size()), got(src.size());
        const int32_t wantStatus = Form(form)(src.data(), want.data(), int32_t(src.size()));
        for (uint32_t mode : {0x9FC0u /* FTZ DAZ */, 0x3F80u /* toward zero */, 0xDFBFu /* up, FTZ, flags */}) {
            _mm_setcsr(mode);
            const int32_t status = Form(form)(src.data(), got.data(), int32_t(src.size()));
            // Read before the register is reset. The whole word must match, flags included,
            // although the input holds a signalling NaN.
            const uint32_t after = _mm_getcsr();
            _mm_setcsr(0x1F80);
            EXPECT_EQ(after, mode) << FormName(form);
            EXPECT_EQ(status, wantStatus);
            for (size_t i = 0; i < src.size(); ++i)
                ASSERT_EQ(B(got[i]), B(want[i])) << FormName(form) << std::hex << " mode " << mode << " x " << B(src[i]);
        }
    }
}

// Against a double reference: the table method within one ulp (and equal on
// every level), the polynomial method within its absolute and relative bounds.
TEST_P(Log10Test, AccuracyOverDenseSweeps)
{
    const std::vector<float> src = Sweep();
    std::vector<float> sub;
    for (uint32_t b = 1; b < 0x00800000; b += 89)
        sub.push_back(F(b));
    for (int form = 0; form < 2; ++form) {
        double maxUlp = 0.0, maxAbs = 0.0, maxRel = 0.0;
        const std::vector<float>* sets[2] = {&src, &sub};
        for (const std::vector<float>* v : sets) {
            std::vector<float> dst(v->size());
            ASSERT_EQ(Form(form)(v->data(), dst.data(), int32_t(v->size())), NuSPStsOk);
            for (size_t i = 0; i < v->size(); ++i) {
                const double want = std::log10(double((*v)[i]));
                const double err = std::fabs(double(dst[i]) - want);
                maxUlp = std::max(maxUlp, UlpError(dst[i], want));
                maxAbs = std::max(maxAbs, err);
                // At x = 1 the reference is zero and a relative error has no meaning.
                if (want != 0.0)
                    maxRel = std::max(maxRel, err / std::fabs(want));
                // The allowance grows with the result: for x = 10 it is 1.35e-5 + 3.9e-5 =
                // 5.25e-5. Near x = 1 the constant part dominates, so the relative error there may
                // be large.
                if (Poly(form))
                    ASSERT_LE(err, 1.35e-5 + 3.9e-5 * std::fabs(want)) << std::hex << B((*v)[i]);
                else
                    ASSERT_LE(UlpError(dst[i], want), 1.0) << std::hex << B((*v)[i]);
            }
        }
        std::printf("[ vmath    ] %s level %d: max %.3f ulp, abs %.3g, rel %.3g\n", FormName(form), Level(), maxUlp,
                    maxAbs, maxRel);
    }
}

TEST_P(Log10Test, TableMethodMatchesLevelZeroBitForBit)
{
    const std::vector<float> src = Sweep();
    std::vector<float> here(src.size()), base(src.size());
    NuVectorLog10(src.data(), here.data(), int32_t(src.size()));
    {
        // The inner braces end this object's life before the comparison, so the lowered level
        // covers just the second call.
        NuSPScopedLevel zero(0);
        NuVectorLog10(src.data(), base.data(), int32_t(src.size()));
    }
    for (size_t i = 0; i < src.size(); ++i)
        ASSERT_EQ(B(here[i]), B(base[i])) << std::hex << B(src[i]);
}

// Zeros and negatives are reported by the status alone; only a signalling
// NaN raises the invalid-operation flag.
TEST_P(Log10Test, OnlyASignallingNaNRaisesAFlag)
{
    for (int form = 0; form < 2; ++form) {
        // The last warning comes from -2 at index 2, as the NaN after it gives none; hence the
        // domain status.
        const float quiet[4] = {0.0f, -0.0f, -2.0f, F(0x7FC00000)};
        float dst[4];
        _mm_setcsr(0x1F80);
        EXPECT_EQ(Form(form)(quiet, dst, 4), NuSPStsDomain);
        // The mask covers all six exception flags, including inexact. They are sticky, which is
        // why the register is reset before each call.
        EXPECT_EQ(_mm_getcsr() & 0x3Fu, 0u) << FormName(form);
        const float signalling = F(0x7FA00000);
        _mm_setcsr(0x1F80);
        EXPECT_EQ(Form(form)(&signalling, dst, 1), NuSPStsOk);
        EXPECT_EQ(_mm_getcsr() & 1u, 1u) << FormName(form);
        _mm_setcsr(0x1F80);
    }
}

NU_VMATH_LEVELS(Log10Test);

} // namespace
