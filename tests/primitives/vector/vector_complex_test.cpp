/*
 * Checks complex multiplication and an in-place element-wise maximum against scalar models, at
 * each dispatch level and many byte offsets. Both checkers follow one path: build random inputs,
 * compute the expected result from those vectors, load guarded buffers, call the function, then
 * compare bits and guard bytes. The multiplication is also run with its destination on either or
 * both sources. Small tests with hand-computed values fix the special cases and the order of the
 * argument checks.
 */
#include "primitives/vector/vector_complex.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

// About one value in nine is a non-negative denormal, and the rest lie between -8 and 8. With no
// infinities or NaNs, the products can be compared with memcmp.
std::vector<float> Values(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(-8.0f, 8.0f);
    std::vector<float> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = rng() % 9 == 0 ? NuSPFloat(rng() % 0x800000u) : u(rng);
    return v;
}

// Values are stored as real and imaginary parts in turn, so n counts pairs and the arrays hold 2 *
// n floats. For (1 + 2i)(3 + 4i) the real part is 3 - 8 = -5 and the imaginary part is 6 + 4 = 10.
void ModelMulComplex(const float* a, const float* b, float* d, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        const float re = ar * br - ai * bi;
        const float im = ai * br + ar * bi;
        d[2 * k] = re;
        d[2 * k + 1] = im;
    }
}

// Says which source the destination shares its array with. Both means that one array serves as
// both sources and as the destination, which squares it in place.
enum class Alias { None, First, Second, Both };

void CheckMulComplex(int32_t level, int32_t n, size_t oa, size_t ob, size_t od, Alias alias)
{
    const size_t floats = size_t(n) * 2;
    // Under Both the second source is the same memory as the first, so the model must be given the
    // same values as well.
    const auto va = Values(floats, uint32_t(n + 1)), vb = alias == Alias::Both ? va : Values(floats, uint32_t(n + 2));
    std::vector<float> expected(floats);
    // The model writes to its own vector and runs before the call, because an aliased call
    // destroys its inputs.
    ModelMulComplex(va.data(), vb.data(), expected.data(), n);
    NuSPGuardedBuffer a(floats * 4, oa), b(floats * 4, ob), d(floats * 4, od);
    a.Load(va.data());
    b.Load(vb.data());
    float* first = a.as<float>();
    float* second = alias == Alias::Both ? first : b.as<float>();
    // In the aliased cases buffer d takes no part in the call, and od then has no effect on the
    // addresses used.
    float* dest = alias == Alias::First || alias == Alias::Both ? first : alias == Alias::Second ? second : d.as<float>();
    ASSERT_EQ(NuVectorMulComplex(first, second, dest, n), NuSPStsOk);
    // dest may lie in any of the three buffers, so the bytes are compared through the pointer
    // itself.
    ASSERT_EQ(std::memcmp(dest, expected.data(), floats * 4), 0)
        << "level " << level << " n " << n << " offsets " << oa << "/" << ob << "/" << od << " alias " << int(alias);
    ASSERT_TRUE(a.GuardsIntact() && b.GuardsIntact() && d.GuardsIntact());
}

TEST(NuVectorMulComplex, BitExactAtEveryLevelOffsetAndAlias)
{
    NuSPScopedMXCSR exact;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // The offsets move in steps of one float, so a pair may start in the middle of an 8-byte
        // unit. 4 * 4 * 4 offsets and 4 alias kinds make 256 calls for each length and level.
        for (int32_t n = 1; n <= 20; ++n)
            for (size_t oa = 0; oa < 16; oa += 4)
                for (size_t ob = 0; ob < 16; ob += 4)
                    for (size_t od = 0; od < 16; od += 4)
                        for (Alias alias : {Alias::None, Alias::First, Alias::Second, Alias::Both})
                            CheckMulComplex(level, n, oa, ob, od, alias);
        // The lengths include odd and even counts, and all three buffers share one offset here.
        for (int32_t n : {43687, 43688, 43689, 43692, 43693})
            for (size_t o : {0u, 8u, 4u})
                for (Alias alias : {Alias::None, Alias::First})
                    CheckMulComplex(level, n, o, o, o, alias);
        CheckMulComplex(level, 33, 0, 0, 2, Alias::None); // destination off the 8-byte grid
    }
}

