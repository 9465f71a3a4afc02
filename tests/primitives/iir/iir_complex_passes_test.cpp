// Block IIR passes for complex samples with complex float taps.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "primitives/iir/iir_complex_passes.h"
#include "primitives/iir/iir_sample_kernels.h"

namespace {

using Cd = std::complex<double>;

// One row holds the four passes of one level. The tests compare functions of a row with each
// other, the two feed-forward ones bit for bit, so a row must not mix levels.
struct Passes {
    NuIIRFeedForwardComplexFloatFn* ffFloat;
    NuIIRFeedForwardComplexInt16Fn* ff16;
    NuIIRFeedbackComplexFloatFn* fbFloat;
    NuIIRFeedbackComplexInt16ScaledFn* fb16;
};
const Passes kPasses[] = {
    {NuIIRFeedForwardDirectFloatOnComplexFloatLevel1, NuIIRFeedForwardDirectFloatOnComplexInt16Level1,
     NuIIRFeedbackDirectFloatOnComplexFloatLevel1, NuIIRFeedbackDirectFloatOnComplexInt16ScaledLevel1},
    {NuIIRFeedForwardDirectFloatOnComplexFloatLevel2, NuIIRFeedForwardDirectFloatOnComplexInt16Level2,
     NuIIRFeedbackDirectFloatOnComplexFloatLevel2, NuIIRFeedbackDirectFloatOnComplexInt16ScaledLevel2},
    {NuIIRFeedForwardDirectFloatOnComplexFloatLevel3, NuIIRFeedForwardDirectFloatOnComplexInt16Level3,
     NuIIRFeedbackDirectFloatOnComplexFloatLevel3, NuIIRFeedbackDirectFloatOnComplexInt16ScaledLevel3}};

// Zeroed floats with p on a 16-byte boundary. p points into raw, so a copied object would still
// point at the source's storage.
struct Aligned {
    explicit Aligned(size_t n) : raw(n + 8, 0.0f)
    {
        // An address 4 past a boundary skips 12 / 4 = 3 floats, and the outer % 16 turns 16 into 0
        // when raw is already aligned. At most 3 of the 8 spare floats are used up.
        p = raw.data() + ((16 - reinterpret_cast<uintptr_t>(raw.data()) % 16) % 16) / 4;
    }
    std::vector<float> raw;
    float* p;
};

// The tests share this generator, so running only some of them changes the values the later ones
// draw.
std::mt19937 gRng(31);
double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(gRng); }

// A random stable complex direct form with its tables.
struct Tables {
    explicit Tables(int32_t n) : n(n), splat(8 * (n + 1)), la(16 * (n + 1))
    {
        for (int32_t k = 0; k <= n; ++k)
            b.push_back(Cd(float(U(-1, 1)), float(U(-1, 1))));
        // The zeros above A[n] let the loops below read up to A[n + 3] without a range check.
        A.assign(n + 5, 0.0);
        // Each part is at most 0.5 / n, so the n magnitudes sum to at most about 0.71 and the
        // recursion is stable. Rounding to float gives the double reference the same taps as the
        // tables.
        for (int32_t k = 1; k <= n; ++k)
            A[k] = Cd(float(U(-0.5, 0.5) / n), float(U(-0.5, 0.5) / n));
        // The first four floats multiply (re, im) pairs, the last four the swapped (im, re) pairs,
        // and the sum is the complex product. Tap 3+4i is stored as 3, 3, 3, 3, -4, 4, -4, 4.
        for (int32_t k = 0; k <= n; ++k) {
            float* s = splat.p + 8 * k;
            for (int l = 0; l < 4; ++l)
                s[l] = float(b[k].real());
            s[4] = s[6] = float(-b[k].imag());
            s[5] = s[7] = float(b[k].imag());
        }
        // Stores c and, four floats later, i*c, since c*y = re(y)*c + im(y)*(i*c). For j = 3 these
        // are floats 10, 11 and 14, 15 of the block.
        auto put = [&](int32_t blk, int32_t j, Cd c) {
            float* r = la.p + 16 * blk + 8 * (j / 2) + 2 * (j % 2);
            r[0] = float(c.real()), r[1] = float(c.imag());
            r[4] = float(-c.imag()), r[5] = float(c.real());
        };
        // Block k holds the weight of the output k + 1 samples back in each of the next four
        // outputs, with the outputs in between substituted. For n = 1 and A[1] = 0.5, V is 0.5,
        // 0.25, 0.125, 0.0625.
        for (int32_t k = 0; k < n; ++k) {
            Cd V[4];
            for (int32_t j = 0; j < 4; ++j) {
                V[j] = A[k + 1 + j];
                for (int32_t i = 1; i <= j; ++i)
                    V[j] += A[i] * V[j - i];
                put(k, j, V[j]);
            }
        }
        // The last block is the impulse response: how an input acts on its own output and the
        // three after it. A[1] = 0.5 with n = 1 gives 1, 0.5, 0.25, 0.125.
        Cd h[4] = {1.0};
        for (int32_t j = 1; j < 4; ++j) {
            h[j] = 0.0;
            for (int32_t i = 1; i <= j; ++i)
                h[j] += A[i] * h[j - i];
        }
        for (int32_t j = 0; j < 4; ++j)
            put(n, j, h[j]);
    }
    int32_t n;
    std::vector<Cd> b, A;
    Aligned splat, la;
};

