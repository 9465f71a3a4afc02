// One-sample float-tap kernels for 16-bit and complex samples.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "primitives/iir/iir_sample_kernels.h"
#include "tests/primitives/iir/iir_test_support.h"

namespace {

using Cd = std::complex<double>;

struct FloatFamily {
    int32_t level;
    NuIIRSampleInt16ScaledFn* biquad16;
    NuIIRSampleInt16ScaledFn* direct16;
    NuIIRSampleInt16ScaledKeepFn* direct16Keep;
    NuIIRSampleComplexFloatFn* directC;
    NuIIRSampleComplexFloatFn* biquadC;
    NuIIRSampleComplexInt16ScaledFn* directC16;
    NuIIRSampleComplexInt16ScaledKeepFn* directC16Keep;
    NuIIRSampleComplexInt16ScaledFn* biquadC16;
};

// L is used both as the stored level and as the suffix of the function names, so the two agree.
// The names follow the field order of FloatFamily; several fields share a type, and a swap would
// still compile.
#define NU_FAMILY(L)                                                                                           \
    FloatFamily                                                                                                \
    {                                                                                                          \
        L, NuIIRFilterSampleBiquadFloatOnInt16ScaledLevel##L, NuIIRFilterSampleDirectFloatOnInt16ScaledLevel##L, \
            NuIIRFilterSampleDirectFloatOnInt16ScaledKeepLevel##L,                                             \
            NuIIRFilterSampleDirectFloatOnComplexFloatLevel##L, NuIIRFilterSampleBiquadFloatOnComplexFloatLevel##L, \
            NuIIRFilterSampleDirectFloatOnComplexInt16ScaledLevel##L,                                          \
            NuIIRFilterSampleDirectFloatOnComplexInt16ScaledKeepLevel##L,                                      \
            NuIIRFilterSampleBiquadFloatOnComplexInt16ScaledLevel##L                                           \
    }
const FloatFamily kFamilies[] = {NU_FAMILY(1), NU_FAMILY(2), NU_FAMILY(3)};
#undef NU_FAMILY

// 16-byte aligned float storage.
struct Floats {
    // The eight spare floats cover the three at most that are skipped to reach the boundary.
    explicit Floats(size_t n) : raw(n + 8, 0.0f)
    {
        uintptr_t a = reinterpret_cast<uintptr_t>(raw.data());
        // An address 4 bytes past a boundary gives (16 - 4) / 4 = 3 floats to skip. The outer
        // remainder turns 16 into 0 when the address is already aligned.
        p = raw.data() + ((16 - a % 16) % 16) / 4;
    }
    std::vector<float> raw;
    float* p;
};

// A hand-built state: the library makes none of these kinds.
struct TestState {
    // Sizes count floats. All fields but the three pointers start at zero, so a test sets Order,
    // and SectionCount for a cascade, before it calls a kernel.
    TestState(size_t taps, size_t delay, size_t vec) : t(taps), d(delay), v(vec)
    {
        std::memset(&s, 0, sizeof s);
        s.Taps = t.p;
        s.DelayLine = d.p;
        s.SectionTaps = v.p;
    }
    // s holds pointers into these buffers, so a copied TestState would still use the source's.
    Floats t, d, v;
    NuIIRState s;
};

// One generator serves the whole file. Without a Reseed, the values depend on what was drawn
// before, so tests that compare levels or twin filters reseed first.
std::mt19937& Rng()
{
    static std::mt19937 rng(1234);
    return rng;
}
void Reseed(uint32_t seed) { Rng().seed(seed); }
float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(Rng()); }

