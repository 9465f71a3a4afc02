/*
 * Rebuilds the weights of the Bartlett, Hann and Blackman windows with the same recurrences and
 * rounding steps as each level, and compares the windowed vectors bit for bit. Model picks the
 * double recurrence for level 0 or the four-lane one for the other levels and applies each weight
 * to an element and its mirror. Further tests check short windows against closed values, the
 * treatment of ends and centre, and rejected arguments. The last test calls the Blackman kernels
 * directly and holds the copying and complex forms to the real in-place one.
 */
#include "primitives/vector/window.h"

#include <gtest/gtest.h>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

const double kTwoPi = 6.283185307179586;

enum Kind { kBartlett, kHann, kBlackman };

// kBlackman takes the default branch, so each path returns the status of one window call.
NuSPStatus Apply(Kind kind, float* v, int32_t n)
{
    switch (kind) {
    case kBartlett:
        return NuWindowBartlett(v, n);
    case kHann:
        return NuWindowHann(v, n);
    default:
        return NuWindowBlackman(v, n);
    }
}

// Weights of pairs 0 .. n/2-1 as each level forms them; level 0 in double.
std::vector<double> Level0Weights(Kind kind, int32_t n)
{
    std::vector<double> w;
    // The sine comes from the cosine as a non-negative root, which is right because the angle
    // 2*pi/(n-1) is at most pi for n of 3 or more. For n = 4 it is 120 degrees: c = -0.5, s =
    // 0.866.
    const double c = std::cos(kTwoPi / (n - 1)), s = std::sqrt(1.0 - c * c);
    // The constant is rounded to float before it is widened, and that rounding shows in the result
    // bits. A is about 0.42 and B about -0.08.
    const double a = double(-0.16f), A = (a + 1.0) * 0.5, B = a * 0.5;
    double ck = 1.0, sk = 0.0, dk = 1.0, bart = 0.0;
    for (int32_t k = 0; k < n / 2; ++k) {
        if (kind == kBartlett) {
            w.push_back(bart);
            // The weight is a running sum, not k times the step, because the two round differently
            // and the comparison is exact.
            bart += 2.0 / (n - 1);
        } else if (kind == kHann) {
            w.push_back((1.0 - ck) * 0.5);
        } else {
            // For n = 4 and k = 1, ck and dk are both -0.5, so the weight is 0.42 + 0.25 - 0.04 =
            // 0.63.
            w.push_back((A - 0.5 * ck) - B * dk);
        }
        // One rotation by the base angle. The new cosine waits in next because the sine update
        // still needs the old ck.
        const double next = ck * c - sk * s;
        sk = sk * c + ck * s;
        ck = next;
        // The double angle comes from cos(2x) = 2*cos(x)^2 - 1, so it needs no recurrence of its
        // own.
        dk = (ck + ck) * ck - 1.0;
    }
    return w;
}

std::vector<float> VectorWeights(Kind kind, int32_t n)
{
    const int32_t pairs = n / 2;
    std::vector<float> w(pairs);
    const double theta = kTwoPi / (n - 1), c = std::cos(theta);
    if (kind == kBartlett) {
        const float step = float(2.0 / (n - 1)), inc = 4.0f * step;
        int32_t k = 0;
        float lane[4] = {0.0f * step, 1.0f * step, 2.0f * step, 3.0f * step};
        // Four lanes advance by four steps at a time, so each lane gathers its own rounding error.
        // With 6 pairs, lanes give weights 0 to 3; weights 4 and 5 start from lane 0, now at four
        // steps, and advance by single steps.
        for (; pairs - k >= 4; k += 4)
            for (int j = 0; j < 4; ++j) {
                w[k + j] = lane[j];
                lane[j] += inc;
            }
        for (float x = lane[0]; k < pairs; ++k, x += step)
            w[k] = x;
    } else if (kind == kHann) {
        // h[k] stands for half the cosine of k*theta. After four starting values it advances by
        // two indices at once, using 2*cos(2*theta), so even and odd entries form separate chains.
        const double d = 2.0 * std::cos(2.0 * theta);
        // Four spare entries let the starting values be stored even when n = 4 gives only two
        // pairs.
        std::vector<double> h(pairs + 4);
        h[0] = 0.5;
        h[1] = 0.5 * c;
        h[2] = 2.0 * c * h[1] - h[0];
        h[3] = 2.0 * c * h[2] - h[1];
        for (int32_t k = 4; k < pairs + 4; ++k)
            h[k] = d * h[k - 2] - h[k - 4];
        for (int32_t k = 0; k < pairs; ++k)
            w[k] = float(0.5 - h[k]);
    } else {
        // With y as half the cosine, the Blackman weight becomes 0.64*y*y + 0.34 - y. For n = 4
        // and k = 1, y = -0.25 gives 0.04 + 0.59 = 0.63.
        const float alpha = -0.16f, a = 0.5f + alpha, b = alpha * -4.0f;
        const double t = c + c;
        std::vector<double> x(pairs + 4);
        x[0] = 0.5;
        // Works out to 0.5*c, but is formed as one step of the recurrence so that its rounding is
        // the same.
        x[1] = t * x[0] - 0.5 * c;
        for (int32_t k = 2; k < pairs + 4; ++k)
            x[k] = t * x[k - 1] - x[k - 2];
        // Pairs left over after the groups of four multiply in another order, which can change the
        // last bit. With n = 13 there are 6 pairs: 0 to 3 use the first form, 4 and 5 the second.
        const int32_t full = pairs - pairs % 4;
        for (int32_t k = 0; k < pairs; ++k) {
            const float y = float(x[k]);
            w[k] = k < full ? (y * y) * b + (a - y) : (b * y) * y + (a - y);
        }
    }
    return w;
}

