/*
 * Compares NuVectorPhase, which turns (re, im) pairs into angles, with expected values at each
 * dispatch level. Level 0 must equal a double atan2 rounded to float; levels 1 to 4 must match
 * Model, a scalar rewrite of their arithmetic that hands zero, infinite and NaN cases to Table.
 * Most checks compare bits, so the sign of a zero and the payload of a NaN count. The remaining
 * tests cover accuracy, status flags, in-place use, argument checks and the kernels that take
 * separate arrays.
 */
#include "primitives/vector/phase.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "primitives/dispatch/cpu_probes.h"
#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

// The float nearest to pi lies slightly above pi, so an angle rounded to float still falls within
// [-kPi, kPi], the range asserted further down.
constexpr float kPi = 3.14159274f, kHalfPi = 1.57079637f, kQuarterPi = 0.785398185f, kThreeQuarterPi = 2.3561945f;

// The double result is rounded to float once, at the end; atan2 takes the imaginary part first.
float Level0(float re, float im) { return float(std::atan2(double(im), double(re))); }

// The CPU's own approximation is used instead of 1 / x because its low bits may differ between
// processors, and the model has to agree bit for bit on the machine that runs the test.
float Rcp(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }
float Refined(float x)
{
    // One Newton step squares the relative error: for x = 4 and r = 0.2498, x * r is 0.9992 and
    // the result 0.2498 * 1.0008 = 0.24999984. Rearranging the formula could change the last bit
    // and break the exact comparison.
    const float r = Rcp(x);
    return r * (2.0f - x * r);
}

bool Special(float re, float im)
{
    // The comparisons are negated so that NaN, which fails every ordered comparison, counts as
    // special too. A zero imaginary part is not special: (-1, 0) takes the ordinary path and ends
    // at kPi - 0.
    const float a = std::fabs(re), b = std::fabs(im);
    return a == 0.0f || !(a < kInf) || !(b < kInf);
}

// The table of levels 1 to 4 for special pairs.
float Table(float re, float im)
{
    // Taken from the bits, since a test such as im < 0 would miss -0.0: (-inf, -0.0) must give
    // -kPi.
    const uint32_t sign = Bits(im) & 0x80000000u;
    auto withSign = [sign](float v) { return FromBits(Bits(v) | sign); };
    if (std::isnan(re))
        return FromBits(Bits(re) & 0x7FFFFFFFu);
    // Reached only when re is a number, so with two NaNs the real part's payload wins.
    if (std::isnan(im))
        return FromBits(Bits(im) & 0x7FFFFFFFu);
    // Matches -0.0 as well; two zeros give +0 whatever their signs.
    if (re == 0.0f)
        return im == 0.0f ? 0.0f : withSign(kHalfPi);
    if (std::isinf(re)) {
        if (std::isinf(im))
            return withSign(re > 0 ? kQuarterPi : kThreeQuarterPi);
        // Positive infinity with a finite imaginary part gives +0 even when im is negative, where
        // level 0 gives -0.
        return re > 0 ? 0.0f : withSign(kPi);
    }
    // Left over for a finite, nonzero re with an infinite im. An ordinary pair would also land
    // here, so callers must test Special first.
    return withSign(kHalfPi);
}