// Complex direct form of order n with small random taps (stable: feedback taps small).
struct ComplexDirect {
    // Per order the taps take two complex values. The section table has 4 floats for b0 and blocks
    // of 16 for two orders each, so n = 3 needs two blocks, and 16 floats are left over at the
    // end.
    ComplexDirect(int32_t n) : st(2 * (2 * n + 1), 2 * (n + 1), 4 + 16 * ((n + 1) / 2) + 16), order(n)
    {
        st.s.Order = n;
        // Each part of a feedback tap is at most 0.6 / n, so its magnitude is at most about 0.85 /
        // n and the magnitudes sum to less than 1. Order 0 is set apart to avoid dividing by zero.
        const float fb = n ? 0.6f / float(n) : 0.0f;
        for (int32_t k = 0; k <= n; ++k)
            b.push_back({U(-1, 1), U(-1, 1)});
        for (int32_t k = 1; k <= n; ++k)
            a.push_back({U(-fb, fb), U(-fb, fb)});
        // The plain taps are interleaved re, im: b0 to bn first, then a1 to an with their sign
        // unchanged.
        float* t = st.t.p;
        for (auto& c : b)
            *t++ = c.real(), *t++ = c.imag();
        for (auto& c : a)
            *t++ = c.real(), *t++ = c.imag();
        float* v = st.v.p;
        // The real part appears twice and multiplies (x.re, x.im); -im, im multiplies the swapped
        // pair (x.im, x.re). The two products add up to b0 x.
        v[0] = b[0].real(), v[1] = b[0].real(), v[2] = -b[0].imag(), v[3] = b[0].imag();
        for (int32_t j = 1; j <= n; j += 2) {
            float* blk = v + 4 + 16 * ((j - 1) / 2);
            // For odd n the last block holds a single order. Its other half keeps the zeros from
            // Floats and so contributes nothing.
            for (int32_t h = 0; h < 2 && j + h <= n; ++h) {
                // b starts at b0 but a starts at a1, hence the index one lower for a.
                const auto bj = b[j + h], aj = a[j + h - 1];
                blk[2 * h] = bj.real(), blk[2 * h + 1] = bj.real();
                blk[4 + 2 * h] = -bj.imag(), blk[5 + 2 * h] = bj.imag();
                // These two rows give -a y without a subtraction: (-re, -im) times y.re plus (im,
                // -re) times y.im.
                blk[8 + 2 * h] = -aj.real(), blk[9 + 2 * h] = -aj.imag();
                blk[12 + 2 * h] = aj.imag(), blk[13 + 2 * h] = -aj.real();
            }
        }
        ref.assign(n + 1, 0.0);
    }
    // Computes the same recurrence in double. Widening the float taps is exact, so a difference
    // from the kernel comes from float arithmetic and not from other tap values.
    Cd Step(Cd x)
    {
        Cd bb0(b[0].real(), b[0].imag());
        Cd y = bb0 * x + ref[0];
        for (int32_t i = 0; i < order; ++i)
            ref[i] = Cd(b[i + 1].real(), b[i + 1].imag()) * x - Cd(a[i].real(), a[i].imag()) * y + ref[i + 1];
        return y;
    }
    TestState st;
    int32_t order;
    std::vector<std::complex<float>> b, a;
    std::vector<Cd> ref;
};

struct ComplexBiquad {
    // Per section there are 5 complex taps, 2 complex delays and 20 floats of rearranged taps.
    ComplexBiquad(int32_t sections) : st(10 * sections, 4 * sections, 20 * sections), n(sections)
    {
        st.s.Order = 2 * sections;
        st.s.SectionCount = sections;
        for (int32_t s = 0; s < sections; ++s) {
            std::complex<float> c[5];
            for (int k = 0; k < 3; ++k)
                c[k] = {U(-1, 1), U(-1, 1)};
            // The magnitudes of the two feedback taps are at most about 0.57 and 0.28. Their sum
            // stays below 1, which keeps the section stable.
            c[3] = {U(-0.4f, 0.4f), U(-0.4f, 0.4f)};
            c[4] = {U(-0.2f, 0.2f), U(-0.2f, 0.2f)};
            for (int k = 0; k < 5; ++k) {
                taps.push_back(c[k]);
                st.t.p[10 * s + 2 * k] = c[k].real();
                st.t.p[10 * s + 2 * k + 1] = c[k].imag();
            }
            float* v = st.v.p + 20 * s;
            // The first four floats serve b0, the next eight b1 and b2, and the last eight the
            // negated feedback taps. Each group has the factors for the real part of the sample
            // first and those for the imaginary part second. Unlike the direct form's table, real
            // parts are not doubled up.
            const float rows[20] = {c[0].real(),  c[0].imag(),  -c[0].imag(), c[0].real(),  c[1].real(),
                                    c[1].imag(),  c[2].real(),  c[2].imag(),  -c[1].imag(), c[1].real(),
                                    -c[2].imag(), c[2].real(),  -c[3].real(), -c[3].imag(), -c[4].real(),
                                    -c[4].imag(), c[3].imag(),  -c[3].real(), c[4].imag(),  -c[4].real()};
            std::memcpy(v, rows, sizeof rows);
        }
        ref.assign(2 * sections, 0.0);
    }
    Cd Step(Cd x)
    {
        for (int32_t s = 0; s < n; ++s) {
            auto C = [&](int k) { return Cd(taps[5 * s + k].real(), taps[5 * s + k].imag()); };
            Cd y = C(0) * x + ref[2 * s];
            // Reads the second delay of the previous sample, so this line must come before the one
            // that replaces it.
            ref[2 * s] = C(1) * x + ref[2 * s + 1] - C(3) * y;
            ref[2 * s + 1] = C(2) * x - C(4) * y;
            x = y;
        }
        return x;
    }
    TestState st;
    int32_t n;
    std::vector<std::complex<float>> taps;
    std::vector<Cd> ref;
};