// The windowed vector each level produces from the given data.
std::vector<float> Model(Kind kind, int level, const std::vector<float>& in)
{
    const int32_t n = int32_t(in.size());
    // Starting from a copy leaves the centre of an odd length untouched, since the loops below
    // write only pairs.
    std::vector<float> out = in;
    // At length 3 both ends are stored as +0 for each kind and level, so the sign of the input or
    // a NaN there does not survive.
    if (n == 3) {
        out[0] = out[2] = 0.0f;
        return out;
    }
    if (level == 0) {
        const std::vector<double> w = Level0Weights(kind, n);
        for (int32_t k = 0; k < n / 2; ++k) {
            // Level 0 multiplies in double and rounds once at the end; the other levels multiply
            // float by float.
            out[k] = float(double(in[k]) * w[k]);
            out[n - 1 - k] = float(double(in[n - 1 - k]) * w[k]);
        }
        if (kind == kBartlett)
            out[0] = out[n - 1] = 0.0f;
    } else {
        const std::vector<float> w = VectorWeights(kind, n);
        for (int32_t k = 0; k < n / 2; ++k) {
            out[k] = in[k] * w[k];
            out[n - 1 - k] = in[n - 1 - k] * w[k];
        }
    }
    return out;
}

TEST(VectorWindow, EveryLevelAgainstItsRecurrences)
{
    NuSPScopedMXCSR csr;
    std::vector<int32_t> lengths;
    for (int32_t n = 3; n <= 40; ++n)
        lengths.push_back(n);
    for (int32_t n : {255, 256, 1024, 1025, 4099})
        lengths.push_back(n);
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (Kind kind : {kBartlett, kHann, kBlackman}) {
            for (int32_t n : lengths) {
                for (size_t offset : {0, 4, 8, 2}) {
                    // The seed leaves out level and kind, so all of them window the same data for
                    // a given length and offset.
                    Random r(n + 13 * offset);
                    std::vector<float> in(n);
                    for (auto& x : in)
                        x = r.Uniform(-3.0f, 3.0f);
                    GuardedFloats v(n, offset);
                    v.Fill(in);
                    ASSERT_EQ(Apply(kind, v.Data(), n), NuSPStsOk);
                    ASSERT_TRUE(SameBits(v.Values(), Model(kind, level, in)))
                        << "level " << level << " kind " << kind << " n " << n << " offset " << offset;
                    ASSERT_TRUE(v.GuardsIntact());
                }
            }
        }
    }
}

