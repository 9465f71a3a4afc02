/*
 * Checks the kernels that replace elements below or above one level with a given value, for real
 * and complex elements. Real elements are compared directly, while complex ones are compared by
 * their squared magnitude against the squared level, so the sign of a complex level has no effect.
 * Pools of awkward values feed CheckElementwise, which holds each kernel to a scalar rule written
 * beside it. The last two tests work through edge cases by hand and confirm that in-place complex
 * doubles that stay are not written.
 */
#include "primitives/vector/threshold_replace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();
const float kNaNF = std::numeric_limits<float>::quiet_NaN();
const double kNaND = std::numeric_limits<double>::quiet_NaN();

std::vector<float> FloatPool()
{
    return {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, 0.5f, -2.5f, kInfF, -kInfF, kNaNF, -kNaNF, 1e-45f, 3.4e38f, 1.0000001f};
}

std::vector<double> DoublePool()
{
    return {0.0, -0.0, 1.0, -1.0, 2.0, 0.5, -2.5, kInfD, -kInfD, kNaND, -kNaND, 5e-324, 1.7e308, 1.0000000000000002};
}

std::vector<int16_t> Int16Pool() { return {0, 1, -1, 5, -5, 4, 6, 32767, -32768, -32767, 100, -100}; }

std::vector<C16> C16Pool()
{
    // Several entries, such as (3, 4), (4, 3) and (0, -5), have the squared magnitude 25, a tie at
    // level 5 or -5. The pair (-32768, -32768) sums to 2^31, one more than an int32 can hold, so
    // it exposes arithmetic that is too narrow.
    return {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {1, 1}, {3, 4}, {-3, -4}, {4, 3}, {5, 0}, {0, -5}, {6, 0},
            {-32768, -32768}, {32767, 32767}, {32767, 0}, {-32768, 0}, {0, -32768}, {181, 181}, {-32767, 100}};
}

std::vector<C32> C32Pool()
{
    // The 1e30 pair squares to infinity and 1e-30 squares to 0 in float, so the squared comparison
    // gives a different answer from a true magnitude there. 4.9 and 6 lie on either side of level
    // 5.
    return {{0.0f, 0.0f}, {-0.0f, 0.0f}, {3.0f, 4.0f}, {-3.0f, 4.0f}, {5.0f, 0.0f}, {0.0f, -5.0f}, {1.0f, 1.0f},
            {kNaNF, 0.0f}, {0.0f, kNaNF}, {kInfF, 0.0f}, {kInfF, kInfF}, {1e30f, 1e30f}, {1e-30f, 0.0f},
            {6.0f, 0.0f}, {4.9f, 0.0f}};
}

std::vector<C64> C64Pool()
{
    // The same shapes as the float pool, with 1e200 and 1e-200 chosen because their squares leave
    // the range of double.
    return {{0.0, 0.0}, {-0.0, 0.0}, {3.0, 4.0}, {-3.0, 4.0}, {5.0, 0.0}, {0.0, -5.0}, {1.0, 1.0}, {kNaND, 0.0},
            {0.0, kNaND}, {kInfD, 0.0}, {kInfD, kInfD}, {1e200, 1e200}, {1e-200, 0.0}, {6.0, 0.0}, {4.9, 0.0}};
}

// A NaN element, or a NaN level, fails l <= x and so yields v. An element equal to the level
// stays. Writing this as x < l ? v : x would keep NaN elements instead.
template <typename T>
T RuleBelow(T x, T l, T v) { return (l <= x) ? x : v; }
// Here a NaN on either side fails the comparison and the element stays, the reverse of RuleBelow;
// a tie stays too.
template <typename T>
T RuleAbove(T x, T l, T v) { return (l < x) ? v : x; }

