/*
 * Runs squaring kernels of four levels over real and complex vectors, float and double, and checks
 * them against scalar arithmetic done in the tests. Each table holds one kernel per level for an
 * element kind, so a test body loops over the levels and calls through the pointer. The sweeps
 * place source and destination in guarded memory at chosen byte offsets, compute the expected
 * vector, run the kernel, then compare bit patterns and check the bytes around the destination.
 * Hand-worked cases cover signed zero, NaN and overflow.
 */
#include "primitives/vector/square_kernels.h"

#include <gtest/gtest.h>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

using Square32fFn = void(const float*, float*, int32_t);
using Square64fFn = void(const double*, double*, int32_t);

// Index 0 is Level1, so entries stay in level order for failure messages to name the right kernel.
// The Float32 sweep prints level + 1, the other sweeps the bare index.
Square32fFn* const k32f[] = {NuVectorSquare32fLevel1, NuVectorSquare32fLevel2, NuVectorSquare32fLevel3,
                             NuVectorSquare32fLevel4};
Square64fFn* const k64f[] = {NuVectorSquare64fLevel1, NuVectorSquare64fLevel2, NuVectorSquare64fLevel3,
                             NuVectorSquare64fLevel4};
Square32fFn* const k32fc[] = {NuVectorSquare32fcLevel1, NuVectorSquare32fcLevel2, NuVectorSquare32fcLevel3,
                              NuVectorSquare32fcLevel4};
Square64fFn* const k64fc[] = {NuVectorSquare64fcLevel1, NuVectorSquare64fcLevel2, NuVectorSquare64fcLevel3,
                              NuVectorSquare64fcLevel4};

std::vector<float> Mixed(size_t n, uint32_t seed)
{
    Random r(seed);
    std::vector<float> v(n);
    // The modulus 9 below is the length of this list, so the two change together. Among the
    // squares, 1e30f overflows to infinity, 1e-30f and 1.5e-45f underflow, and -0.0f gives +0.0f.
    const float specials[] = {-0.0f, 0.0f, kInf, -kInf, QNaN(), 1e30f, -3.0f, 1e-30f, 1.5e-45f};
    for (size_t i = 0; i < n; ++i)
        v[i] = (r.Next() % 7 == 0) ? specials[r.Next() % 9] : r.Uniform(-1e3f, 1e3f);
    return v;
}

std::vector<int32_t> Lengths()
{
    std::vector<int32_t> v;
    // Consecutive lengths produce every possible remainder for block sizes up to 40 elements.
    for (int32_t n = 1; n <= 40; ++n)
        v.push_back(n);
    v.push_back(70);
    return v;
}

// Every length to 40 (and 70), sources and destinations at every 4-byte
// offset within 16 bytes plus a 2-byte one, out of place and in place.
TEST(SquareKernels, Float32MatchesElementRuleOnEveryPath)
{
    NuSPScopedMXCSR csr;
    const size_t offsets[] = {0, 4, 8, 12, 2};
    for (int level = 0; level < 4; ++level) {
        for (int32_t n : Lengths()) {
            // Levels stay below 7, so each pair of length and level gets its own seed.
            const std::vector<float> in = Mixed(n, 7u * n + level);
            std::vector<float> want(n);
            for (int32_t i = 0; i < n; ++i)
                want[i] = in[i] * in[i];
            for (size_t so : offsets) {
                for (size_t d : offsets) {
                    GuardedFloats src(n, so), dst(n, d);
                    src.Fill(in);
                    k32f[level](src.Data(), dst.Data(), n);
                    // Comparing representations tells +0 from -0 and lets a NaN match itself,
                    // neither of which == would do.
                    ASSERT_TRUE(SameBits(dst.Values(), want)) << "level " << level + 1 << " n " << n << " src " << so
                                                              << " dst " << d;
                    ASSERT_TRUE(dst.GuardsIntact());
                    ASSERT_TRUE(SameBits(src.Values(), in));
                }
                GuardedFloats inPlace(n, so);
                inPlace.Fill(in);
                k32f[level](inPlace.Data(), inPlace.Data(), n);
                ASSERT_TRUE(SameBits(inPlace.Values(), want));
                ASSERT_TRUE(inPlace.GuardsIntact());
            }
        }
    }
}

TEST(SquareKernels, Float32SpecialValues)
{
    NuSPScopedMXCSR csr;
    for (int level = 0; level < 4; ++level) {
        // Squaring 2^64 gives 2^128, just past the largest finite float, hence infinity.
        float v[5] = {-3.0f, 0.5f, -0.0f, QNaN(), 18446744073709551616.0f}; // last: 2^64
        k32f[level](v, v, 5);
        EXPECT_EQ(v[0], 9.0f);
        EXPECT_EQ(v[1], 0.25f);
        EXPECT_EQ(Bits(v[2]), 0u);
        EXPECT_TRUE(std::isnan(v[3]));
        EXPECT_EQ(v[4], kInf);
    }
}