TEST(IIRSampleFloat, ScaleAndConversionForms)
{
    EXPECT_EQ(NuIIRScaleFactorFloat(0), 1.0f);
    EXPECT_EQ(NuIIRScaleFactorFloat(1), 0.5f);
    EXPECT_EQ(NuIIRScaleFactorFloat(-1), 2.0f);
    // The extremes of the normal range: 2^-126 is the smallest normal float and 2^127 the largest
    // power of two. The double checks below do the same with 2^-1022 and 2^1023.
    EXPECT_EQ(NuIIRScaleFactorFloat(126), std::ldexp(1.0f, -126));
    EXPECT_EQ(NuIIRScaleFactorFloat(-127), std::ldexp(1.0f, 127));
    EXPECT_EQ(NuIIRScaleFactorDouble(1022), std::ldexp(1.0, -1022));
    EXPECT_EQ(NuIIRScaleFactorDouble(-1023), std::ldexp(1.0, 1023));
    struct Case {
        float y;
        float f;
        // Ties go to even after scaling, so 5 * 0.5 = 2.5 gives 2. Infinities clamp by their sign,
        // and NaN gives the lower limit.
        int16_t want;
    } cases[] = {{2.5f, 1, 2},         {3.5f, 1, 4},         {-2.5f, 1, -2},     {5.0f, 0.5f, 2},
                 {3.0f, 2.0f, 6},      {32767.4f, 1, 32767}, {40000, 1, 32767},   {1e10f, 1, 32767},
                 {-1e10f, 1, -32768},  {-32768.6f, 1, -32768}, {INFINITY, 1, 32767}, {-INFINITY, 1, -32768},
                 {NAN, 1, -32768}};
    for (const Case& c : cases)
        EXPECT_EQ(NuIIRFloatToInt16Scaled(c.y, c.f), c.want) << c.y;
}

TEST(IIRSampleFloat, ComplexDirectFollowsTheReference)
{
    for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
        std::vector<std::vector<float>> outs;
        for (const FloatFamily& fam : kFamilies) {
            // Gives each level the same taps and the same samples, which the exact comparison at
            // the end relies on.
            Reseed(100 + n);
            ComplexDirect f(n);
            std::vector<float> out;
            for (int i = 0; i < 300; ++i) {
                float x[2] = {U(-1, 1), U(-1, 1)}, y[2];
                // Every third sample runs with input and output in the same array, on the same
                // history as the others.
                const bool inPlace = i % 3 == 0;
                Cd want = f.Step(Cd(x[0], x[1]));
                if (inPlace) {
                    y[0] = x[0], y[1] = x[1];
                    fam.directC(y, y, &f.st.s);
                } else {
                    fam.directC(x, y, &f.st.s);
                }
                ASSERT_NEAR(y[0], want.real(), 2e-5 * (1 + std::abs(want))) << n << " " << i;
                ASSERT_NEAR(y[1], want.imag(), 2e-5 * (1 + std::abs(want))) << n << " " << i;
                out.push_back(y[0]), out.push_back(y[1]);
            }
            // Entry n closes the delay line. The recurrence adds it to the last real delay as a
            // zero, so it must still be zero after 300 samples.
            EXPECT_EQ(f.st.d.p[2 * n], 0.0f);
            EXPECT_EQ(f.st.d.p[2 * n + 1], 0.0f);
            outs.push_back(out);
        }
        EXPECT_EQ(outs[0], outs[1]);
        EXPECT_EQ(outs[0], outs[2]);
    }
}