TEST(ThresholdReplace, RealFloatsEveryPath)
{
    NuSPScopedMXCSR csr;
    // A replacement of -0 or NaN shows that the value is stored as given, even where it would
    // itself fall on the other side of the level.
    const float values[] = {7.0f, -0.0f, kNaNF};
    for (float l : {0.0f, -0.0f, 1.0f, -1.0f, kInfF, -kInfF, kNaNF}) {
        for (float v : values) {
            EXPECT_TRUE(CheckElementwise<float>(
                FloatPool(),
                [&](const float* s, float* d, int32_t n) { NuVectorThresholdReplaceBelow32f(s, d, n, &l, &v); },
                [&](float x) { return RuleBelow(x, l, v); }));
            EXPECT_TRUE(CheckElementwise<float>(
                FloatPool(),
                [&](const float* s, float* d, int32_t n) { NuVectorThresholdReplaceAbove32f(s, d, n, &l, &v); },
                [&](float x) { return RuleAbove(x, l, v); }));
        }
    }
    for (double l : {0.0, -0.0, 1.0, -1.0, kInfD, kNaND}) {
        const double v = 7.0;
        auto below = [&](double x) { return RuleBelow(x, l, v); };
        auto above = [&](double x) { return RuleAbove(x, l, v); };
        EXPECT_TRUE(CheckElementwise<double>(
            DoublePool(),
            [&](const double* s, double* d, int32_t n) { NuVectorThresholdReplaceBelow64f(s, d, n, &l, &v); }, below));
        EXPECT_TRUE(CheckElementwise<double>(
            DoublePool(),
            [&](const double* s, double* d, int32_t n) { NuVectorThresholdReplaceAbove64f(s, d, n, &l, &v); }, above));
        EXPECT_TRUE(CheckElementwise<double>(
            DoublePool(),
            [&](const double*, double* d, int32_t n) { NuVectorThresholdReplaceBelow64fInPlace(d, n, &l, &v); },
            below, Layout::InPlace));
        EXPECT_TRUE(CheckElementwise<double>(
            DoublePool(),
            [&](const double*, double* d, int32_t n) { NuVectorThresholdReplaceAbove64fInPlace(d, n, &l, &v); },
            above, Layout::InPlace));
    }
}

TEST(ThresholdReplace, Int16EveryPath)
{
    for (int32_t l : {5, -5, 0, 32767, -32768}) {
        for (int32_t v : {9, -32768, 0x10007 /* low half 7 */}) {
            // The kernels take int32 arguments, but the rule uses only the low 16 bits of each, so
            // 0x10007 must act as 7.
            const int16_t l16 = static_cast<int16_t>(l), v16 = static_cast<int16_t>(v);
            EXPECT_TRUE(CheckElementwise<int16_t>(
                Int16Pool(),
                [&](const int16_t* s, int16_t* d, int32_t n) { NuVectorThresholdReplaceBelow16s(s, d, n, l, v); },
                [&](int16_t x) { return x < l16 ? v16 : x; }));
            EXPECT_TRUE(CheckElementwise<int16_t>(
                Int16Pool(),
                [&](const int16_t* s, int16_t* d, int32_t n) { NuVectorThresholdReplaceAbove16s(s, d, n, l, v); },
                [&](int16_t x) { return x > l16 ? v16 : x; }));
        }
    }
}

TEST(ThresholdReplace, ComplexInt16ComparesExactSquares)
{
    const C16 value = {-7, 9};
    for (int32_t l : {0, 1, 5, -5, 6, 32767, -32767, -32768}) {
        // The level is cut to 16 bits and then squared in 64 bits: -32768 gives 1073741824, and 5
        // and -5 both give 25. Both rules are strict, so an element whose squares sum to exactly
        // l2 stays in either direction.
        const int64_t l2 = int64_t(int16_t(l)) * int16_t(l);
        auto q = [](C16 z) { return int64_t(z.re) * z.re + int64_t(z.im) * z.im; };
        EXPECT_TRUE(CheckElementwise<C16>(
            C16Pool(),
            [&](const C16* s, C16* d, int32_t n) {
                NuVectorThresholdReplaceBelow16sc(Re(s), Re(d), n, l, &value.re);
            },
            [&](C16 z) { return q(z) < l2 ? value : z; }))
            << "level " << l;
        EXPECT_TRUE(CheckElementwise<C16>(
            C16Pool(),
            [&](const C16* s, C16* d, int32_t n) {
                NuVectorThresholdReplaceAbove16sc(Re(s), Re(d), n, l, &value.re);
            },
            [&](C16 z) { return q(z) > l2 ? value : z; }))
            << "level " << l;
    }
}