TEST(IIRComplexPasses, FeedForwardSums)
{
    for (const Passes& p : kPasses)
        for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8}) {
            Tables t(n);
            for (int64_t count : {0, 1, 2, 3, 7, 20}) {
                std::vector<float> x(2 * (count + n) + 2);
                std::vector<int16_t> xi(x.size());
                // Float holds these whole numbers exactly, so both passes see equal input and
                // their outputs can be compared by bytes.
                for (size_t i = 0; i < x.size(); ++i)
                    x[i] = float(xi[i] = int16_t(U(-3000, 3000)));
                for (int off : {0, 1}) { // 4-byte offset of the float input
                    std::vector<float> xo(x.size() + 1);
                    std::memcpy(xo.data() + off, x.data(), 4 * x.size());
                    Aligned w(2 * count + 2), w16(2 * count + 2);
                    w.p[2 * count] = 99.0f;
                    p.ffFloat(xo.data() + off, w.p, count, t.splat.p, n);
                    p.ff16(xi.data(), w16.p, count, t.splat.p, n);
                    ASSERT_EQ(std::memcmp(w.p, w16.p, 8 * count), 0) << n << " " << count;
                    EXPECT_EQ(w.p[2 * count], 99.0f);
                    for (int64_t j = 0; j < count; ++j) {
                        Cd want = 0.0;
                        // Tap k meets sample j + n - k, so the first n samples are history and
                        // output 0 lines up with sample n.
                        for (int32_t k = 0; k <= n; ++k)
                            want += t.b[k] * Cd(x[2 * (j + n - k)], x[2 * (j + n - k) + 1]);
                        ASSERT_NEAR(w.p[2 * j], want.real(), 1e-6 * 3000 * (n + 1) * 4) << n << " " << j;
                        ASSERT_NEAR(w.p[2 * j + 1], want.imag(), 1e-6 * 3000 * (n + 1) * 4);
                    }
                }
            }
        }
    // Purely imaginary tap and samples give a real sum.
    Aligned s(16), w(8);
    // Tap 0 is zero and tap 1 is i, hence the -1, 1 pairs. With n = 1, four outputs need five
    // samples.
    const float sp[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 1, -1, 1};
    std::memcpy(s.p, sp, sizeof sp);
    const float x[10] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    kPasses[0].ffFloat(x, w.p, 4, s.p, 1);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(w.p[2 * j], -1.0f);
        EXPECT_EQ(w.p[2 * j + 1], 0.0f);
    }
}

