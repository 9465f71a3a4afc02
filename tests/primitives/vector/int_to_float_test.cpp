/*
 * Checks the conversion of 16-bit and 32-bit integers to float at each dispatch level, against
 * fixed values and against the language's own cast. A float holds 24 significant bits, so every
 * int16 converts exactly, while large int32 values depend on the rounding mode. For that reason
 * the conversion tests set the MXCSR for their scope before calling.
 */
#include "primitives/vector/int_to_float.h"

#include <gtest/gtest.h>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/signal_test_util.h"

using namespace nu_test;

namespace {

TEST(VectorIntToFloat, ValuesAndRounding)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        {
            // The int32 results expected below hold only under rounding to nearest, with ties to
            // even.
            NuSPScopedMXCSR csr;
            const int16_t s16[] = {-32768, 0, 32767};
            float d[3];
            ASSERT_EQ(NuVectorInt16ToFloat(s16, d, 3), NuSPStsOk);
            EXPECT_EQ(d[0], -32768.0f);
            // Compared by bits because -0.0 would also equal 0.
            EXPECT_EQ(Bits(d[1]), 0u);
            EXPECT_EQ(d[2], 32767.0f);

            // Through the blocks as well as the single steps.
            std::vector<int32_t> s32(24);
            // 16777217 lies halfway between 16777216 and 16777218 and goes to the former, whose
            // significand is even; 16777219 goes up to 16777220 by the same rule. 2147483647
            // rounds up to 2^31.
            const int32_t values[] = {16777217, 16777219, 2147483647, INT32_MIN};
            const float want[] = {16777216.0f, 16777220.0f, 2147483648.0f, -2147483648.0f};
            for (size_t i = 0; i < s32.size(); ++i)
                s32[i] = values[i % 4];
            std::vector<float> f(24);
            ASSERT_EQ(NuVectorInt32ToFloat(s32.data(), f.data(), 24), NuSPStsOk);
            for (size_t i = 0; i < f.size(); ++i)
                EXPECT_EQ(f[i], want[i % 4]) << level << " " << i;
        }
        {
            // 0x6000 sets both rounding bits, which means toward zero, on top of the usual 0x1F80.
            // 16777219 now becomes 16777218. Eleven elements leave a remainder after blocks of
            // four or eight, so both kinds of step must obey the mode.
            NuSPScopedMXCSR towardZero(0x1F80 | 0x6000);
            std::vector<int32_t> s32(11, 16777219);
            std::vector<float> f(11);
            ASSERT_EQ(NuVectorInt32ToFloat(s32.data(), f.data(), 11), NuSPStsOk);
            for (float x : f)
                EXPECT_EQ(x, 16777218.0f) << level;
        }
    }
}

// Every length to 40, destinations at 0, 4, 8, 12 (and 2) bytes past 16 and
// sources at several offsets: the same floats at every level, nothing written
// outside the destination.
TEST(VectorIntToFloat, EveryPathConvertsExactlyTheElements)
{
    // Covers the whole test, because the casts that give the expected values also round by this
    // register.
    NuSPScopedMXCSR csr;
    Random r(5);
    for (int32_t n = 1; n <= 40; ++n) {
        // Drawn once per length, outside the level loop, so each level converts the same numbers.
        std::vector<int16_t> a(n);
        std::vector<int32_t> b(n);
        for (int32_t i = 0; i < n; ++i) {
            a[i] = int16_t(r.Next());
            b[i] = int32_t(r.Next());
        }
        for (int32_t level = 0; level < NuSPLevelCount; ++level) {
            NuSPScopedLevel forced(level);
            for (size_t d : {0, 4, 8, 12, 2}) {
                for (size_t so : {0, 2, 4, 8}) {
                    GuardedBytes s16(2 * n, so), s32(4 * n, so);
                    // The bytes are copied with memcpy since an offset such as 2 leaves the int32
                    // source misaligned.
                    std::memcpy(s16.Data(), a.data(), 2 * n);
                    std::memcpy(s32.Data(), b.data(), 4 * n);
                    GuardedFloats f16(n, d), f32(n, d);
                    ASSERT_EQ(NuVectorInt16ToFloat(reinterpret_cast<const int16_t*>(s16.Data()), f16.Data(), n),
                              NuSPStsOk);
                    ASSERT_EQ(NuVectorInt32ToFloat(reinterpret_cast<const int32_t*>(s32.Data()), f32.Data(), n),
                              NuSPStsOk);
                    for (int32_t i = 0; i < n; ++i) {
                        ASSERT_EQ(f16.Get(i), float(a[i])) << level << " " << n << " " << d << " " << so;
                        ASSERT_EQ(Bits(f32.Get(i)), Bits(float(b[i]))) << level << " " << n << " " << d << " " << so;
                    }
                    ASSERT_TRUE(f16.GuardsIntact());
                    ASSERT_TRUE(f32.GuardsIntact());
                }
            }
            // In place: the same floats as into another array.
            std::vector<int32_t> in = b;
            // Source and destination are the same memory, which works because both element types
            // take 4 bytes. The input is a copy, so b still supplies the expected values.
            ASSERT_EQ(NuVectorInt32ToFloat(in.data(), reinterpret_cast<float*>(in.data()), n), NuSPStsOk);
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(Bits(Read(&in[i])), Bits(float(b[i])));
        }
    }
}

TEST(VectorIntToFloat, Checks)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        const int16_t a[1] = {5};
        const int32_t b[1] = {5};
        float d[1] = {42.0f};
        // Null is reported even though the length is bad too.
        EXPECT_EQ(NuVectorInt16ToFloat(nullptr, d, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorInt32ToFloat(nullptr, d, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorInt16ToFloat(a, nullptr, 1), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorInt32ToFloat(b, nullptr, 1), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorInt16ToFloat(a, d, 0), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorInt32ToFloat(b, d, -1), NuSPStsSizeErr);
        // No refused call may have written to the destination.
        EXPECT_EQ(d[0], 42.0f);
    }
}

} // namespace