TEST(ThresholdReplace, ComplexFloatsEveryPath)
{
    NuSPScopedMXCSR csr;
    const C32 v32 = {-7.0f, 9.0f};
    const C64 v64 = {-7.0, 9.0};
    // 1e-20 is included because its square, 1e-40, is a denormal in float but an ordinary number
    // in double. An infinite level squares to infinity, which the overflowed pool entries then tie
    // with.
    for (double l : {0.0, 5.0, -5.0, 1e-20, kInfD, kNaND}) {
        const float lf = static_cast<float>(l);
        // Squared in float, not taken from the double product, so that rounding and underflow
        // happen in the element's own precision.
        const float l2f = lf * lf;
        const double l2 = l * l;
        auto q32 = [](C32 z) { return z.re * z.re + z.im * z.im; };
        auto q64 = [](C64 z) { return z.re * z.re + z.im * z.im; };
        EXPECT_TRUE(CheckElementwise<C32>(
            C32Pool(),
            [&](const C32* s, C32* d, int32_t n) { NuVectorThresholdReplaceBelow32fc(Re(s), Re(d), n, &lf, &v32.re); },
            [&](C32 z) { return q32(z) < l2f ? v32 : z; }));
        // The Above rule is written as "keep when q <= l2", so a NaN sum is replaced, while the
        // Below rule keeps it. This is the opposite of the real kernels, where Below replaces a
        // NaN and Above keeps it; turning the condition into q > l2 would break that.
        EXPECT_TRUE(CheckElementwise<C32>(
            C32Pool(),
            [&](const C32* s, C32* d, int32_t n) { NuVectorThresholdReplaceAbove32fc(Re(s), Re(d), n, &lf, &v32.re); },
            [&](C32 z) { return q32(z) <= l2f ? z : v32; }));
        auto below = [&](C64 z) { return q64(z) < l2 ? v64 : z; };
        auto above = [&](C64 z) { return q64(z) <= l2 ? z : v64; };
        EXPECT_TRUE(CheckElementwise<C64>(
            C64Pool(),
            [&](const C64* s, C64* d, int32_t n) { NuVectorThresholdReplaceBelow64fc(Re(s), Re(d), n, &l, &v64.re); },
            below, Layout::OutOfPlace));
        EXPECT_TRUE(CheckElementwise<C64>(
            C64Pool(),
            [&](const C64* s, C64* d, int32_t n) { NuVectorThresholdReplaceAbove64fc(Re(s), Re(d), n, &l, &v64.re); },
            above, Layout::OutOfPlace));
        EXPECT_TRUE(CheckElementwise<C64>(
            C64Pool(),
            [&](const C64*, C64* d, int32_t n) { NuVectorThresholdReplaceBelow64fcInPlace(Re(d), n, &l, &v64.re); },
            below, Layout::InPlace));
        EXPECT_TRUE(CheckElementwise<C64>(
            C64Pool(),
            [&](const C64*, C64* d, int32_t n) { NuVectorThresholdReplaceAbove64fcInPlace(Re(d), n, &l, &v64.re); },
            above, Layout::InPlace));
    }
}

