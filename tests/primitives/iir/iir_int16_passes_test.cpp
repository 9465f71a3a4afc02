// Block IIR passes for 16-bit samples: the float passes bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "primitives/iir/iir_filter.h"
#include "primitives/iir/iir_int16_passes.h"
#include "primitives/iir/iir_sample_kernels.h"

namespace {

// One level's set of passes: four that read or write 16-bit samples, then the four float passes
// they are held against. It is filled by position, so the order here must match NU_PASSES.
struct Passes {
    NuIIRFeedForwardBiquadFloatOnInt16Fn* ffBiquad;
    NuIIRFeedbackBiquadFloatOnInt16ScaledFn* fbBiquad;
    NuIIRFeedForwardDirectFloatOnInt16Fn* ffDirect;
    NuIIRFeedbackDirectFloatOnInt16ScaledFn* fbDirect;
    NuIIRFeedForwardBiquadFloatFn* ffBiquadFloat;
    NuIIRFeedbackBiquadFloatFn* fbBiquadFloat;
    NuIIRFeedForwardDirectFloatFn* ffDirectFloat;
    NuIIRFeedbackDirectFloatFn* fbDirectFloat;
};
// Pastes the level suffix onto each pass name, so a further level takes one more entry in kPasses.
#define NU_PASSES(L)                                                                                       \
    Passes                                                                                                 \
    {                                                                                                      \
        NuIIRFeedForwardBiquadFloatOnInt16##L, NuIIRFeedbackBiquadFloatOnInt16Scaled##L,                    \
            NuIIRFeedForwardDirectFloatOnInt16##L, NuIIRFeedbackDirectFloatOnInt16Scaled##L,                \
            NuIIRFeedForwardBiquadFloat##L, NuIIRFeedbackBiquadFloat##L, NuIIRFeedForwardDirectFloat##L,    \
            NuIIRFeedbackDirectFloat##L                                                                    \
    }
const Passes kPasses[] = {NU_PASSES(Level1), NU_PASSES(Level2), NU_PASSES(Level3)};
#undef NU_PASSES

// Float buffer whose p lies on a 16-byte boundary. The eight spare floats cover the shift and keep
// p valid even for n = 0. Since p points into raw, the object is meant to be used where it was
// built.
struct Aligned {
    explicit Aligned(size_t n) : raw(n + 8, 0.0f)
    {
        // Example: an address 8 bytes past a boundary gives (16 - 8) % 16 = 8 bytes, so p skips 2
        // floats; an address on the boundary skips none.
        p = raw.data() + ((16 - reinterpret_cast<uintptr_t>(raw.data()) % 16) % 16) / 4;
    }
    std::vector<float> raw;
    float* p;
};

// Shared by the tests in this file, so the values a test draws depend on which tests ran before
// it.
std::mt19937 gRng(77);
float U(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(gRng); }

// Look-ahead rows of a direct form (A = negated normalised feedback taps).
std::vector<float> DirectRows(const std::vector<double>& A, int32_t n)
{
    // Taps outside 1..n count as zero, which lets the formulas below run past the end of short
    // filters. A[0] is never used.
    auto a = [&](int32_t j) { return j >= 1 && j <= n ? A[j] : 0.0; };
    std::vector<float> rows(4 * (n + 3));
    for (int32_t k = 0; k < n; ++k) {
        // Row k holds the weight of the output k + 1 steps back in each of the next four outputs.
        // For n = 1 and A[1] = 0.5 the row is 0.5, 0.25, 0.125, 0.0625.
        const double r0 = a(k + 1), r1 = a(1) * r0 + a(k + 2), r2 = a(1) * r1 + a(2) * r0 + a(k + 3),
                     r3 = a(1) * r2 + a(2) * r1 + a(3) * r0 + a(k + 4);
        rows[4 * k] = float(r0), rows[4 * k + 1] = float(r1), rows[4 * k + 2] = float(r2), rows[4 * k + 3] = float(r3);
    }
    const float h1 = rows[0], h2 = rows[1], h3 = rows[2];
    // Weights of the first three inputs of a group. The fourth input reaches only the fourth
    // output, with weight 1, so it has no row.
    const float tail[12] = {1, h1, h2, h3, 0, 1, h1, h2, 0, 0, 1, h1};
    std::memcpy(&rows[4 * n], tail, sizeof tail);
    return rows;
}

TEST(IIRInt16Passes, FeedForwardEqualsTheFloatPasses)
{
    for (const Passes& p : kPasses)
        for (int32_t n = 0; n <= 9; ++n) {
            // Each of the n + 1 taps is stored four times in a row, one copy per lane.
            Aligned splat(4 * (n + 1));
            for (int32_t k = 0; k <= n; ++k) {
                const float b = U(-1, 1);
                for (int l = 0; l < 4; ++l)
                    splat.p[4 * k + l] = b;
            }
            for (int64_t count : {0, 1, 3, 4, 5, 8, 13, 31, 64}) {
                std::vector<int16_t> xs(count + n + 8);
                for (auto& v : xs)
                    v = int16_t(U(-32768, 32767));
                // The source moves by one 16-bit sample at a time while the output stays aligned,
                // so the passes must cope with differently aligned input.
                for (int off = 0; off < 4; ++off) {
                    // Each 16-bit value fits a float exactly, so both passes start from equal
                    // numbers.
                    std::vector<float> xf(xs.begin() + off, xs.end());
                    Aligned w(count + 1), wf(count + 1);
                    // A guard just past the end: with count = 0 it sits at w.p[0] and shows that
                    // the pass wrote nothing.
                    w.p[count] = 123.0f;
                    p.ffDirect(xs.data() + off, w.p, count, splat.p, n);
                    if (count > 0)
                        p.ffDirectFloat(xf.data(), wf.p, count, splat.p, n);
                    ASSERT_EQ(std::memcmp(w.p, wf.p, 4 * count), 0) << n << " " << count << " " << off;
                    EXPECT_EQ(w.p[count], 123.0f);
                    // Three taps are what the biquad pass takes, so the same data can serve it as
                    // well.
                    if (n == 2) {
                        Aligned wb(count + 1), wbf(count + 1);
                        Aligned s12(12);
                        for (int k = 0; k < 3; ++k)
                            for (int l = 0; l < 4; ++l)
                                s12.p[4 * k + l] = splat.p[4 * k];
                        p.ffBiquad(xs.data() + off, wb.p, count, s12.p);
                        if (count > 0)
                            p.ffBiquadFloat(xf.data(), wbf.p, count, s12.p);
                        ASSERT_EQ(std::memcmp(wb.p, wbf.p, 4 * count), 0) << count << " " << off;
                    }
                }
            }
        }
}

TEST(IIRInt16Passes, DirectFeedbackEqualsTheFloatPassAndConverts)
{
    for (const Passes& p : kPasses)
        for (int32_t n : {1, 2, 3, 4, 5, 6, 7, 8}) {
            // Dividing by n keeps the sum of the tap magnitudes at 0.5 or less, so the recursion
            // cannot grow without bound.
            std::vector<double> A(n + 1);
            for (int32_t j = 1; j <= n; ++j)
                A[j] = U(-0.5f, 0.5f) / n;
            const std::vector<float> rowsV = DirectRows(A, n);
            Aligned rows(rowsV.size());
            std::memcpy(rows.p, rowsV.data(), 4 * rowsV.size());
            for (int64_t count : {0, 1, 3, 6, 9, 40}) {
                Aligned w(count);
                for (int64_t i = 0; i < count; ++i)
                    w.p[i] = U(-40000, 40000);
                // The first n entries are earlier outputs, and new ones start at index n. The copy
                // made below gives both passes the same history.
                std::vector<float> y(n + count), yf;
                for (int32_t i = 0; i < n; ++i)
                    y[i] = U(-30000, 30000);
                yf = y;
                std::vector<int16_t> dst(n + count, 0x5A5A);
                // The last argument acts as a right shift on the result: 1 pairs with the factor
                // 0.5 below, and the other tests pair 0 with 1.0 and -1 with 2.0.
                p.fbDirect(w.p, y.data(), count, rows.p, n, dst.data(), 1);
                if (count > 0)
                    p.fbDirectFloat(w.p, yf.data(), count, rows.p, n);
                ASSERT_EQ(y, yf) << n << " " << count;
                // History entries have no 16-bit counterpart to write, so the filler must survive
                // there.
                for (int32_t i = 0; i < n; ++i)
                    EXPECT_EQ(dst[i], 0x5A5A);
                for (int64_t i = n; i < n + count; ++i)
                    ASSERT_EQ(dst[i], NuIIRFloatToInt16Scaled(y[i], 0.5f)) << i;
            }
        }
}

TEST(IIRInt16Passes, BiquadFeedbackKeepsOnlyTheTail)
{
    for (const Passes& p : kPasses) {
        const double A1 = 1.2, A2 = -0.5;
        std::vector<double> A = {0, A1, A2};
        // Biquad rows: (A1 h2 h3 h4) (A2 g2 g3 g4) (1 A1 h2 h3) (0 1 A1 h2) (0 0 1 A1).
        const double h1 = A1, h2 = A1 * h1 + A2, h3 = A1 * h2 + A2 * h1, h4 = A1 * h3 + A2 * h2;
        const double g1 = A2, g2 = A1 * A2, g3 = A1 * g2 + A2 * g1, g4 = A1 * g3 + A2 * g2;
        const double r[20] = {h1, h2, h3, h4, g1, g2, g3, g4, 1, h1, h2, h3, 0, 1, h1, h2, 0, 0, 1, h1};
        Aligned la(20);
        for (int i = 0; i < 20; ++i)
            la.p[i] = float(r[i]);
        for (int64_t count : {0, 1, 2, 3, 4, 5, 8, 11, 37}) {
            Aligned w(count);
            for (int64_t i = 0; i < count; ++i)
                w.p[i] = U(-20000, 20000);
            // The filler -777 marks entries of y that the pass leaves alone; the first two are the
            // history it starts from.
            std::vector<float> y(count + 2, -777.0f), yf;
            y[0] = U(-100, 100), y[1] = U(-100, 100);
            yf = y;
            std::vector<int16_t> dst(count + 2, 0x5A5A);
            p.fbBiquad(w.p, y.data(), count, la.p, dst.data(), 0);
            if (count > 0)
                p.fbBiquadFloat(w.p, yf.data(), count, la.p);
            EXPECT_EQ(dst[0], 0x5A5A);
            EXPECT_EQ(dst[1], 0x5A5A);
            const int64_t q = count / 4;
            // Floats are kept from the last full group of four onwards. For count = 11, q is 2 and
            // firstKept is 6, so y[2..5] still hold the filler and y[6..12] hold outputs. Below
            // four samples everything is kept.
            const int64_t firstKept = count >= 4 ? 4 * q - 2 : 2;
            for (int64_t i = 2; i < count + 2; ++i) {
                // Compared with yf and not y, because y lacks the early outputs while dst must
                // have all of them.
                ASSERT_EQ(dst[i], NuIIRFloatToInt16Scaled(yf[i], 1.0f)) << count << " " << i;
                if (i >= firstKept)
                    ASSERT_EQ(y[i], yf[i]) << count << " " << i;
                else
                    ASSERT_EQ(y[i], -777.0f) << count << " " << i;
            }
        }
    }
}

// A biquad driven through the passes matches a double recursion, saturating.
TEST(IIRInt16Passes, SectionBlockFollowsTheReference)
{
    const double b[3] = {0.2, 0.4, 0.2}, A1 = 0.9, A2 = -0.3;
    const double h1 = A1, h2 = A1 * h1 + A2, h3 = A1 * h2 + A2 * h1, h4 = A1 * h3 + A2 * h2;
    const double g1 = A2, g2 = A1 * A2, g3 = A1 * g2 + A2 * g1, g4 = A1 * g3 + A2 * g2;
    const double r[20] = {h1, h2, h3, h4, g1, g2, g3, g4, 1, h1, h2, h3, 0, 1, h1, h2, 0, 0, 1, h1};
    Aligned la(20), s12(12);
    for (int i = 0; i < 20; ++i)
        la.p[i] = float(r[i]);
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 4; ++l)
            s12.p[4 * k + l] = float(b[k]);
    const int64_t L = 200;
    std::vector<int16_t> x(L);
    for (auto& v : x)
        v = int16_t(U(-20000, 20000));
    std::vector<double> ref(L);
    double y1 = 0, y2 = 0, x1 = 0, x2 = 0;
    for (int64_t i = 0; i < L; ++i) {
        ref[i] = b[0] * x[i] + b[1] * x1 + b[2] * x2 + A1 * y1 + A2 * y2;
        // The older values have to move first, or x2 and y2 would receive the current sample.
        x2 = x1, x1 = x[i], y2 = y1, y1 = ref[i];
    }
    Aligned w(L);
    std::vector<float> y(L);
    std::vector<int16_t> dst(L);
    y[0] = float(ref[0]), y[1] = float(ref[1]); // the first outputs come from the one-sample path
    // Each feed-forward value spans three inputs, so 200 samples give 198 values, the first
    // belonging to output 2.
    kPasses[0].ffBiquad(x.data(), w.p, L - 2, s12.p);
    kPasses[0].fbBiquad(w.p, y.data(), L - 2, la.p, dst.data(), -1);
    for (int64_t i = 2; i < L; ++i) {
        // The shift of -1 doubles the output before clamping: a reference of 20000 becomes 40000
        // and is limited to 32767. The recursion itself runs on unclamped values.
        const double want = std::max(-32768.0, std::min(32767.0, 2.0 * ref[i]));
        // One step allows for rounding to an integer; the 0.1 percent covers float taps and float
        // feedback, about 21 in all at 20000.
        ASSERT_NEAR(dst[i], want, 1.0 + 1e-3 * std::abs(want)) << i;
    }
}

} // namespace
