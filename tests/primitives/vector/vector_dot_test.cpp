/*
 * Checks the float dot product down to its last bit, which depends on the order in which the
 * products are added. A scalar model for each scheme repeats how products are shared out among
 * partial sums and how these are joined. The choice of scheme depends on the level, the length and
 * the real addresses of both arrays, so the models must be given the same pointers as the
 * function. Data with widely spread magnitudes makes a different grouping show up as different
 * bits.
 */
#include "primitives/vector/vector_dot.h"

#include <gtest/gtest.h>
#include <random>
#include <vector>

#include "tests/primitives/dispatch/sp_test_support.h"

namespace {

uintptr_t Addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

float P(const float* a, const float* b, int32_t i)
{
    // The bytes are copied because a and b may be off the 4-byte grid.
    float x, y;
    std::memcpy(&x, a + i, 4);
    std::memcpy(&y, b + i, 4);
    return x * y;
}

// Plain scalar models of each level's grouping.
float ModelLevel0(const float* a, const float* b, int32_t n)
{
    const uintptr_t sb = Addr(b);
    // Counts the elements before b reaches a 16-byte boundary: an address ending 4 past one gives
    // 12 / 4 = 3. The value matters only if b is on the 4-byte grid, as the next test checks that
    // first.
    const int32_t h = sb % 16 == 0 ? 0 : int32_t(16 - sb % 16) / 4;
    if (sb % 4 != 0 || n < h + 8) {
        float s = 0.0f;
        for (int32_t i = 0; i < n; ++i)
            s = s + P(a, b, i);
        return s;
    }
    float p[8] = {};
    int32_t i = 0;
    // Leading elements all go into the first partial sum, which then carries on with the blocks.
    for (; i < h; ++i)
        p[0] = p[0] + P(a, b, i);
    const int32_t blocks = (n - h) / 8;
    for (int32_t k = 0; k < blocks; ++k, i += 8)
        for (int j = 0; j < 8; ++j)
            p[j] = p[j] + P(a, b, i + j);
    float s = ((p[0] + p[4]) + (p[2] + p[6])) + ((p[1] + p[5]) + (p[3] + p[7]));
    // The remaining products are added one by one after the partial sums have been joined, not
    // into them.
    for (; i < n; ++i)
        s = s + P(a, b, i);
    return s;
}

// Even and odd positions have separate sums, but a last unpaired product joins the odd one. For n
// = 3 the result is (p1 + p2) + p0. Sums::Tail differs here: it adds the unpaired product to its
// first sum.
float ModelShort(const float* a, const float* b, int32_t n)
{
    float e = 0.0f, o = 0.0f;
    int32_t i = 0;
    for (; i + 1 < n; i += 2) {
        e = e + P(a, b, i);
        o = o + P(a, b, i + 1);
    }
    if (i < n)
        o = o + P(a, b, i);
    return o + e;
}

// Holds up to 16 partial sums that act as four groups of four. Head, blocks and tail add into the
// same sums, and Result joins them at the end.
struct Sums {
    float p[16] = {};
    void Tail(const float* a, const float* b, int32_t i, int32_t n)
    {
        for (; i + 1 < n; i += 2) {
            p[0] = p[0] + P(a, b, i);
            p[1] = p[1] + P(a, b, i + 1);
        }
        if (i < n)
            p[0] = p[0] + P(a, b, i);
    }
    int32_t Blocks(const float* a, const float* b, int32_t i, int32_t n, int width)
    {
        // The loop needs 16 elements left even when width is 12. With n = 40, i = 4 and width 12
        // it stops at i = 28 and leaves 12 for Tail; with width 16 it stops at 36.
        for (; n - i >= 16; i += width)
            for (int j = 0; j < width; ++j)
                p[j] = p[j] + P(a, b, i + j);
        return i;
    }
    float Result() const
    {
        float q[4];
        for (int j = 0; j < 4; ++j)
            q[j] = (p[j] + p[j + 4]) + (p[j + 8] + p[j + 12]);
        return (q[1] + q[3]) + (q[0] + q[2]);
    }
};

float ModelLevel1(const float* a, const float* b, int32_t n)
{
    if (n <= 15)
        return ModelShort(a, b, n);
    Sums s;
    int32_t i = 0;
    if (!(Addr(a) % 16 == 0 && Addr(b) % 16 == 0)) {
        // b decides the alignment unless b is off the 4-byte grid and a is on it. If both are off,
        // no step of whole floats can reach a boundary, and everything goes into one sum.
        const float* anchor = (Addr(b) % 4 != 0 && Addr(a) % 4 == 0) ? a : b;
        if (Addr(anchor) % 4 != 0) {
            for (; i < n; ++i)
                s.p[0] = s.p[0] + P(a, b, i);
            return s.Result();
        }
        // Takes at most 3 elements, so with n of at least 16 it cannot run past the end.
        while (Addr(anchor + i) % 16 != 0)
            s.p[0] = s.p[0] + P(a, b, i++);
    }
    i = s.Blocks(a, b, i, n, 16);
    s.Tail(a, b, i, n);
    return s.Result();
}

float ModelLevel2(const float* a, const float* b, int32_t n)
{
    if (n <= 15)
        return ModelShort(a, b, n);
    Sums s;
    // Adds four products to the first four sums, then goes on in blocks of 12 over the first
    // twelve. At most 3 elements have been used before it, so four are available.
    auto twelve = [&](int32_t i) {
        for (int j = 0; j < 4; ++j)
            s.p[j] = s.p[j] + P(a, b, i + j);
        i = s.Blocks(a, b, i + 4, n, 12);
        s.Tail(a, b, i, n);
    };
    const bool aa = Addr(a) % 16 == 0, ba = Addr(b) % 16 == 0;
    if (aa && ba) {
        s.Tail(a, b, s.Blocks(a, b, 0, n, 16), n);
    } else if (Addr(a) % 4 != 0 || Addr(b) % 4 != 0) {
        // This case must come before the two below: the alignment loop there advances by 4 bytes
        // and would never reach a boundary from an address off the grid.
        s.Tail(a, b, 0, n);
    } else if (aa != ba) {
        twelve(0);
    } else {
        int32_t i = 0;
        while (Addr(b + i) % 16 != 0)
            s.p[0] = s.p[0] + P(a, b, i++);
        if (Addr(a + i) % 16 == 0)
            s.Tail(a, b, s.Blocks(a, b, i, n, 16), n);
        else
            twelve(i);
    }
    return s.Result();
}

float Model(int32_t level, const float* a, const float* b, int32_t n)
{
    // Level 2 and all higher levels share one scheme.
    return level == 0 ? ModelLevel0(a, b, n) : level == 1 ? ModelLevel1(a, b, n) : ModelLevel2(a, b, n);
}

// Products over a wide range of magnitudes, so that any other grouping
// shows in the low bits.
std::vector<float> Values(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> mant(1.0f, 2.0f);
    std::vector<float> v(n);
    for (auto& x : v)
        x = std::ldexp(mant(rng), int(rng() % 40) - 20) * (rng() & 1 ? 1.0f : -1.0f);
    return v;
}

TEST(NuVectorDotProduct, GroupingFollowsEachLevelsScheme)
{
    NuSPScopedMXCSR exact;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n = 1; n <= 70; ++n) {
            const auto va = Values(size_t(n), uint32_t(n)), vb = Values(size_t(n), uint32_t(n + 100));
            for (size_t oa = 0; oa < 16; ++oa) {
                for (size_t ob = 0; ob < 16; ++ob) {
                    NuSPGuardedBuffer a(size_t(n) * 4, oa), b(size_t(n) * 4, ob);
                    a.Load(va.data());
                    b.Load(vb.data());
                    // A starting value that makes a missing store visible.
                    float r = 12345.0f;
                    ASSERT_EQ(NuVectorDotProduct(a.as<float>(), b.as<float>(), n, &r), NuSPStsOk);
                    const float m = Model(level, a.as<float>(), b.as<float>(), n);
                    ASSERT_EQ(NuSPBits(r), NuSPBits(m)) << "level " << level << " n " << n << " offsets " << oa << "/" << ob;
                    ASSERT_TRUE(a.GuardsIntact() && b.GuardsIntact() && a.Equals(va.data()) && b.Equals(vb.data()));
                }
            }
        }
    }
}