TEST(VectorWindow, ValuesOfShortWindows)
{
    NuSPScopedMXCSR csr;
    struct Case {
        Kind kind;
        int32_t n;
        std::vector<double> want;
    };
    // The inner angle is 120 degrees for n = 4, so Hann gives 0.5 + 0.25 = 0.75. For n = 5 it is
    // 90 degrees, and the centre is 1 because it is never weighted.
    const Case cases[] = {
        {kBartlett, 4, {0, 2.0 / 3, 2.0 / 3, 0}}, {kHann, 4, {0, 0.75, 0.75, 0}},
        {kBlackman, 4, {0, 0.63, 0.63, 0}},      {kBartlett, 5, {0, 0.5, 1, 0.5, 0}},
        {kHann, 5, {0, 0.5, 1, 0.5, 0}},         {kBlackman, 5, {0, 0.34, 1, 0.34, 0}},
    };
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (const Case& c : cases) {
            std::vector<float> v(c.n, 1.0f);
            ASSERT_EQ(Apply(c.kind, v.data(), c.n), NuSPStsOk);
            for (int32_t k = 0; k < c.n; ++k)
                EXPECT_NEAR(v[k], c.want[k], 1.2e-7) << level << " " << c.kind << " " << c.n << " " << k;
            // The tolerance above would let a tiny residue pass; the first weight must be exactly
            // +0.
            EXPECT_EQ(Bits(v[0]), 0u);
        }
        // The Blackman kernel's own single-precision result.
        std::vector<float> b(4, 1.0f);
        ASSERT_EQ(NuWindowBlackman(b.data(), 4), NuSPStsOk);
        // Level 0 forms this weight in double, so the exact float value is asked only of the other
        // levels.
        if (level > 0) {
            EXPECT_EQ(b[1], 0.63000005f);
        }
        // A long Blackman window stays within 1e-7 of the closed form.
        std::vector<float> longWin(1024, 1.0f);
        ASSERT_EQ(NuWindowBlackman(longWin.data(), 1024), NuSPStsOk);
        for (int k = 0; k < 1024; ++k) {
            const double t = kTwoPi / 1023, a = double(-0.16f);
            const double w = (a + 1) / 2 - 0.5 * std::cos(k * t) - (a / 2) * std::cos(2 * k * t);
            ASSERT_NEAR(longWin[k], w, 1e-7) << level << " " << k;
        }
    }
}

TEST(VectorWindow, EndsCentreLengthThreeAndSymmetry)
{
    NuSPScopedMXCSR csr;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (Kind kind : {kBartlett, kHann, kBlackman}) {
            // Infinity times 0 would be NaN, so zero bits at the ends show that they are stored,
            // not multiplied.
            float three[3] = {kInf, QNaN(0x99), -4.0f};
            ASSERT_EQ(Apply(kind, three, 3), NuSPStsOk);
            EXPECT_EQ(Bits(three[0]), 0u);
            EXPECT_EQ(Bits(three[1]), Bits(QNaN(0x99)));
            EXPECT_EQ(Bits(three[2]), 0u);

            // Odd length: the centre keeps its bits, even a NaN.
            std::vector<float> odd(9, 2.0f);
            odd[4] = QNaN(0x42);
            odd[0] = -1.0f;
            odd[8] = kInf;
            ASSERT_EQ(Apply(kind, odd.data(), 9), NuSPStsOk);
            EXPECT_EQ(Bits(odd[4]), Bits(QNaN(0x42)));
            // Ends: multiplied by exactly 0, except Bartlett at level 0, which stores +0.
            if (kind == kBartlett && level == 0) {
                EXPECT_EQ(Bits(odd[0]), 0u);
                EXPECT_EQ(Bits(odd[8]), 0u);
            } else {
                // -1 times +0 is -0, and infinity times 0 is NaN.
                EXPECT_EQ(Bits(odd[0]), 0x80000000u);
                EXPECT_TRUE(std::isnan(odd[8]));
            }

            // A symmetric input gives mirror halves bit for bit.
            for (int32_t n : {16, 17, 1000, 1001}) {
                std::vector<float> v(n);
                // Running k up to n/2 also sets the centre of an odd length. For n = 16 the last
                // step writes 1.08 over the 1.07 in elements 7 and 8, which stays symmetric.
                for (int32_t k = 0; k <= n / 2; ++k)
                    v[k] = v[n - 1 - k] = 1.0f + 0.01f * k;
                ASSERT_EQ(Apply(kind, v.data(), n), NuSPStsOk);
                for (int32_t k = 0; k < n / 2; ++k)
                    ASSERT_EQ(Bits(v[k]), Bits(v[n - 1 - k])) << level << " " << kind << " " << n;
            }
        }
    }
}

TEST(VectorWindow, Checks)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (Kind kind : {kBartlett, kHann, kBlackman}) {
            float v[2] = {5.0f, 6.0f};
            // The null pointer is reported ahead of the length, even for length 0.
            EXPECT_EQ(Apply(kind, nullptr, 100), NuSPStsNullPtr);
            EXPECT_EQ(Apply(kind, nullptr, 0), NuSPStsNullPtr);
            for (int32_t n : {2, 1, 0, -5})
                EXPECT_EQ(Apply(kind, v, n), NuSPStsSizeErr);
            EXPECT_EQ(v[0], 5.0f);
            EXPECT_EQ(v[1], 6.0f);
        }
    }
}

