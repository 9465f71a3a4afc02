/*
 * Checks that vectors of 8, 16 and 32-bit elements come out in reverse order, both into a second
 * buffer and in place. Vectors are filled with Pattern of the index, so element i of the result
 * must be Pattern(n - 1 - i) and no reference copy is needed. The kernels are called directly
 * first; the status-returning operations then run under each forced level, where their argument
 * checks are tested as well.
 */
#include "primitives/vector/reverse.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

// Starts at 0, which the kernels must accept as an empty vector; the operations reject it, so
// their test skips that entry.
std::vector<uint32_t> ReverseLengths()
{
    std::vector<uint32_t> v;
    for (uint32_t n = 0; n <= 70; ++n)
        v.push_back(n);
    // Around the thresholds of the widest paths, and large ones.
    for (uint32_t n : {135u, 136u, 137u, 168u, 169u, 1000u, 4099u})
        v.push_back(n);
    return v;
}

// A value that depends on the index alone. The unsigned product wraps modulo 2^64, is shifted
// right by 17 and then cut to T, so a byte holds bits 17 to 24 of the product.
template <typename T>
T Pattern(size_t i)
{
    return static_cast<T>(0x9E3779B97F4A7C15ull * (i + 1) >> 17);
}

template <typename T, class Kernel>
::testing::AssertionResult CheckOutOfPlace(Kernel kernel)
{
    for (uint32_t n : ReverseLengths()) {
        const size_t bytes = sizeof(T) * n;
        // Offsets advance by single bytes even for wider elements, so many addresses are
        // misaligned for T; that is why values go through StoreE and LoadE instead of plain
        // pointers.
        for (size_t so = 0; so < 32; ++so) {
            for (size_t doff = 0; doff < 32; ++doff) {
                if (n > 200 && so % 4 != 0) // fewer source offsets for the large lengths
                    continue;
                nu_test::GuardedBytes src(bytes, so), dst(bytes, doff);
                for (size_t i = 0; i < n; ++i)
                    StoreE<T>(src.Data() + sizeof(T) * i, Pattern<T>(i));
                kernel(reinterpret_cast<const T*>(src.Data()), reinterpret_cast<T*>(dst.Data()), n);
                // The source guards are checked too, as a kernel mixing up its pointers could
                // write there.
                if (!dst.GuardsIntact() || !src.GuardsIntact())
                    return ::testing::AssertionFailure() << "wrote outside, n " << n << " +" << so << " +" << doff;
                for (size_t i = 0; i < n; ++i)
                    if (LoadE<T>(dst.Data() + sizeof(T) * i) != Pattern<T>(n - 1 - i))
                        return ::testing::AssertionFailure()
                               << "element " << i << " of " << n << " src+" << so << " dst+" << doff;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Reverses each vector twice at the same address: the first run must give the mirrored order and
// the second must bring the input back.
template <typename T, class Kernel>
::testing::AssertionResult CheckInPlace(Kernel kernel)
{
    for (uint32_t n : ReverseLengths()) {
        const size_t bytes = sizeof(T) * n;
        for (size_t off = 0; off < 32; ++off) {
            nu_test::GuardedBytes v(bytes, off);
            for (size_t i = 0; i < n; ++i)
                StoreE<T>(v.Data() + sizeof(T) * i, Pattern<T>(i));
            kernel(reinterpret_cast<T*>(v.Data()), n);
            if (!v.GuardsIntact())
                return ::testing::AssertionFailure() << "wrote outside, n " << n << " +" << off;
            for (size_t i = 0; i < n; ++i)
                if (LoadE<T>(v.Data() + sizeof(T) * i) != Pattern<T>(n - 1 - i))
                    return ::testing::AssertionFailure() << "element " << i << " of " << n << " +" << off;
            kernel(reinterpret_cast<T*>(v.Data()), n);
            for (size_t i = 0; i < n; ++i)
                if (LoadE<T>(v.Data() + sizeof(T) * i) != Pattern<T>(i))
                    return ::testing::AssertionFailure() << "reversing twice, element " << i << " of " << n;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(VectorReverse, KernelsOutOfPlaceAtEveryByteOffset)
{
    EXPECT_TRUE(CheckOutOfPlace<uint8_t>(NuVectorReverse8u));
    EXPECT_TRUE(CheckOutOfPlace<uint16_t>(NuVectorReverse16u));
    EXPECT_TRUE(CheckOutOfPlace<uint32_t>(NuVectorReverse32u));
}

TEST(VectorReverse, KernelsInPlaceAtEveryByteOffset)
{
    EXPECT_TRUE(CheckInPlace<uint8_t>(NuVectorReverse8uInPlace));
    EXPECT_TRUE(CheckInPlace<uint16_t>(NuVectorReverse16uInPlace));
    EXPECT_TRUE(CheckInPlace<uint32_t>(NuVectorReverse32uInPlace));
}

TEST(VectorReverse, SmallCases)
{
    uint32_t one = 7, out = 0;
    NuVectorReverse32u(&one, &out, 1);
    EXPECT_EQ(out, 7u);
    NuVectorReverse32uInPlace(&one, 1);
    EXPECT_EQ(one, 7u);
    // An even and an odd length: with three elements the middle one has to stay where it is.
    uint16_t two[2] = {1, 2}, three[3] = {1, 2, 3};
    NuVectorReverse16uInPlace(two, 2);
    NuVectorReverse16uInPlace(three, 3);
    EXPECT_EQ(two[0], 2);
    EXPECT_EQ(two[1], 1);
    EXPECT_EQ(three[0], 3);
    EXPECT_EQ(three[1], 2);
    EXPECT_EQ(three[2], 1);
}

// The test parameter is the dispatch level to force.
class VectorReverseLevels : public ::testing::TestWithParam<int32_t> {};

TEST_P(VectorReverseLevels, OperationsCheckThenReverse)
{
    NuSPScopedLevel level(GetParam());
    uint32_t a[4] = {1, 2, 3, 4}, b[4] = {9, 9, 9, 9};
    EXPECT_EQ(NuVectorReverse(nullptr, b, 4), NuSPStsNullPtr);
    EXPECT_EQ(NuVectorReverse(a, nullptr, 4), NuSPStsNullPtr);
    EXPECT_EQ(NuVectorReverse(nullptr, b, 0), NuSPStsNullPtr) << "the null test comes first";
    EXPECT_EQ(NuVectorReverse(a, b, 0), NuSPStsSizeErr);
    // A negative length is reported like zero instead of being converted to a huge unsigned count.
    EXPECT_EQ(NuVectorReverse(a, b, -3), NuSPStsSizeErr);
    EXPECT_EQ(NuVectorReverseInPlace(nullptr, 4), NuSPStsNullPtr);
    EXPECT_EQ(NuVectorReverseInPlace(nullptr, -1), NuSPStsNullPtr);
    EXPECT_EQ(NuVectorReverseInPlace(a, 0), NuSPStsSizeErr);
    // One look at each buffer after all the rejected calls is enough, since none of them may have
    // written.
    EXPECT_EQ(a[0], 1u);
    EXPECT_EQ(b[0], 9u) << "nothing written on a failed check";

    for (uint32_t n : ReverseLengths()) {
        if (n == 0)
            continue;
        // Steps of four keep the addresses aligned for uint32_t, because this test reads and
        // writes through typed pointers.
        for (size_t so = 0; so < 32; so += 4) {
            for (size_t doff = 0; doff < 32; doff += 4) {
                nu_test::GuardedBytes src(4 * n, so), dst(4 * n, doff);
                auto* s = reinterpret_cast<uint32_t*>(src.Data());
                auto* d = reinterpret_cast<uint32_t*>(dst.Data());
                for (uint32_t i = 0; i < n; ++i)
                    s[i] = Pattern<uint32_t>(i);
                ASSERT_EQ(NuVectorReverse(s, d, int32_t(n)), NuSPStsOk);
                ASSERT_TRUE(dst.GuardsIntact());
                for (uint32_t i = 0; i < n; ++i)
                    ASSERT_EQ(d[i], Pattern<uint32_t>(n - 1 - i)) << i << " of " << n;
            }
            // In place there is only one offset to vary, so this part runs once per so, outside
            // the destination loop.
            nu_test::GuardedBytes v(4 * n, so);
            auto* p = reinterpret_cast<uint32_t*>(v.Data());
            for (uint32_t i = 0; i < n; ++i)
                p[i] = Pattern<uint32_t>(i);
            ASSERT_EQ(NuVectorReverseInPlace(p, int32_t(n)), NuSPStsOk);
            ASSERT_TRUE(v.GuardsIntact());
            for (uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(p[i], Pattern<uint32_t>(n - 1 - i)) << i << " of " << n;
        }
    }
}

// The levels are listed by hand, so one added later is not tested here until it joins the list.
INSTANTIATE_TEST_SUITE_P(AllLevels, VectorReverseLevels, ::testing::Values(0, 1, 2, 3, 4));

} // namespace
