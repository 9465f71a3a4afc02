/*
 * Checks symmetric clip and magnitude threshold for 32- and 64-bit floats and 16- and 32-bit
 * integers. The sweeps hand CheckElementwise a pool of edge values, a lambda that calls the vector
 * function on source, destination and count, and a lambda giving the expected result for one
 * element. Floating expectations come from shared scalar rules, integer ones are written in place.
 * The last test compares fixed inputs with literal outputs, so a mistake shared by a rule and the
 * function it models can still show.
 */
#include "primitives/vector/clip_symmetric.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();

// F has to be named by the caller, since only B can be deduced. The copy reads sizeof(F) bytes
// from b, so B must be at least as wide.
template <typename F, typename B>
F FromBitsT(B b)
{
    F f;
    std::memcpy(&f, &b, sizeof f);
    return f;
}

// Comparing bits rather than values tells +0 from -0 and lets a NaN equal itself, which == on
// floats does not.
template <typename F>
auto BitsOf(F f)
{
    using B = std::conditional_t<sizeof(F) == 4, uint32_t, uint64_t>;
    B b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

std::vector<float> FloatPool()
{
    // Besides signed zeros, infinities, NaNs and the smallest denormals, the pool holds the
    // neighbours of the level 1: 0.99999994 stays inside the clip, -1.0000001 falls just outside.
    return {0.0f, -0.0f, 0.25f, -0.25f, 0.5f, 1.0f, -1.0f, 2.0f, -3.0f, 3.0f, kInfF, -kInfF,
            FromBitsT<float>(0x7FC00000u), FromBitsT<float>(0xFFC00001u), FromBitsT<float>(0x7F800001u),
            FromBitsT<float>(1u), FromBitsT<float>(0x80000001u), 3.4e38f, -3.4e38f, 0.99999994f, -1.0000001f};
}

std::vector<double> DoublePool()
{
    return {0.0, -0.0, 0.25, -0.25, 1.0, -1.0, 2.0, -3.0, kInfD, -kInfD, FromBitsT<double>(0x7FF8000000000000ull),
            FromBitsT<double>(0xFFF8000000000001ull), FromBitsT<double>(1ull), FromBitsT<double>(0x8000000000000001ull),
            1.7e308, -1.7e308, 0.9999999999999999, -1.0000000000000002};
}

std::vector<int16_t> Int16Pool() { return {0, 1, -1, 50, -50, 99, 100, 101, -99, -100, -101, 32767, -32768, -32767}; }

std::vector<int32_t> Int32Pool()
{
    return {0, 1, -1, 50, -50, 99, 100, 101, -99, -100, -101, 32767, -32768, 2147483647, -2147483647 - 1, -2147483647};
}

// The written steps for the floating kinds.
template <typename F>
F ClipRule(F x, F l)
{
    const F n = F(0) - l;
    // Operand order matters: a NaN x fails the comparison and becomes l, so std::min with its
    // arguments the other way round could give another result.
    const F t = x < l ? x : l;
    // The lower bound is applied last and wins when l is negative: for l = -1, n is 1 and t is at
    // most -1, so every x gives 1.
    return t > n ? t : n;
}

template <typename F>
F AbsRule(F x, F l)
{
    // The mask is the sign bit when l and 0 - l differ only in sign. For l = +0 the subtraction
    // gives +0 again, the mask is empty, and x = -0.25 keeps its sign, loses to l and yields +0.
    const auto s = BitsOf(l) ^ BitsOf(F(0) - l);
    const F a = FromBitsT<F>(BitsOf(x) & ~s);
    // A NaN magnitude fails the comparison and takes l; its sign bit is still put back below, so a
    // negative NaN gives -l.
    const F t = a > l ? a : l;
    return FromBitsT<F>(BitsOf(t) | (BitsOf(x) & s));
}

TEST(ClipSymmetric, FloatsEveryPathAgainstTheWrittenSteps)
{
    NuSPScopedMXCSR csr;
    // The expected levels and those outside their range, which follow the same steps.
    for (float l : {1.0f, 0.5f, 100.0f, 0.0f, -0.0f, -1.0f, kInfF, FromBitsT<float>(0x7FC00000u)}) {
        EXPECT_TRUE(CheckElementwise<float>(
            FloatPool(), [&](const float* s, float* d, int32_t n) { NuVectorClipSymmetric32f(s, d, n, &l); },
            [&](float x) { return ClipRule(x, l); }))
            << "clip " << l;
        EXPECT_TRUE(CheckElementwise<float>(
            FloatPool(), [&](const float* s, float* d, int32_t n) { NuVectorThresholdAbs32f(s, d, n, &l); },
            [&](float x) { return AbsRule(x, l); }))
            << "abs " << l;
    }
    for (double l : {1.0, 0.25, 0.0, -1.0, kInfD}) {
        EXPECT_TRUE(CheckElementwise<double>(
            DoublePool(), [&](const double* s, double* d, int32_t n) { NuVectorClipSymmetric64f(s, d, n, &l); },
            [&](double x) { return ClipRule(x, l); }));
        EXPECT_TRUE(CheckElementwise<double>(
            DoublePool(), [&](const double* s, double* d, int32_t n) { NuVectorThresholdAbs64f(s, d, n, &l); },
            [&](double x) { return AbsRule(x, l); }));
    }
}

TEST(ClipSymmetric, IntegersEveryPath)
{
    for (int32_t l : {100, 0, 1, 32767, -32768, 0x70064 /* low half 100 */}) {
        const int16_t l16 = static_cast<int16_t>(l);
        // Negating in unsigned arithmetic wraps without overflow: -32768 maps to itself, so both
        // bounds coincide and every x clips to -32768. Only the low 16 bits of the level count,
        // hence 0x70064 acts as 100.
        const int16_t n16 = static_cast<int16_t>(static_cast<uint16_t>(0u - static_cast<uint16_t>(l16)));
        EXPECT_TRUE(CheckElementwise<int16_t>(
            Int16Pool(), [&](const int16_t* s, int16_t* d, int32_t n) { NuVectorClipSymmetric16s(s, d, n, l); },
            [&](int16_t x) { return std::max<int16_t>(std::min(x, l16), n16); }))
            << "clip " << l;
    }
    // Magnitude threshold 16s in its range: the 32s rule.
    for (int32_t l : {1, 100, 32767}) {
        EXPECT_TRUE(CheckElementwise<int16_t>(
            Int16Pool(), [&](const int16_t* s, int16_t* d, int32_t n) { NuVectorThresholdAbs16s(s, d, n, l); },
            [&](int16_t x) { return int16_t(x >= 0 ? std::max<int>(x, l) : std::min<int>(x, -l)); }))
            << "abs " << l;
    }
    for (int32_t l : {100, 0, 1, 2147483647, -2147483647 - 1, -5}) {
        const int32_t neg = static_cast<int32_t>(0u - static_cast<uint32_t>(l));
        EXPECT_TRUE(CheckElementwise<int32_t>(
            Int32Pool(), [&](const int32_t* s, int32_t* d, int32_t n) { NuVectorClipSymmetric32s(s, d, n, l); },
            [&](int32_t x) { return std::max(std::min(x, l), neg); }));
        // Zero takes the positive branch. At l = -5 neg is 5 and every x passes unchanged; at the
        // minimum neg wraps to the minimum, so every negative x becomes it.
        EXPECT_TRUE(CheckElementwise<int32_t>(
            Int32Pool(), [&](const int32_t* s, int32_t* d, int32_t n) { NuVectorThresholdAbs32s(s, d, n, l); },
            [&](int32_t x) { return x >= 0 ? std::max(x, l) : std::min(x, neg); }));
    }
}

TEST(ClipSymmetric, ExamplesOfTheFamily)
{
    NuSPScopedMXCSR csr;
    const float nan = FromBitsT<float>(0x7FC00000u);
    {
        const float in[] = {0.5f, 2.0f, -3.0f, nan, -kInfF, kInfF};
        const float want[] = {0.5f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f};
        float out[6];
        const float l = 1.0f;
        NuVectorClipSymmetric32f(in, out, 6, &l);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(BitsOf(out[i]), BitsOf(want[i])) << i;
        const float zero = 0.0f;
        NuVectorClipSymmetric32f(in, out, 6, &zero);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(BitsOf(out[i]), 0u) << "a clip level of 0 gives +0, NaN included";
    }
    {
        const float in[] = {0.25f, -0.25f, 0.0f, -0.0f, 3.0f, -3.0f, kInfF, nan};
        // The sign comes from the sign bit, so -0 goes to -1 while +0 goes to 1.
        const float want[] = {1.0f, -1.0f, 1.0f, -1.0f, 3.0f, -3.0f, kInfF, 1.0f};
        float out[8];
        const float l = 1.0f;
        NuVectorThresholdAbs32f(in, out, 8, &l);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(BitsOf(out[i]), BitsOf(want[i])) << i;
    }
    {
        const std::vector<int16_t> in = {1, -32768, 32767, -5};
        std::vector<int16_t> out(4);
        NuVectorClipSymmetric16s(in.data(), out.data(), 4, 32767);
        // The lower bound is -32767, not the type's minimum, so -32768 moves up by one.
        EXPECT_EQ(out, (std::vector<int16_t>{1, -32767, 32767, -5}));
    }
    {
        const std::vector<int16_t> in = {0, 50, -1, -50, 100, -100, 32767, -32768};
        const std::vector<int16_t> want = {100, 100, -100, -100, 100, -100, 32767, -32768};
        std::vector<int16_t> out(in.size());
        NuVectorThresholdAbs16s(in.data(), out.data(), int32_t(in.size()), 100);
        EXPECT_EQ(out, want);
        std::vector<int32_t> in32(in.begin(), in.end()), out32(in.size());
        in32.push_back(-2147483647 - 1);
        // The output must grow along with the input, which now has one element more than the
        // 16-bit case.
        out32.resize(in32.size());
        NuVectorThresholdAbs32s(in32.data(), out32.data(), int32_t(in32.size()), 100);
        std::vector<int32_t> want32(want.begin(), want.end());
        want32.push_back(-2147483647 - 1);
        EXPECT_EQ(out32, want32);
    }
}

} // namespace
