/*
 * Checks the magnitude of interleaved (re, im) pairs. Level 0 is compared with a double-precision
 * formula, the other levels bit for bit with Model, which repeats their estimate and their choice
 * of blocks. Model runs the same estimate instruction on the same machine, as its result may
 * differ between processors, and it needs the real destination address because alignment decides
 * which pairs share a block. Separate cases cover accuracy, overflow, zeros, working in place and
 * refused arguments.
 */
#include "primitives/vector/magnitude.h"

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cfloat>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

// Squaring in double avoids overflow: (2e19)^2 is 4e38, above the largest float but small for a
// double.
float Level0(float re, float im) { return float(std::sqrt(double(re) * re + double(im) * im)); }

// Levels 1 to 4: the processor's estimate and one Newton step, or the exact
// root, for one sum.
float Estimated(float s)
{
    const float r = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(s)));
    const float a = s * r;
    // With r near 1/sqrt(s), a is near sqrt(s). For s = 25, r is about 0.2 and a about 5, so this
    // gives (1 - 3) * -2.5 = 5. Keep the order of the operations: regrouping them can change the
    // last bit, and results are compared by bits.
    return (r * a - 3.0f) * (a * -0.5f);
}

// Plain model of levels 1 to 4: pairs one by one until the destination is
// 16-byte aligned, then blocks of eight (the last one short) that take the
// exact root when any sum is not above the smallest normal float.
std::vector<float> Model(const std::vector<float>& src, uintptr_t dstAddress)
{
    const size_t n = src.size() / 2;
    std::vector<float> out(n);
    auto sum = [&](size_t i) { return src[2 * i] * src[2 * i] + src[2 * i + 1] * src[2 * i + 1]; };
    size_t i = 0;
    // A destination 4 bytes past a 16-byte boundary takes pairs 0 to 2 singly. One that is 2 bytes
    // past never gets aligned in steps of 4, so all its pairs are done here.
    for (; i < n && (dstAddress + 4 * i) % 16 != 0; ++i) {
        const float s = sum(i);
        // A sum equal to FLT_MIN takes the estimate here but the exact root in a block, so the two
        // comparisons must not be unified.
        out[i] = s >= FLT_MIN ? Estimated(s) : std::sqrt(s);
    }
    for (; i < n; i += 8) {
        const size_t end = std::min(n, i + 8);
        bool exact = false;
        // Written as a negation so that a NaN sum, for which the comparison is false, also selects
        // the exact root.
        for (size_t k = i; k < end; ++k)
            exact |= !(sum(k) > FLT_MIN);
        for (size_t k = i; k < end; ++k)
            out[k] = exact ? std::sqrt(sum(k)) : Estimated(sum(k));
    }
    return out;
}

std::vector<float> Pairs(int32_t n, uint32_t seed)
{
    Random r(seed);
    std::vector<float> v(2 * n);
    for (auto& x : v)
        x = r.Uniform(-100.0f, 100.0f);
    return v;
}

TEST(VectorMagnitude, EveryLevelAgainstItsModel)
{
    NuSPScopedMXCSR csr;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 1; n <= 40; ++n) {
            for (size_t so : {0, 4, 8, 12}) {
                for (size_t d : {0, 4, 8, 12, 2}) {
                    std::vector<float> in = Pairs(n, n * 17 + so + d);
                    // Pair 9 exists only from n = 10 on. With an aligned destination it falls into
                    // the block of pairs 8 to 15, with one 4 bytes past into pairs 3 to 10.
                    if (n > 9)
                        in[2 * 9] = in[2 * 9 + 1] = 0.0f; // sends its block to the exact root
                    GuardedFloats src(2 * n, so), dst(n, d);
                    src.Fill(in);
                    ASSERT_EQ(NuVectorMagnitude(src.Data(), dst.Data(), n), NuSPStsOk);
                    std::vector<float> want;
                    if (level == 0) {
                        for (int32_t i = 0; i < n; ++i)
                            want.push_back(Level0(in[2 * i], in[2 * i + 1]));
                    } else {
                        want = Model(in, reinterpret_cast<uintptr_t>(dst.Data()));
                    }
                    ASSERT_TRUE(SameBits(dst.Values(), want)) << level << " " << n << " " << so << " " << d;
                    ASSERT_TRUE(dst.GuardsIntact());
                }
            }
        }
    }
}