TEST(ThresholdReplace, EdgeCasesOfTheFamily)
{
    NuSPScopedMXCSR csr;
    // Complex 16-bit below L = 0 replaces nothing; L = 1 exactly the zeros.
    const std::vector<C16> pool = C16Pool();
    std::vector<C16> out(pool.size());
    const C16 v = {9, 9};
    const int32_t n = static_cast<int32_t>(pool.size());
    // The squared level is 0 and no sum of squares is less than 0, so the output must match the
    // input byte for byte.
    NuVectorThresholdReplaceBelow16sc(&pool[0].re, &out[0].re, n, 0, &v.re);
    EXPECT_EQ(std::memcmp(out.data(), pool.data(), sizeof(C16) * n), 0);
    // With a squared level of 1, an integer sum below it can only be 0, which needs both parts to
    // be zero.
    NuVectorThresholdReplaceBelow16sc(&pool[0].re, &out[0].re, n, 1, &v.re);
    for (int i = 0; i < n; ++i) {
        const bool zero = pool[i].re == 0 && pool[i].im == 0;
        EXPECT_EQ(out[i].re, zero ? 9 : pool[i].re) << i;
    }
    // Above 32767 (and -32767): (-32768, -32768) and (32767, 32767) go, (32767, 0) stays.
    const C16 big[] = {{-32768, -32768}, {32767, 32767}, {32767, 0}};
    // Both levels square to 1073676289. The first pair sums to 2147483648 and the second to
    // 2147352578, both above it, while (32767, 0) equals it exactly and stays.
    for (int32_t l : {32767, -32767}) {
        C16 r[3];
        NuVectorThresholdReplaceAbove16sc(&big[0].re, &r[0].re, 3, l, &v.re);
        EXPECT_EQ(r[0].re, 9);
        EXPECT_EQ(r[1].re, 9);
        EXPECT_EQ(r[2].re, 32767);
        EXPECT_EQ(r[2].im, 0);
    }
    // Complex doubles in one block: only the element below the level goes.
    const C64 pair[] = {{1.0, 0.0}, {10.0, 0.0}};
    C64 pr[2];
    const double l = 2.0;
    const C64 pv = {-1.0, -1.0};
    // The level squares to 4: the first element has 1 and is replaced, the second has 100 and
    // stays. A decision taken for the two together would get one of them wrong.
    NuVectorThresholdReplaceBelow64fc(&pair[0].re, &pr[0].re, 2, &l, &pv.re);
    EXPECT_EQ(pr[0].re, -1.0);
    EXPECT_EQ(pr[1].re, 10.0);
    // NaN: below-replacing real kernels take it, above-replacing keep it.
    const float in[] = {kNaNF, 1.0f};
    float o[2];
    const float one = 1.0f, seven = 7.0f;
    NuVectorThresholdReplaceBelow32f(in, o, 2, &one, &seven);
    EXPECT_EQ(o[0], 7.0f);
    EXPECT_EQ(o[1], 1.0f) << "an element equal to the level stays";
    NuVectorThresholdReplaceAbove32f(in, o, 2, &one, &seven);
    EXPECT_TRUE(std::isnan(o[0]));
    // 16-bit extremes replace nothing.
    const std::vector<int16_t> p16 = Int16Pool();
    std::vector<int16_t> o16(p16.size());
    // No int16 is greater than 32767 or less than -32768, so the replacement value 1 must not
    // appear in either result.
    NuVectorThresholdReplaceAbove16s(p16.data(), o16.data(), int32_t(p16.size()), 32767, 1);
    EXPECT_EQ(o16, p16);
    NuVectorThresholdReplaceBelow16s(p16.data(), o16.data(), int32_t(p16.size()), -32768, 1);
    EXPECT_EQ(o16, p16);
}

// The complex double in-place kernels write only replaced elements.
TEST(ThresholdReplace, ComplexDoubleInPlaceWritesOnlyReplacedElements)
{
    // The element (3, 4) has the squared magnitude 25, equal to the squared level of 5. Both
    // comparisons are strict, so neither kernel has anything to replace and one read-only buffer
    // serves for both calls.
    std::vector<C64> keep(12, C64{3.0, 4.0});
    const double l = 5.0;
    const C64 v = {0.0, 0.0};
    RunOnReadOnly<C64>(keep, [&](C64* p, int32_t n) {
        NuVectorThresholdReplaceBelow64fcInPlace(Re(p), n, &l, &v.re);
        NuVectorThresholdReplaceAbove64fcInPlace(Re(p), n, &l, &v.re);
    });
}

} // namespace