TEST(IIRComplexPasses, FeedbackFollowsTheRecursion)
{
    for (const Passes& p : kPasses)
        for (int32_t n : {1, 2, 3, 4, 5, 7}) {
            Tables t(n);
            for (int64_t count : {1, 2, 4, 5, 9, 33, 100}) {
                Aligned w(2 * count);
                for (int64_t i = 0; i < 2 * count; ++i)
                    w.p[i] = float(U(-1000, 1000));
                for (int off : {0, 1}) {
                    std::vector<float> yb(2 * (n + count) + 1, -777.0f);
                    float* y = yb.data() + off;
                    std::vector<Cd> ref(n + count);
                    for (int32_t i = 0; i < n; ++i) {
                        y[2 * i] = float(U(-100, 100)), y[2 * i + 1] = float(U(-100, 100));
                        ref[i] = Cd(y[2 * i], y[2 * i + 1]);
                    }
                    // Copied after the history is seeded, so both passes start from the same n
                    // samples and the same -777 filler.
                    std::vector<float> y16b(yb);
                    float* y16 = y16b.data() + off;
                    std::vector<int16_t> dst(2 * (n + count), 0x5A5A);
                    p.fbFloat(w.p, y, count, t.la.p, n);
                    p.fb16(w.p, y16, count, t.la.p, n, dst.data(), 2);
                    const int64_t steps = count / 4;
                    for (int64_t j = 0; j < count; ++j) {
                        Cd v(w.p[2 * j], w.p[2 * j + 1]);
                        // The reference feeds back its own double values, so float rounding in y
                        // does not leak into it.
                        for (int32_t k = 1; k <= n; ++k)
                            v += t.A[k] * ref[n + j - k];
                        ref[n + j] = v;
                        const int64_t u = n + j;
                        const double tol = 1e-3 * (1 + std::abs(v));
                        ASSERT_NEAR(y[2 * u], v.real(), tol) << n << " " << count << " " << j;
                        ASSERT_NEAR(y[2 * u + 1], v.imag(), tol);
                        ASSERT_EQ(dst[2 * u], NuIIRFloatToInt16Scaled(y[2 * u], 0.25f));
                        ASSERT_EQ(dst[2 * u + 1], NuIIRFloatToInt16Scaled(y[2 * u + 1], 0.25f));
                        // With n below 3 and at least one block of four, y16 is written only from
                        // the last two samples of the final full block onwards. For count = 9,
                        // steps is 2: samples 0 to 5 keep -777 and 6 to 8 match y.
                        const bool kept = n >= 3 || count < 4 || j >= 4 * steps - 2;
                        if (kept)
                            ASSERT_EQ(y16[2 * u], y[2 * u]) << n << " " << count << " " << j;
                        else
                            ASSERT_EQ(y16[2 * u], -777.0f) << n << " " << count << " " << j;
                    }
                    for (int32_t i = 0; i < 2 * n; ++i)
                        EXPECT_EQ(dst[i], 0x5A5A);
                    // Re-aligned y gives the same values.
                    if (off == 1) {
                        std::vector<float> ya(2 * (n + count));
                        // Only the history is copied, so the pass has to compute the rest again.
                        std::memcpy(ya.data(), y, 4 * 2 * n);
                        p.fbFloat(w.p, ya.data(), count, t.la.p, n);
                        ASSERT_EQ(std::memcmp(ya.data(), y, 4 * ya.size()), 0);
                    }
                }
            }
        }
}

TEST(IIRComplexPasses, CountZeroWritesNothing)
{
    Tables t(2);
    Aligned w(4);
    std::vector<float> x(8, 1.0f), y(8, 5.0f);
    std::vector<int16_t> dst(8, 7);
    Aligned out(4);
    out.p[0] = 3.0f;
    kPasses[0].ffFloat(x.data(), out.p, 0, t.splat.p, 2);
    EXPECT_EQ(out.p[0], 3.0f);
    kPasses[0].fb16(w.p, y.data(), 0, t.la.p, 2, dst.data(), 0);
    kPasses[0].fbFloat(w.p, y.data(), 0, t.la.p, 2);
    // Checked after both feedback calls, so a write to y by either one shows.
    for (float v : y)
        EXPECT_EQ(v, 5.0f);
    for (int16_t v : dst)
        EXPECT_EQ(v, 7);
}

} // namespace