using InPlaceKernel = void(float*, float*, const float*, uint32_t, const double*, const double*);
using CopyKernel = void(const float*, const float*, float*, float*, const float*, uint32_t, const double*,
                        const double*);
// The Blackman kernels of one level. Each is given pointers to the first and last element, the
// constant alpha, the number of pairs, half the cosine of the base angle and twice that cosine.
struct LevelKernels {
    InPlaceKernel* real;
    CopyKernel* realCopy;
    InPlaceKernel* complex;
    CopyKernel* complexCopy;
};
const LevelKernels kKernels[] = {
    {NuWindowBlackman32fInPlaceLevel1, NuWindowBlackman32fLevel1, NuWindowBlackman32fcInPlaceLevel1,
     NuWindowBlackman32fcLevel1},
    {NuWindowBlackman32fInPlaceLevel2, NuWindowBlackman32fLevel2, NuWindowBlackman32fcInPlaceLevel2,
     NuWindowBlackman32fcLevel2},
    {NuWindowBlackman32fInPlaceLevel3, NuWindowBlackman32fLevel3, NuWindowBlackman32fcInPlaceLevel3,
     NuWindowBlackman32fcLevel3},
    {NuWindowBlackman32fInPlaceLevel4, NuWindowBlackman32fLevel4, NuWindowBlackman32fcInPlaceLevel4,
     NuWindowBlackman32fcLevel4},
};

// The four Blackman kernels weight with the same values: out of place and
// complex (both parts) agree with the real in-place kernel.
TEST(VectorWindow, BlackmanKernelFamilyAgrees)
{
    NuSPScopedMXCSR csr;
    for (const LevelKernels& k : kKernels) {
        // These lengths give 2, 3, 4, 5, 6, 32 and 50 pairs, so there are runs shorter than a
        // group of four, whole groups and leftovers.
        for (int32_t n : {4, 7, 8, 10, 13, 64, 101}) {
            const double c = std::cos(kTwoPi / (n - 1)), half = 0.5 * c, two = c + c;
            const float alpha = -0.16f;
            const uint32_t pairs = uint32_t(n) >> 1;
            Random r(n);
            std::vector<float> in(n), cin(2 * n);
            for (auto& x : in)
                x = r.Uniform(-2, 2);
            for (auto& x : cin)
                x = r.Uniform(-2, 2);

            std::vector<float> ref = in;
            k.real(ref.data(), ref.data() + n - 1, &alpha, pairs, &half, &two);
            // A vector of ones comes back holding the weights themselves, which the complex check
            // below uses as its reference.
            std::vector<float> ones(n, 1.0f);
            k.real(ones.data(), ones.data() + n - 1, &alpha, pairs, &half, &two);

            // -7 lies outside what inputs between -2 and 2 can give under these weights, so an
            // element still holding it was not written.
            std::vector<float> out(n, -7.0f);
            k.realCopy(in.data(), in.data() + n - 1, out.data(), out.data() + n - 1, &alpha, pairs, &half, &two);
            for (int32_t i = 0; i < n; ++i) {
                if (n % 2 == 1 && i == n / 2) {
                    EXPECT_EQ(out[i], -7.0f); // the middle is left to the caller
                } else {
                    EXPECT_EQ(Bits(out[i]), Bits(ref[i])) << n << " " << i;
                }
            }

            std::vector<float> cref = cin, cout(2 * n, -7.0f);
            // Complex values are two adjacent floats, so the last one begins at 2*(n-1), which is
            // 6 for n = 4. The pair count still counts whole elements.
            k.complex(cref.data(), cref.data() + 2 * (n - 1), &alpha, pairs, &half, &two);
            k.complexCopy(cin.data(), cin.data() + 2 * (n - 1), cout.data(), cout.data() + 2 * (n - 1), &alpha,
                          pairs, &half, &two);
            for (int32_t i = 0; i < n; ++i) {
                const float w = (n % 2 == 1 && i == n / 2) ? 1.0f : ones[i];
                for (int part = 0; part < 2; ++part) {
                    EXPECT_EQ(Bits(cref[2 * i + part]), Bits(cin[2 * i + part] * w)) << n << " " << i;
                    if (!(n % 2 == 1 && i == n / 2)) {
                        EXPECT_EQ(Bits(cout[2 * i + part]), Bits(cref[2 * i + part]));
                    }
                }
            }
        }
    }
}

} // namespace