TEST(NuVectorMulComplex, Examples)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        const float a[2] = {1, 2}, b[2] = {3, 4};
        float d[2];
        EXPECT_EQ(NuVectorMulComplex(a, b, d, 1), NuSPStsOk);
        EXPECT_EQ(d[0], -5.0f);
        EXPECT_EQ(d[1], 10.0f);
        const float i[2] = {0, 1};
        EXPECT_EQ(NuVectorMulComplex(i, i, d, 1), NuSPStsOk);
        EXPECT_EQ(d[0], -1.0f);
        EXPECT_EQ(d[1], 0.0f);
        // Writes the result over the first source, then over the second. The second pair checks i
        // * i = -1, with an imaginary part of exactly 0.
        for (int onto = 0; onto < 2; ++onto) {
            float x[4] = {1, 2, 0, 1}, y[4] = {3, 4, 0, 1};
            float* dest = onto == 0 ? x : y;
            EXPECT_EQ(NuVectorMulComplex(x, y, dest, 2), NuSPStsOk);
            EXPECT_EQ(std::vector<float>(dest, dest + 4), (std::vector<float>{-5, 10, -1, 0})) << level;
        }
        // An infinite part times a zero part gives NaN.
        const float inf[2] = {std::numeric_limits<float>::infinity(), 0}, zero[2] = {0, 0};
        EXPECT_EQ(NuVectorMulComplex(inf, zero, d, 1), NuSPStsOk);
        EXPECT_TRUE(std::isnan(d[0]));
    }
}

// The rule is that v[i] is replaced only if s[i] > v[i]. Comparisons with NaN are false and +0 is
// not greater than -0, so in those cases the old v[i] keeps its exact bits, whichever side the NaN
// is on.
void CheckMaxEvery(int32_t level, int32_t n, size_t os, size_t ov)
{
    std::mt19937 rng(uint32_t(n * 17 + os));
    std::vector<float> vs(static_cast<size_t>(n)), vv(static_cast<size_t>(n));
    const float specials[] = {0.0f, -0.0f, std::numeric_limits<float>::quiet_NaN(), NuSPFloat(0x7F800001u), 1.0f};
    for (int32_t i = 0; i < n; ++i) {
        // A third of the values are specials and the others are whole numbers from -3 to 3. The
        // small range makes ties frequent.
        vs[size_t(i)] = rng() % 3 == 0 ? specials[rng() % 5] : float(int(rng() % 7) - 3);
        vv[size_t(i)] = rng() % 3 == 0 ? specials[rng() % 5] : float(int(rng() % 7) - 3);
    }
    std::vector<float> expected(vv);
    for (int32_t i = 0; i < n; ++i)
        if (vs[size_t(i)] > vv[size_t(i)])
            expected[size_t(i)] = vs[size_t(i)];
    NuSPGuardedBuffer s(size_t(n) * 4, os), v(size_t(n) * 4, ov);
    s.Load(vs.data());
    v.Load(vv.data());
    ASSERT_EQ(NuVectorMaxEvery(s.as<float>(), v.as<float>(), n), NuSPStsOk);
    ASSERT_TRUE(v.Equals(expected.data()) && v.GuardsIntact() && s.Equals(vs.data()))
        << "level " << level << " n " << n << " offsets " << os << "/" << ov;
    // The same array as source and vector stays as it was.
    ASSERT_EQ(NuVectorMaxEvery(v.as<float>(), v.as<float>(), n), NuSPStsOk);
    // No element is greater than itself, so the result of the first call must still be there.
    ASSERT_TRUE(v.Equals(expected.data()));
}

TEST(NuVectorMaxEvery, BitExactAtEveryLevelLengthAndByteOffset)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // Offsets advance by single bytes, which covers arrays that are off the 4-byte grid as
        // well.
        for (int32_t n = 1; n <= 70; ++n)
            for (size_t os = 0; os < 16; ++os)
                for (size_t ov = 0; ov < 16; ++ov)
                    CheckMaxEvery(level, n, os, ov);
    }
}

TEST(NuVectorMaxEvery, Example)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        // Only the last element changes, since 5 > 3. The NaN pairs, +0 against -0 and the tie 2
        // against 2 all keep what v held.
        const float s[5] = {1, nan, 0.0f, 2, 5};
        float v[5] = {nan, 1, -0.0f, 2, 3};
        EXPECT_EQ(NuVectorMaxEvery(s, v, 5), NuSPStsOk);
        EXPECT_TRUE(std::isnan(v[0]));
        EXPECT_EQ(v[1], 1.0f);
        EXPECT_EQ(NuSPBits(v[2]), 0x80000000u);
        EXPECT_EQ(v[3], 2.0f);
        EXPECT_EQ(v[4], 5.0f);
    }
}

TEST(NuVectorComplexAndMax, FailuresWriteNothing)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        float a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 4}, d[4] = {7, 7, 7, 7};
        // A null pointer is reported ahead of a zero length. The array d is the output in both
        // groups of calls, so its sevens must survive all of them.
        EXPECT_EQ(NuVectorMulComplex(nullptr, b, d, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMulComplex(a, nullptr, d, 2), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMulComplex(a, b, nullptr, 2), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMulComplex(a, b, d, 0), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMulComplex(a, b, d, -1), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMaxEvery(nullptr, d, 0), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMaxEvery(a, nullptr, 2), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorMaxEvery(a, d, 0), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorMaxEvery(a, d, -3), NuSPStsSizeErr);
        for (float x : d)
            EXPECT_EQ(x, 7.0f);
    }
}

} // namespace