// Plain model of levels 1 to 4, group by group (the tail group padded with
// (1, 1) pairs): exact division for the whole group when a real part
// reaches 1e36 or is NaN or infinite, else the refined reciprocal.
std::vector<float> Model(const std::vector<float>& src)
{
    const size_t n = src.size() / 2;
    std::vector<float> out(n);
    for (size_t g = 0; g < n; g += 4) {
        float re[4], im[4];
        bool exact = false;
        // The whole group is scanned before any result is formed, because one large real part
        // changes the arithmetic of all four lanes. Imaginary parts have no say in this choice.
        for (int k = 0; k < 4; ++k) {
            const bool real = g + k < n;
            re[k] = real ? src[2 * (g + k)] : 1.0f;
            im[k] = real ? src[2 * (g + k) + 1] : 1.0f;
            const float a = std::fabs(re[k]) == 0.0f ? 1.0f : std::fabs(re[k]);
            exact |= !(a < 9.99999962e35f);
        }
        for (int k = 0; k < 4 && g + k < n; ++k) {
            if (Special(re[k], im[k])) {
                out[g + k] = Table(re[k], im[k]);
                continue;
            }
            const float a = std::fabs(re[k]), b = std::fabs(im[k]);
            const float t = exact ? b / a : b * Refined(a);
            // Above 1 the reciprocal is used, through atan(t) = pi/2 - atan(1/t), to keep the
            // argument of the fraction near 0 to 1. For (1, 2), t is 2, u is 0.5, its arctangent
            // 0.4636, and theta becomes 1.5708 - 0.4636 = 1.1071.
            const bool above = !(t <= 1.0f);
            const float u = above ? Refined(t) : t;
            // The arctangent is a quotient of polynomials in u squared. At u = 1 it is 2.4093 /
            // 3.0676 = 0.7854, a quarter of pi.
            const float q = u * u;
            const float num = u * (((0.00856118929f * q + 0.280504555f) * q + 1.12023401f) * q + 1.0f);
            const float den = ((0.0490175895f * q + 0.565030992f) * q + 1.45356715f) * q + 1.0f;
            float theta = num * Refined(den);
            if (above)
                theta = kHalfPi - theta;
            // Mirrors the first-quadrant angle, so it must follow the step above: (-1, 2) gives
            // 3.1416 - 1.1071 = 2.0344.
            if (re[k] < 0.0f)
                theta = kPi - theta;
            // OR is enough to set the sign because theta was built from absolute values and is not
            // negative here.
            out[g + k] = FromBits(Bits(theta) | (Bits(im[k]) & 0x80000000u));
        }
    }
    return out;
}

std::vector<float> Pairs(int32_t n, uint32_t seed)
{
    Random r(seed);
    std::vector<float> v(2 * n);
    for (auto& x : v) {
        const uint32_t pick = r.Next() % 16;
        // Magnitudes stay below about 50 * 2^20, or 5.2e7, far from the 1e36 limit, so exact
        // division has to be provoked by planted values.
        x = pick == 0 ? 0.0f : pick == 1 ? -0.0f : r.Uniform(-50.0f, 50.0f) * std::exp2(r.Uniform(-20, 20));
    }
    return v;
}

TEST(VectorPhase, EveryLevelAgainstItsModel)
{
    NuSPScopedMXCSR csr;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 1; n <= 37; ++n) {
            for (size_t so : {0, 4, 2}) {
                std::vector<float> in = Pairs(n, 5 * n + so);
                if (n > 5) {
                    in[2 * 5] = 2e36f; // its group divides exactly
                    // Real part of pair 2: it also switches the first group to exact division,
                    // while its own result comes from Table.
                    in[2 * 2] = kInf;
                }
                GuardedFloats src(2 * n, so), dst(n, so + 4);
                src.Fill(in);
                ASSERT_EQ(NuVectorPhase(src.Data(), dst.Data(), n), NuSPStsOk);
                std::vector<float> want;
                if (level == 0) {
                    for (int32_t i = 0; i < n; ++i)
                        want.push_back(Level0(in[2 * i], in[2 * i + 1]));
                } else {
                    want = Model(in);
                }
                ASSERT_TRUE(SameBits(dst.Values(), want)) << level << " " << n << " " << so;
                ASSERT_TRUE(dst.GuardsIntact());
            }
        }
    }
}