TEST(VectorMagnitude, AccuracyAndSpecialPairs)
{
    NuSPScopedMXCSR csr;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // One pair per call, so no pair shares a block with another.
        auto one = [](float re, float im) {
            const float in[2] = {re, im};
            // A magnitude is never negative, so an output that was not written is noticed.
            float out = -1.0f;
            EXPECT_EQ(NuVectorMagnitude(in, &out, 1), NuSPStsOk);
            return out;
        };
        if (level == 0) {
            EXPECT_EQ(one(3, 4), 5.0f);
            EXPECT_EQ(one(2e19f, 0), 2e19f);
            EXPECT_EQ(one(kInf, 1), kInf);
        } else {
            EXPECT_LE(std::fabs(one(3, 4) - 5.0) / 5.0, 4e-7);
            // The float sum overflows to infinity, its reciprocal root estimate is 0, and infinity
            // times 0 is NaN.
            EXPECT_TRUE(std::isnan(one(2e19f, 0)));
            EXPECT_TRUE(std::isnan(one(kInf, 1)));
        }
        EXPECT_EQ(Bits(one(0, 0)), 0u);
        EXPECT_EQ(Bits(one(-0.0f, -0.0f)), 0u);
        EXPECT_TRUE(std::isnan(one(QNaN(), 1)));

        // Eight pairs, one of them (0, 0): exactly 0 there and exact roots for all.
        alignas(16) float block[16] = {3, 4, 1, 1, 0, 0, 5, 12, 2, 3, 7, 1, 0.5f, 0.25f, 9, 9};
        // The alignment rules out leading single pairs, so all eight pairs form one block.
        alignas(16) float mag[8];
        ASSERT_EQ(NuVectorMagnitude(block, mag, 8), NuSPStsOk);
        for (int i = 0; i < 8; ++i) {
            const float s = block[2 * i] * block[2 * i] + block[2 * i + 1] * block[2 * i + 1];
            if (level == 0)
                EXPECT_EQ(mag[i], Level0(block[2 * i], block[2 * i + 1]));
            else
                EXPECT_EQ(mag[i], std::sqrt(s)) << i;
        }
        EXPECT_EQ(Bits(mag[2]), 0u);

        // On the estimate path the result stays within 4e-7 relative.
        const std::vector<float> many = Pairs(4096, 99 + level);
        std::vector<float> res(4096);
        ASSERT_EQ(NuVectorMagnitude(many.data(), res.data(), 4096), NuSPStsOk);
        for (int i = 0; i < 4096; ++i) {
            // Computed in double so that the reference's own rounding is negligible beside the
            // 4e-7 bound.
            const double exact = std::sqrt(double(many[2 * i]) * many[2 * i] + double(many[2 * i + 1]) * many[2 * i + 1]);
            ASSERT_LE(std::fabs(res[i] - exact) / exact, 4e-7) << level << " " << i;
        }
    }
}

TEST(VectorMagnitude, InPlaceOverTheSourceAndChecks)
{
    NuSPScopedMXCSR csr;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {1, 7, 8, 23}) {
            std::vector<float> in = Pairs(n, n), separate(n);
            // The separate result must be computed first, since the next call overwrites the
            // input.
            ASSERT_EQ(NuVectorMagnitude(in.data(), separate.data(), n), NuSPStsOk);
            ASSERT_EQ(NuVectorMagnitude(in.data(), in.data(), n), NuSPStsOk);
            // Only the first n floats hold magnitudes; the rest of the 2n is what remains of the
            // source.
            in.resize(n);
            EXPECT_TRUE(SameBits(in, separate)) << level << " " << n;
        }
        float src[2] = {1, 1}, dst[1] = {42.0f};
        EXPECT_EQ(NuVectorMagnitude(src, nullptr, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMagnitude(nullptr, dst, 1), NuSPStsNullPtr);
        // Both pointers are valid here, so the length is what gets refused.
        EXPECT_EQ(NuVectorMagnitude(src, dst, 0), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMagnitude(src, dst, -3), NuSPStsSizeErr);
        EXPECT_EQ(dst[0], 42.0f);
    }
}

} // namespace