TEST(SquareKernels, Float64MatchesElementRule)
{
    NuSPScopedMXCSR csr;
    for (int level = 0; level < 4; ++level) {
        for (int32_t n = 1; n <= 21; ++n) {
            // Offset 4 breaks the natural 8-byte alignment of a double, so the test moves values
            // through memcpy. Offset 8 suits a double but not a 16-byte vector.
            for (size_t so : {0, 8, 4}) {
                for (size_t d : {0, 8, 4}) {
                    GuardedBytes src(8 * n, so), dst(8 * n, d);
                    std::vector<double> want(n);
                    for (int32_t i = 0; i < n; ++i) {
                        const double x = (i % 5 == 0) ? -0.0 : 1.25 * i - 7.0;
                        std::memcpy(src.Data() + 8 * i, &x, 8);
                        want[i] = x * x;
                    }
                    k64f[level](reinterpret_cast<const double*>(src.Data()), reinterpret_cast<double*>(dst.Data()), n);
                    for (int32_t i = 0; i < n; ++i) {
                        double got;
                        std::memcpy(&got, dst.Data() + 8 * i, 8);
                        ASSERT_EQ(Bits(got), Bits(want[i])) << level << " " << n << " " << i;
                    }
                    ASSERT_TRUE(dst.GuardsIntact());
                }
            }
        }
    }
}

TEST(SquareKernels, ComplexFloatAndDouble)
{
    NuSPScopedMXCSR csr;
    for (int level = 0; level < 4; ++level) {
        // (3 + 4i) squared is 9 - 16 = -7 and 2 * 12 = 24. With 1e30 both squares overflow and
        // infinity minus infinity is NaN, while the doubled product stays infinite.
        float a[4] = {3, 4, 1e30f, 1e30f};
        k32fc[level](a, a, 2);
        EXPECT_EQ(a[0], -7.0f);
        EXPECT_EQ(a[1], 24.0f);
        EXPECT_TRUE(std::isnan(a[2]));
        EXPECT_EQ(a[3], kInf);

        // Every count to 13 at the three source/destination alignments.
        for (int32_t n = 1; n <= 13; ++n) {
            for (size_t so : {0, 8, 4}) {
                for (size_t d : {0, 8, 4}) {
                    GuardedFloats src(2 * n, so), dst(2 * n, d);
                    std::vector<float> want(2 * n);
                    Random r(n * 31 + so);
                    for (int32_t i = 0; i < n; ++i) {
                        const float re = r.Uniform(-10, 10), im = r.Uniform(-10, 10);
                        src.Set(2 * i, re);
                        src.Set(2 * i + 1, im);
                        // Matching bits requires the same roundings as here: both squares rounded
                        // before the subtraction, and re * im doubled by adding it to itself. A
                        // fused multiply-add could change the last bit.
                        const float ri = re * im;
                        want[2 * i] = re * re - im * im;
                        want[2 * i + 1] = ri + ri;
                    }
                    k32fc[level](src.Data(), dst.Data(), n);
                    ASSERT_TRUE(SameBits(dst.Values(), want)) << level << " " << n;
                    ASSERT_TRUE(dst.GuardsIntact());

                    GuardedBytes zs(16 * n, so), zd(16 * n, d);
                    std::vector<double> zwant(2 * n);
                    for (int32_t i = 0; i < n; ++i) {
                        // The factors drive re * re past the double range while re * im stays
                        // finite: parts 2 and 2 become 2e200 and 2e-3, giving an infinite real
                        // part and an imaginary part of 8e197.
                        const double re = src.Get(2 * i) * 1e200, im = src.Get(2 * i + 1) * 1e-3;
                        std::memcpy(zs.Data() + 16 * i, &re, 8);
                        std::memcpy(zs.Data() + 16 * i + 8, &im, 8);
                        const double ri = re * im;
                        zwant[2 * i] = re * re - im * im;
                        zwant[2 * i + 1] = ri + ri;
                    }
                    k64fc[level](reinterpret_cast<const double*>(zs.Data()), reinterpret_cast<double*>(zd.Data()), n);
                    for (int32_t i = 0; i < 2 * n; ++i) {
                        double got;
                        std::memcpy(&got, zd.Data() + 8 * i, 8);
                        ASSERT_EQ(Bits(got), Bits(zwant[i])) << level << " " << n << " " << i;
                    }
                    ASSERT_TRUE(zd.GuardsIntact());
                }
            }
        }
    }
}

} // namespace