TEST(NuVectorDotProduct, GroupingExamples)
{
    // Floats near 1e8 are 8 apart, so adding 1 is lost. In plain order the sum is 1e8, 1e8, 0, 1;
    // with even and odd sums it is 0 + 2 = 2.
    alignas(16) float first4[4] = {1e8f, 1, -1e8f, 1};
    alignas(16) float ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    alignas(16) float first16[16];
    for (float& x : first16)
        x = 1;
    first16[0] = 1e8f;
    first16[8] = -1e8f;
    alignas(16) float three[4] = {1, 2, 3, 0};
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        float r = 0;
        EXPECT_EQ(NuVectorDotProduct(first4, ones, 4, &r), NuSPStsOk);
        EXPECT_EQ(r, level == 0 ? 1.0f : 2.0f) << level;
        EXPECT_EQ(NuVectorDotProduct(first16, ones, 16, &r), NuSPStsOk);
        // At level 0, elements 0 and 8 share a partial sum and cancel, leaving 7 * 2 = 14. With
        // sixteen sums each of them first swallows a 1, which leaves 3 * 4 = 12. The arrays are
        // aligned to 16 bytes so that these block schemes apply.
        EXPECT_EQ(r, level == 0 ? 14.0f : 12.0f) << level;
        EXPECT_EQ(NuVectorDotProduct(three, three, 3, &r), NuSPStsOk);
        EXPECT_EQ(r, 14.0f);
        const float negZero[1] = {-0.0f}, one[1] = {1.0f};
        EXPECT_EQ(NuVectorDotProduct(negZero, one, 1, &r), NuSPStsOk);
        EXPECT_EQ(NuSPBits(r), 0u) << level; // sums start at +0.0
        const float two[1] = {2.0f}, half[1] = {-0.5f};
        EXPECT_EQ(NuVectorDotProduct(two, half, 1, &r), NuSPStsOk);
        EXPECT_EQ(r, -1.0f);
    }
}