TEST(VectorPhase, SpecialPairsAtEveryLevel)
{
    NuSPScopedMXCSR csr;
    // The two expected columns differ only around zeros: (-0.0, 0.0) is kPi at level 0 but 0 at
    // levels 1 to 4.
    struct Case {
        float re, im, level0, vector;
    };
    // Different payloads show which part a NaN result was taken from.
    const float nanA = QNaN(0x1234, true), nanB = QNaN(0x4321);
    const Case cases[] = {
        {-1, 0.0f, kPi, kPi},
        {-1, -0.0f, -kPi, -kPi},
        {0, 2, kHalfPi, kHalfPi},
        {0, -2, -kHalfPi, -kHalfPi},
        {1, 0.0f, 0.0f, 0.0f},
        {1, -0.0f, -0.0f, -0.0f},
        {-0.0f, 0.0f, kPi, 0.0f},
        {-0.0f, -0.0f, -kPi, 0.0f},
        {0.0f, -0.0f, -0.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f},
        {kInf, -1, -0.0f, 0.0f},
        {kInf, -3, -0.0f, 0.0f},
        {-kInf, -3, -kPi, -kPi},
        {kInf, kInf, kQuarterPi, kQuarterPi},
        {-kInf, -kInf, -kThreeQuarterPi, -kThreeQuarterPi},
        {5, -kInf, -kHalfPi, -kHalfPi},
        {-0.0f, -5, -kHalfPi, -kHalfPi},
        {0, kInf, kHalfPi, kHalfPi},
    };
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (const Case& c : cases) {
            // Each case in every lane of a group of ordinary pairs.
            for (int lane = 0; lane < 4; ++lane) {
                float in[8] = {1, 2, 3, -4, -5, 6, 7, 0.5f};
                in[2 * lane] = c.re;
                in[2 * lane + 1] = c.im;
                float out[4];
                ASSERT_EQ(NuVectorPhase(in, out, 4), NuSPStsOk);
                const float want = level == 0 ? c.level0 : c.vector;
                EXPECT_EQ(Bits(out[lane]), Bits(want)) << level << " (" << c.re << ", " << c.im << ") lane " << lane;
            }
        }
        // NaN parts: the causing NaN without its sign bit at levels 1 to 4.
        const float nanPairs[][2] = {{nanA, 1}, {nanA, nanB}, {kInf, nanB}, {0.0f, nanA}, {3, nanA}};
        for (const auto& p : nanPairs) {
            float out;
            ASSERT_EQ(NuVectorPhase(p, &out, 1), NuSPStsOk);
            EXPECT_TRUE(std::isnan(out));
            if (level > 0) {
                const float cause = std::isnan(p[0]) ? p[0] : p[1];
                EXPECT_EQ(Bits(out), Bits(cause) & 0x7FFFFFFFu);
            }
        }
        // Each special pair is decided by its own parts, whatever its group holds.
        const float group[8] = {0, 5, kInf, 1, 2, 2, -3, 0};
        float res[4];
        ASSERT_EQ(NuVectorPhase(group, res, 4), NuSPStsOk);
        EXPECT_EQ(res[0], kHalfPi);
        EXPECT_EQ(Bits(res[1]), 0u);
    }
}

TEST(VectorPhase, AccuracyRangeAndShortLengths)
{
    NuSPScopedMXCSR csr;
    const std::vector<float> in = Pairs(4096, 4242);
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        float one[2] = {1, 1}, r;
        ASSERT_EQ(NuVectorPhase(one, &r, 1), NuSPStsOk);
        if (level == 0) {
            EXPECT_EQ(r, 0.785398185f);
        } else {
            EXPECT_LE(std::fabs(r - 0.785398185), 5e-7);
        }

        std::vector<float> out(4096);
        ASSERT_EQ(NuVectorPhase(in.data(), out.data(), 4096), NuSPStsOk);
        for (int i = 0; i < 4096; ++i) {
            ASSERT_GE(out[i], -kPi);
            ASSERT_LE(out[i], kPi);
            const float re = in[2 * i], im = in[2 * i + 1];
            // Special pairs are left out because their results differ from atan2 by design.
            if (level > 0 && !Special(re, im)) {
                ASSERT_LE(std::fabs(out[i] - std::atan2(double(im), double(re))), 5e-7) << i;
            }
        }
        // Lengths 1 to 3 give what the same pairs give inside a full group.
        for (int32_t n = 1; n <= 3; ++n) {
            std::vector<float> part(n);
            // Float 40 is pair 20, the first of a group of four, so the lanes line up with out[20]
            // onwards.
            ASSERT_EQ(NuVectorPhase(in.data() + 40, part.data(), n), NuSPStsOk);
            for (int32_t k = 0; k < n; ++k)
                EXPECT_EQ(Bits(part[k]), Bits(out[20 + k]));
        }
    }
}