TEST(IIRSampleFloat, ComplexDirectFirstOutputGrouping)
{
    // Orders 1 to 3 round b0 x before adding d[0]; order 4 adds d[0] to the first product first.
    for (int32_t n : {2, 4}) {
        // No reseed is needed, because the expected values are computed from whatever taps were
        // drawn.
        ComplexDirect f(n);
        const float x[2] = {0.3f, -0.7f};
        f.st.d.p[0] = 1e-3f, f.st.d.p[1] = -2e-3f;
        // Copied before the call, which overwrites the delay line.
        const float d0r = f.st.d.p[0], d0i = f.st.d.p[1];
        const float br = f.b[0].real(), bi = f.b[0].imag();
        float y[2];
        kFamilies[0].directC(x, y, &f.st.s);
        float wr, wi;
        // The two forms are equal in exact arithmetic and can differ in the last bit, so both
        // parts are compared exactly.
        if (n < 4) {
            wr = (br * x[0] - bi * x[1]) + d0r;
            wi = (br * x[1] + bi * x[0]) + d0i;
        } else {
            wr = (d0r + br * x[0]) - bi * x[1];
            wi = (d0i + br * x[1]) + bi * x[0];
        }
        EXPECT_EQ(y[0], wr) << n;
        EXPECT_EQ(y[1], wi) << n;
    }
}

TEST(IIRSampleFloat, ComplexBiquadFollowsTheReference)
{
    for (int32_t sections : {1, 2, 4, 5, 6}) {
        std::vector<std::vector<int16_t>> o16;
        for (const FloatFamily& fam : kFamilies) {
            Reseed(200 + sections);
            ComplexBiquad f(sections);
            // Drawn after f from the same generator, so its taps differ from those of f but are
            // the same for each level.
            ComplexBiquad g(sections);
            std::vector<int16_t> out16;
            for (int i = 0; i < 300; ++i) {
                float x[2] = {U(-1, 1), U(-1, 1)}, y[2];
                Cd want = f.Step(Cd(x[0], x[1]));
                fam.biquadC(x, y, &f.st.s);
                ASSERT_NEAR(y[0], want.real(), 5e-5 * (1 + std::abs(want))) << sections << " " << i;
                ASSERT_NEAR(y[1], want.imag(), 5e-5 * (1 + std::abs(want))) << sections << " " << i;
                // The 16-bit form on integer input, scaled down by 2^4.
                int16_t xi[2] = {int16_t(x[0] * 1000), int16_t(x[1] * 1000)}, yi[2];
                // The integers are filtered unscaled and the output is divided by 2^4 = 16
                // afterwards. At these sizes the half unit for rounding makes up most of the
                // tolerance.
                Cd w16 = g.Step(Cd(xi[0], xi[1])) / 16.0;
                fam.biquadC16(xi, yi, &g.st.s, 4);
                ASSERT_NEAR(yi[0], w16.real(), 0.5 + 1e-3 * std::abs(w16));
                ASSERT_NEAR(yi[1], w16.imag(), 0.5 + 1e-3 * std::abs(w16));
                out16.push_back(yi[0]), out16.push_back(yi[1]);
            }
            o16.push_back(out16);
        }
        EXPECT_EQ(o16[0], o16[1]);
        EXPECT_EQ(o16[0], o16[2]);
    }
}

TEST(IIRSampleFloat, ComplexDirectInt16AndKeep)
{
    for (int32_t n : {0, 1, 3, 4, 6}) {
        Reseed(300 + n);
        ComplexDirect f(n);
        // The second reseed gives g the taps of f, so the plain and the Keep kernel can be
        // compared sample by sample.
        Reseed(300 + n);
        ComplexDirect g(n);
        for (int i = 0; i < 200; ++i) {
            int16_t x[2] = {int16_t(U(-20000, 20000)), int16_t(U(-20000, 20000))}, y[2], yk[2];
            float keep[2];
            kFamilies[1].directC16(x, y, &f.st.s, -1);
            kFamilies[1].directC16Keep(x, yk, keep, &g.st.s, -1);
            EXPECT_EQ(y[0], yk[0]);
            EXPECT_EQ(y[1], yk[1]);
            // A scale of -1 is a factor of 2. keep is the output before it, so inputs near 20000
            // may clamp and both sides still agree.
            EXPECT_EQ(NuIIRFloatToInt16Scaled(keep[0], 2.0f), yk[0]);
            EXPECT_EQ(NuIIRFloatToInt16Scaled(keep[1], 2.0f), yk[1]);
        }
    }
}

