// One-sample double-tap kernels for double, integer and complex samples.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "primitives/iir/iir_sample_kernels.h"

namespace {

using Cd = std::complex<double>;
using Cl = std::complex<long double>;

// One level's kernels, filled by position from NU_FAMILY. Neighbours on a line share a type, so
// swapping two of them here or in the macro still compiles and hands a kernel the wrong tap
// layout.
struct DoubleFamily {
    NuIIRSampleDoubleFn *biquadD, *directD, *directCD, *biquadCD;
    NuIIRSampleDInt16Fn *biquad16, *direct16, *directC16, *biquadC16;
    NuIIRSampleDInt16KeepFn *direct16Keep, *directC16Keep;
    NuIIRSampleDInt32Fn *biquad32, *direct32, *directC32, *biquadC32;
    NuIIRSampleDInt32KeepFn *direct32Keep, *directC32Keep;
    NuIIRSampleDComplexFloatFn *directCF, *biquadCF;
    NuIIRSampleDComplexFloatKeepFn* directCFKeep;
};
#define NU_FAMILY(L)                                                                                         \
    DoubleFamily                                                                                             \
    {                                                                                                        \
        NuIIRFilterSampleBiquadDoubleOnDouble##L, NuIIRFilterSampleDirectDoubleOnDouble##L,                  \
            NuIIRFilterSampleDirectDoubleOnComplexDouble##L, NuIIRFilterSampleBiquadDoubleOnComplexDouble##L, \
            NuIIRFilterSampleBiquadDoubleOnInt16Scaled##L, NuIIRFilterSampleDirectDoubleOnInt16Scaled##L,    \
            NuIIRFilterSampleDirectDoubleOnComplexInt16Scaled##L,                                            \
            NuIIRFilterSampleBiquadDoubleOnComplexInt16Scaled##L,                                            \
            NuIIRFilterSampleDirectDoubleOnInt16ScaledKeep##L,                                               \
            NuIIRFilterSampleDirectDoubleOnComplexInt16ScaledKeep##L,                                        \
            NuIIRFilterSampleBiquadDoubleOnInt32Scaled##L, NuIIRFilterSampleDirectDoubleOnInt32Scaled##L,    \
            NuIIRFilterSampleDirectDoubleOnComplexInt32Scaled##L,                                            \
            NuIIRFilterSampleBiquadDoubleOnComplexInt32Scaled##L,                                            \
            NuIIRFilterSampleDirectDoubleOnInt32ScaledKeep##L,                                               \
            NuIIRFilterSampleDirectDoubleOnComplexInt32ScaledKeep##L,                                        \
            NuIIRFilterSampleDirectDoubleOnComplexFloat##L, NuIIRFilterSampleBiquadDoubleOnComplexFloat##L,  \
            NuIIRFilterSampleDirectDoubleOnComplexFloatKeep##L                                               \
    }
// Index 0 is Level1. Where outputs are compared between levels, it serves as the baseline for the
// other two.
const DoubleFamily kFamilies[] = {NU_FAMILY(Level1), NU_FAMILY(Level2), NU_FAMILY(Level3)};
#undef NU_FAMILY

// Zeroed doubles whose p starts on a 16-byte boundary. Since p points into raw, a copied object
// would still refer to the source's buffer.
struct Doubles {
    explicit Doubles(size_t n) : raw(n + 2, 0.0)
    {
        // The data lies on a multiple of 8 bytes, so the remainder is 0 or 8 and skipping one
        // double is enough. The two spare elements in raw pay for that skip.
        p = raw.data() + ((reinterpret_cast<uintptr_t>(raw.data()) % 16) ? 1 : 0);
    }
    std::vector<double> raw;
    double* p;
};

double U(std::mt19937& r, double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(r); }

// Stores t as re, im for the product with x.re, then im, re for the product with x.im. The product
// is (re x.re - im x.im, im x.re + re x.im), so the minus sign of the first lane is left to the
// kernel.
void PutEntry(double* e, Cd t)
{
    e[0] = t.real(), e[1] = t.imag(), e[2] = t.imag(), e[3] = t.real();
}

// A complex-tap direct form or biquad cascade with its long-double reference.
struct ComplexFilter {
    // A section takes 5 taps of 4 doubles, hence 20 n, and 2 complex delays. The direct form takes
    // 4 doubles for b0 and 8 more per order, and n + 1 complex delays.
    ComplexFilter(bool biquad, int32_t n, uint32_t seed) : biquad(biquad), n(n), e(biquad ? 20 * n : 4 + 8 * n),
        d(biquad ? 4 * n : 2 * (n + 1))
    {
        // Filters built with the same kind, order and seed get the same taps, which lets a test
        // run several of them side by side.
        std::mt19937 r(seed);
        std::memset(&s, 0, sizeof s);
        s.SectionTaps = e.p;
        s.DelayLine = d.p;
        s.Order = biquad ? 2 * n : n;
        s.SectionCount = biquad ? n : 0;
        const int32_t count = biquad ? 5 * n : 2 * n + 1;
        for (int32_t k = 0; k < count; ++k)
            taps.push_back({U(r, -0.4, 0.4), U(r, -0.4, 0.4)});
        // The feedback taps, the last two of each five, are stored negated, so their products are
        // added. The taps vector keeps the plain sign, and Step subtracts.
        if (biquad) {
            for (int32_t k = 0; k < 5 * n; ++k)
                PutEntry(e.p + 4 * k, k % 5 >= 3 ? -taps[k] : taps[k]);
        } else {
            PutEntry(e.p, taps[0]);
            // Feedforward and feedback entries alternate: for n = 2 the order is b0, b1, -a1, b2,
            // -a2 at offsets 0, 4, 8, 12 and 16. In taps the same values lie as b0, b1, b2, a1,
            // a2, so a_j is taps[n + j].
            for (int32_t j = 1; j <= n; ++j) {
                PutEntry(e.p + 4 + 8 * (j - 1), taps[j]);
                PutEntry(e.p + 8 + 8 * (j - 1), -taps[n + j]);
            }
        }
        // The direct form gets one element more than its order. It stays zero, so the last delay
        // can read ref[i + 1] like the others.
        ref.assign(biquad ? 2 * n : n + 1, 0.0L);
    }
    // Advances the reference by one sample in transposed direct form. It has to be called once per
    // kernel call with the same input, or the two histories drift apart.
    Cl Step(Cl x)
    {
        auto T = [&](int k) { return Cl(taps[k].real(), taps[k].imag()); };
        if (!biquad) {
            Cl y = T(0) * x + ref[0];
            // Ascending order matters: ref[i] needs the previous sample's ref[i + 1], which the
            // next pass overwrites.
            for (int32_t i = 0; i < n; ++i)
                ref[i] = T(i + 1) * x - T(n + 1 + i) * y + ref[i + 1];
            return y;
        }
        // The output of one section is the input of the next. Section k owns the delays 2 k and 2
        // k + 1, and the second is read for the first before it is replaced.
        for (int32_t k = 0; k < n; ++k) {
            Cl y = T(5 * k) * x + ref[2 * k];
            ref[2 * k] = T(5 * k + 1) * x + ref[2 * k + 1] - T(5 * k + 3) * y;
            ref[2 * k + 1] = T(5 * k + 2) * x - T(5 * k + 4) * y;
            x = y;
        }
        return x;
    }
    bool biquad;
    int32_t n;
    // s points into both buffers, so they must live as long as it is used.
    Doubles e, d;
    NuIIRStateDouble s;
    std::vector<Cd> taps;
    std::vector<Cl> ref;
};

// The value is multiplied by the factor, rounded to the nearest integer with ties to even, and
// clamped to the range of the type.
TEST(IIRSampleDouble, ConversionForms)
{
    const double f = 1.0;
    EXPECT_EQ(NuIIRDoubleToInt16Scaled(2.5, f), 2);
    EXPECT_EQ(NuIIRDoubleToInt16Scaled(3.5, f), 4);
    EXPECT_EQ(NuIIRDoubleToInt16Scaled(-2.5, f), -2);
    EXPECT_EQ(NuIIRDoubleToInt16Scaled(1e10, f), 32767);
    EXPECT_EQ(NuIIRDoubleToInt16Scaled(-1e10, f), -32768);
    // NaN lands on the upper limit here, whereas NuIIRFloatToInt16Scaled turns it into -32768.
    EXPECT_EQ(NuIIRDoubleToInt16Scaled(NAN, f), 32767);
    EXPECT_EQ(NuIIRDoubleToInt32Scaled(1e10, f), 2147483647);
    EXPECT_EQ(NuIIRDoubleToInt32Scaled(-1e10, f), -2147483647 - 1);
    EXPECT_EQ(NuIIRDoubleToInt32Scaled(NAN, f), 2147483647);
    EXPECT_EQ(NuIIRDoubleToInt32Scaled(-INFINITY, f), -2147483647 - 1);
    // A scale of 1 is a factor of 0.5: 5.0 becomes 2.5 and the tie goes to 2. A scale of -1
    // doubles the value to 10.
    EXPECT_EQ(NuIIRDoubleToInt32Scaled(5.0, NuIIRScaleFactorDouble(1)), 2);
    EXPECT_EQ(NuIIRDoubleToInt32Scaled(5.0, NuIIRScaleFactorDouble(-1)), 10);
}

TEST(IIRSampleDouble, ComplexKernelsFollowTheReference)
{
    for (bool biquad : {false, true})
        for (int32_t n : {0, 1, 2, 3, 5}) {
            if (biquad && n == 0)
                continue;
            std::vector<double> first;
            for (const DoubleFamily& fam : kFamilies) {
                // Equal taps, but separate states: each filter sees the samples in another format,
                // so each has its own history.
                ComplexFilter fd(biquad, n, 7 + n), f32(biquad, n, 7 + n), ff(biquad, n, 7 + n), f16(biquad, n, 7 + n);
                // Restarted for each level, so that all three filter the same samples and their
                // outputs can be compared exactly.
                std::mt19937 r(99);
                std::vector<double> outs;
                for (int i = 0; i < 400; ++i) {
                    double x[2] = {U(r, -1, 1), U(r, -1, 1)}, y[2] = {x[0], x[1]};
                    // The reference is given x, because the kernel overwrites y in place.
                    const Cl want = fd.Step(Cl(x[0], x[1]));
                    (biquad ? fam.biquadCD : fam.directCD)(y, y, &fd.s); // in place
                    ASSERT_NEAR(y[0], double(want.real()), 1e-12) << biquad << n << " " << i;
                    ASSERT_NEAR(y[1], double(want.imag()), 1e-12);
                    outs.push_back(y[0]), outs.push_back(y[1]);

                    // 32-bit integers scaled by 2^-3.
                    int32_t xi[2] = {int32_t(x[0] * 1e8), int32_t(x[1] * 1e8)}, yi[2];
                    // Scaling touches the output alone. The reference filters the raw integers and
                    // divides by 8 afterwards, so its history stays unscaled.
                    const Cl w32 = f32.Step(Cl(xi[0], xi[1])) / 8.0L;
                    double keep[2];
                    if (biquad)
                        fam.biquadC32(xi, yi, &f32.s, 3);
                    else
                        fam.directC32Keep(xi, yi, keep, &f32.s, 3);
                    // Half a unit for rounding to an integer, plus a little for the arithmetic
                    // before it.
                    ASSERT_NEAR(yi[0], double(w32.real()), 0.51);
                    ASSERT_NEAR(yi[1], double(w32.imag()), 0.51);
                    if (!biquad) {
                        // keep holds the output before scaling and rounding, so converting it with
                        // 2^-3 = 0.125 must give the same integer.
                        EXPECT_EQ(yi[0], NuIIRDoubleToInt32Scaled(keep[0], 0.125));
                        EXPECT_EQ(yi[1], NuIIRDoubleToInt32Scaled(keep[1], 0.125));
                    }

                    // Complex float: the double result rounded part by part.
                    float xf[2] = {float(x[0]), float(x[1])}, yf[2];
                    const Cl wf = ff.Step(Cl(xf[0], xf[1]));
                    if (biquad) {
                        fam.biquadCF(xf, yf, &ff.s);
                    } else {
                        fam.directCFKeep(xf, yf, keep, &ff.s);
                        EXPECT_EQ(yf[0], float(keep[0]));
                        EXPECT_EQ(yf[1], float(keep[1]));
                    }
                    ASSERT_NEAR(yf[0], double(wf.real()), 1e-7);
                    ASSERT_NEAR(yf[1], double(wf.imag()), 1e-7);

                    // A scale of -1 doubles the output, so inputs near 30000 can pass the 16-bit
                    // range. The reference is therefore clamped before it is compared.
                    int16_t xs[2] = {int16_t(x[0] * 30000), int16_t(x[1] * 30000)}, ys[2];
                    const Cl w16 = f16.Step(Cl(xs[0], xs[1])) * 2.0L;
                    (biquad ? fam.biquadC16 : fam.directC16)(xs, ys, &f16.s, -1);
                    ASSERT_NEAR(ys[0], std::max(-32768.0L, std::min(32767.0L, w16.real())), 0.51);
                    ASSERT_NEAR(ys[1], std::max(-32768.0L, std::min(32767.0L, w16.imag())), 0.51);
                }
                if (first.empty())
                    first = outs;
                else
                    EXPECT_EQ(first, outs);
            }
        }
}

// Floating-point addition is not associative, so one fixed grouping is checked with exact equality
// instead of a tolerance.
TEST(IIRSampleDouble, ComplexGroupingIsExact)
{
    // Biquad: the delay value meets the x.re product first.
    ComplexFilter f(true, 1, 3);
    // The delays must not be zero here: with zeros, the other grouping would give the same sums.
    f.d.p[0] = 0.1, f.d.p[1] = -0.2, f.d.p[2] = 0.3, f.d.p[3] = 0.05;
    const double x[2] = {0.7, -0.9};
    double y[2];
    // Saved first, because the kernel call updates the delay line.
    const double d0r = f.d.p[0], d0i = f.d.p[1];
    kFamilies[0].biquadCD(x, y, &f.s);
    const Cd b0 = f.taps[0];
    EXPECT_EQ(y[0], (b0.real() * x[0] + d0r) - b0.imag() * x[1]);
    EXPECT_EQ(y[1], (b0.imag() * x[0] + d0i) + b0.real() * x[1]);
}

TEST(IIRSampleDouble, RealKernelsFollowTheReference)
{
    std::mt19937 r(5);
    for (int32_t n : {0, 1, 2, 3, 6}) {
        std::vector<double> t(2 * n + 1);
        for (int32_t k = 0; k <= n; ++k)
            t[k] = U(r, -1, 1);
        // Dividing by n keeps the sum of the feedback magnitudes at 0.5 or less, so the filter is
        // stable at each order. For n = 0 the loop does not run and nothing is divided by zero.
        for (int32_t k = 1; k <= n; ++k)
            t[n + k] = U(r, -0.5, 0.5) / n;
        std::vector<std::vector<double>> outs;
        for (const DoubleFamily& fam : kFamilies) {
            // The three states share the taps but filter different inputs, so each needs its own
            // delay line.
            Doubles da(n + 1), db(n + 1), dc(n + 1);
            NuIIRStateDouble a{}, b{}, c{};
            a.Taps = b.Taps = c.Taps = t.data();
            a.Order = b.Order = c.Order = n;
            a.DelayLine = da.p, b.DelayLine = db.p, c.DelayLine = dc.p;
            std::vector<long double> ref(n + 1, 0.0L);
            std::vector<double> out;
            std::mt19937 rx(17);
            for (int i = 0; i < 300; ++i) {
                const double x = U(rx, -1, 1);
                long double want = t[0] * (long double)x + ref[0];
                for (int32_t k = 0; k < n; ++k)
                    ref[k] = t[k + 1] * (long double)x - t[n + 1 + k] * want + ref[k + 1];
                if (n == 0)
                    want = t[0] * (long double)x;
                double y;
                fam.directD(&x, &y, &a);
                ASSERT_NEAR(y, double(want), 1e-12) << n << " " << i;
                out.push_back(y);
                const int32_t xi = int32_t(x * 1e9);
                int32_t yi;
                double keep;
                fam.direct32Keep(&xi, &yi, &keep, &b, 0);
                // This holds even where the output leaves the 32-bit range, because converting
                // keep clamps in the same way.
                EXPECT_EQ(yi, NuIIRDoubleToInt32Scaled(keep, 1.0));
                const int16_t xs = int16_t(x * 30000);
                int16_t ys, ys2;
                fam.direct16Keep(&xs, &ys, &keep, &c, 0);
                EXPECT_EQ(ys, NuIIRDoubleToInt16Scaled(keep, 1.0));
                (void)ys2;
            }
            if (n == 0) {
                // Order 0 has no history, so its single delay must still be zero after 300
                // samples.
                EXPECT_EQ(da.p[0], 0.0);
            }
            outs.push_back(out);
        }
        EXPECT_EQ(outs[0], outs[1]);
        EXPECT_EQ(outs[0], outs[2]);
    }
    for (int32_t sections : {1, 2, 3}) {
        // Six doubles per section: b0 twice, b1, b2, then A1 and A2.
        Doubles st(6 * sections), dl(2 * sections);
        std::vector<double> c(5 * sections);
        for (int32_t s = 0; s < sections; ++s) {
            double* v = st.p + 6 * s;
            v[0] = v[1] = c[5 * s] = U(r, -0.5, 0.5);
            v[2] = c[5 * s + 1] = U(r, -0.5, 0.5);
            v[3] = c[5 * s + 2] = U(r, -0.5, 0.5);
            v[4] = c[5 * s + 3] = U(r, -0.5, 0.5); // A1
            v[5] = c[5 * s + 4] = U(r, -0.3, 0.3); // A2
        }
        NuIIRStateDouble a{};
        a.SectionTaps = st.p;
        a.DelayLine = dl.p;
        a.Order = 2 * sections;
        a.SectionCount = sections;
        std::vector<long double> ref(2 * sections, 0.0L);
        for (int i = 0; i < 300; ++i) {
            const double x = U(r, -1, 1);
            long double v = x;
            for (int32_t s = 0; s < sections; ++s) {
                const double* k = &c[5 * s];
                long double u = k[0] * v + ref[2 * s];
                // A1 and A2 already carry the feedback sign, so they are added. Their magnitudes
                // reach at most 0.5 and 0.3, a sum below 1, which keeps each section stable.
                ref[2 * s] = k[1] * v + k[3] * u + ref[2 * s + 1];
                ref[2 * s + 1] = k[2] * v + k[4] * u;
                v = u;
            }
            double y;
            // The levels take turns on one state, so each must leave a delay line from which the
            // next can continue.
            kFamilies[i % 3].biquadD(&x, &y, &a);
            ASSERT_NEAR(y, double(v), 1e-12) << sections << " " << i;
        }
    }
}

// Order 0 with a tap of 4 carries no history, so one state serves all four calls.
TEST(IIRSampleDouble, RealIntegerOutputsSaturate)
{
    double t[1] = {4.0};
    double d[2] = {0, 0};
    NuIIRStateDouble a{};
    a.Taps = t;
    a.DelayLine = d;
    const int32_t big = 1000000000;
    int32_t y32;
    kFamilies[0].direct32(&big, &y32, &a, 0);
    EXPECT_EQ(y32, 2147483647);
    // The product 4000000000 is divided by 8 before the clamp and fits. Clamping first would give
    // about 268 million.
    kFamilies[0].direct32(&big, &y32, &a, 3);
    EXPECT_EQ(y32, 500000000);
    const int16_t small = -9000;
    int16_t y16;
    kFamilies[0].direct16(&small, &y16, &a, 0);
    EXPECT_EQ(y16, -32768);
    kFamilies[0].direct16(&small, &y16, &a, 2);
    EXPECT_EQ(y16, -9000);
}

} // namespace