TEST(NuVectorDotProduct, OverlappingVectorsAndResultInside)
{
    NuSPScopedMXCSR exact;
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        for (int32_t n : {5, 16, 40}) {
            auto v = Values(size_t(n) + 4, 11);
            // Computed before the call, because the call overwrites v[1], which is one of its own
            // inputs.
            const float expected = Model(level, v.data(), v.data() + 3, n);
            // The result lands inside the first vector, after all reading.
            EXPECT_EQ(NuVectorDotProduct(v.data(), v.data() + 3, n, v.data() + 1), NuSPStsOk);
            EXPECT_EQ(NuSPBits(v[1]), NuSPBits(expected)) << level << " " << n;
        }
    }
}

TEST(NuVectorDotProduct, FailuresLeaveTheResult)
{
    for (int32_t level = 0; level < NuSPLevelCount; ++level) {
        NuSPScopedLevel forced(level);
        const float a[2] = {1, 2};
        float r = 42.0f;
        EXPECT_EQ(NuVectorDotProduct(nullptr, a, 0, &r), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorDotProduct(a, nullptr, 2, &r), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorDotProduct(a, a, 2, nullptr), NuSPStsNullPtr);
        EXPECT_EQ(NuVectorDotProduct(a, a, 0, &r), NuSPStsSizeErr);
        EXPECT_EQ(NuVectorDotProduct(a, a, -1, &r), NuSPStsSizeErr);
        // No failing call may store a result, not even a zero for an empty length.
        EXPECT_EQ(r, 42.0f);
    }
}

} // namespace