// Real-tap states: direct form and biquad cascade on 16-bit samples.
TEST(IIRSampleFloat, RealInt16KernelsFollowTheReference)
{
    for (const FloatFamily& fam : kFamilies) {
        for (int32_t n : {0, 1, 2, 3, 4, 5, 8, 11}) {
            // Two states with equal taps, one for the plain kernel and one for the Keep form, as
            // each call advances its own delay line.
            TestState st(2 * n + 1, n + 1, 0), st2(2 * n + 1, n + 1, 0);
            st.s.Order = st2.s.Order = n;
            // a has an unused zero at index 0, so that a[k] is the tap of delay k.
            std::vector<double> b(n + 1), a(n + 1, 0.0), d(n + 1, 0.0);
            for (int32_t k = 0; k <= n; ++k)
                st.t.p[k] = st2.t.p[k] = float(b[k] = U(-1, 1));
            for (int32_t k = 1; k <= n; ++k)
                st.t.p[n + k] = st2.t.p[n + k] = float(a[k] = U(-0.5f, 0.5f) / float(n));
            for (int i = 0; i < 300; ++i) {
                int16_t x = int16_t(U(-30000, 30000)), y, yk;
                float keep;
                double want = b[0] * x + d[0];
                for (int32_t k = 0; k < n; ++k)
                    d[k] = b[k + 1] * x - a[k + 1] * want + d[k + 1];
                if (n == 0) {
                    want = b[0] * x;
                }
                fam.direct16(&x, &y, &st.s, 2);
                fam.direct16Keep(&x, &yk, &keep, &st2.s, 2);
                ASSERT_EQ(y, yk);
                // keep is in unscaled units. The allowance grows with the order because more
                // rounded products add up.
                ASSERT_NEAR(keep, want, 0.033 * (2 * n + 2) + 1e-5 * std::abs(want)) << n << " " << i;
                ASSERT_EQ(y, NuIIRFloatToInt16Scaled(keep, 0.25f));
            }
            if (n == 0) {
                EXPECT_EQ(st.d.p[0], 0.0f);
            }
        }
        for (int32_t sections : {1, 2, 3}) {
            // The cascade gets its taps through SectionTaps, so the plain tap buffer has no
            // elements of its own.
            TestState st(0, 2 * sections, 8 * sections);
            st.s.SectionCount = sections;
            st.s.Order = 2 * sections;
            std::vector<double> t(5 * sections), d(2 * sections, 0.0);
            for (int32_t s = 0; s < sections; ++s) {
                // Eight floats per section: b0, b1, b2, a zero, A1, A2 and two more zeros. A1 and
                // A2 carry the feedback sign, so the reference adds them.
                float* v = st.v.p + 8 * s;
                for (int k = 0; k < 3; ++k)
                    v[k] = float(t[5 * s + k] = U(-0.5f, 0.5f));
                v[4] = float(t[5 * s + 3] = U(-0.5f, 0.5f)); // A1
                v[5] = float(t[5 * s + 4] = U(-0.3f, 0.3f)); // A2
            }
            for (int i = 0; i < 300; ++i) {
                int16_t x = int16_t(U(-30000, 30000)), y = x;
                double v = x;
                for (int32_t s = 0; s < sections; ++s) {
                    const double* c = &t[5 * s];
                    double out = c[0] * v + d[2 * s];
                    d[2 * s] = c[1] * v + d[2 * s + 1] + c[3] * out;
                    d[2 * s + 1] = c[2] * v + c[4] * out;
                    v = out;
                }
                fam.biquad16(&y, &y, &st.s, 0); // in place
                // Only the final value is clamped; the reference's delays and the input of the
                // next section keep the full range.
                ASSERT_NEAR(y, std::max(-32768.0, std::min(32767.0, v)), 0.5 + 1e-4 * std::abs(v)) << i;
            }
        }
    }
}

TEST(IIRSampleFloat, Int16OutputsSaturate)
{
    TestState st(1, 1, 0);
    st.s.Order = 0;
    st.t.p[0] = 2.0f;
    const struct {
        int16_t x;
        int32_t s;
        // With the tap of 2, an input of 5 at scale 2 gives 10 / 4 = 2.5 and rounds to 2, while 7
        // gives 3.5 and rounds to 4. At scale -1, 100 becomes 100 * 2 * 2 = 400.
        int16_t want;
    } cases[] = {{30000, 0, 32767}, {-30000, 0, -32768}, {5, 2, 2}, {7, 2, 4}, {-5, 2, -2}, {100, -1, 400}};
    for (const auto& c : cases) {
        int16_t y;
        kFamilies[0].direct16(&c.x, &y, &st.s, c.s);
        EXPECT_EQ(y, c.want) << c.x << " " << c.s;
    }
}

} // namespace