TEST(VectorPhase, ClearsOnlyInvalidAndUnderflowFlags)
{
    for (int32_t level = 1; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        NuSPScopedMXCSR csr(0x1F80 | 0x01 | 0x10 | 0x08); // invalid, underflow, overflow raised
        const float in[4] = {QNaN(), 1, kInf, 1e-40f};
        float out[2];
        ASSERT_EQ(NuVectorPhase(in, out, 2), NuSPStsOk);
        // 0x11 joins invalid (0x01) and underflow (0x10), both raised before the call; 0x3F below
        // spans all six status flags.
        EXPECT_EQ(NuSPGetMXCSR() & 0x11u, 0u);
        EXPECT_EQ(NuSPGetMXCSR() & ~0x3Fu, 0x1F80u); // control bits untouched
        EXPECT_NE(NuSPGetMXCSR() & 0x08u, 0u);       // other flags kept
    }
}

TEST(VectorPhase, InPlaceOverTheSourceAndChecks)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {1, 4, 9}) {
            std::vector<float> in = Pairs(n, n + 7), separate(n);
            // The separate run must come first, since the in-place run overwrites the pairs with n
            // angles.
            ASSERT_EQ(NuVectorPhase(in.data(), separate.data(), n), NuSPStsOk);
            ASSERT_EQ(NuVectorPhase(in.data(), in.data(), n), NuSPStsOk);
            in.resize(n);
            EXPECT_TRUE(SameBits(in, separate));
        }
        float src[2] = {1, 1}, dst[1] = {42.0f};
        // Null pointer and zero length together: the pointer error has to win.
        EXPECT_EQ(NuVectorPhase(src, nullptr, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorPhase(nullptr, dst, 1), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorPhase(src, dst, 0), NuSPStsSizeErr);
        EXPECT_EQ(dst[0], 42.0f);
    }
}

using ReImFn = void(const float*, const float*, float*, int64_t);
// Index 0 holds level 1, hence the level + 1 when the interleaved call is forced to the matching
// level.
ReImFn* const kReIm[] = {NuVectorPhaseReIm32fLevel1, NuVectorPhaseReIm32fLevel2, NuVectorPhaseReIm32fLevel3,
                         NuVectorPhaseReIm32fLevel4};

TEST(VectorPhase, SeparateArraysKernelMatchesInterleaved)
{
    NuSPScopedMXCSR csr;
    for (int level = 0; level < 4; ++level) {
        for (int32_t n : {1, 2, 3, 4, 5, 11}) {
            std::vector<float> in = Pairs(n, 77 * n), re(n), im(n), want(n), got(n);
            for (int32_t i = 0; i < n; ++i) {
                re[i] = in[2 * i];
                im[i] = in[2 * i + 1];
            }
            NuSPScopedLevel forced(level + 1);
            ASSERT_EQ(NuVectorPhase(in.data(), want.data(), n), NuSPStsOk);
            kReIm[level](re.data(), im.data(), got.data(), n);
            EXPECT_TRUE(SameBits(got, want)) << level << " " << n;
        }
    }
}

} // namespace
