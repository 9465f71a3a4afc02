/*
 * Checks the kernels that limit a vector against a single level, either raising what lies below it
 * or clipping what lies above it. For float, double and int16 the clipAbove argument picks the
 * direction, while int32 has a separate function for each. Scalar rules give the expected elements
 * over pools of ordinary values, extremes and raw bit patterns. Later tests fix exact results for
 * NaN and signed zero, and confirm that in-place int32 kernels leave unchanged memory unwritten.
 */
#include "primitives/vector/threshold_single.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/primitives/dispatch/sp_test_support.h"
#include "tests/primitives/vector/periphery_test_support.h"

using namespace nu_periphery_test;

namespace {

constexpr float kInfF = std::numeric_limits<float>::infinity();
constexpr double kInfD = std::numeric_limits<double>::infinity();

// Copies the bits rather than converting the number, which gives access to NaN payloads and
// signalling NaNs that no ordinary literal expresses. FloatBits(1) is the smallest positive
// denormal, not 1.0f.
float FloatBits(uint32_t b)
{
    float f;
    std::memcpy(&f, &b, 4);
    return f;
}

double DoubleBits(uint64_t b)
{
    double d;
    std::memcpy(&d, &b, 8);
    return d;
}

std::vector<float> FloatPool()
{
    // The neighbours of 1 and the value just under 100 sit as close to a round number as the
    // format allows or nearly so, to catch a comparison that is off by a rounding step.
    return {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, -2.5f, 1e-10f, -1e-10f, kInfF, -kInfF,
            FloatBits(0x7FC00000u), FloatBits(0xFFC00123u), FloatBits(0x7FA00001u), // quiet, negative, signalling
            FloatBits(0x00000001u), FloatBits(0x80000001u), 3.4e38f, -3.4e38f, 100.0f, 99.99999f,
            std::nextafter(1.0f, 2.0f), std::nextafter(1.0f, 0.0f)};
}

std::vector<float> FloatLevels()
{
    return {0.0f, -0.0f, 1.0f, -1.0f, 1e-10f, kInfF, -kInfF, FloatBits(0x7FC00000u), FloatBits(0x00000001u)};
}

std::vector<double> DoublePool()
{
    return {0.0, -0.0, 1.0, -1.0, 0.5, -2.5, 1e-300, -1e-300, kInfD, -kInfD, DoubleBits(0x7FF8000000000000ull),
            DoubleBits(0xFFF8000000000123ull), DoubleBits(0x7FF4000000000001ull), DoubleBits(1), DoubleBits(0x8000000000000001ull),
            1.7e308, -1.7e308, 100.0, std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0)};
}

std::vector<double> DoubleLevels()
{
    return {0.0, -0.0, 1.0, -1.0, kInfD, -kInfD, DoubleBits(0x7FF8000000000000ull), DoubleBits(1)};
}

std::vector<int16_t> Int16Pool()
{
    // The values 99, 100 and 101, with their negatives, put an element just below, on and just
    // above the levels 100 and -100 used later.
    return {0, 1, -1, 2, -2, 100, -100, 99, 101, -99, -101, 32767, -32768, 32766, -32767, 1000, -1000, 7};
}

std::vector<int32_t> Int32Pool()
{
    return {0, 1, -1, 100, -100, 99, 101, -99, -101, 2147483647, -2147483647 - 1, 2147483646, -2147483647,
            65536, -65536, 32768, -32769, 12345678};
}

// The rules with the element first: clipAbove 1 keeps x only when x < L,
// 0 only when x > L; any comparison with a NaN fails.
template <typename T>
T FloatRule(T x, T l, int32_t clipAbove)
{
    // The level is the fallback on ties as well as on NaN: for x = -0 and l = +0, x > l is false
    // and the result is +0. The SSE min and max instructions behave this way with the element as
    // first operand. std::max(x, l) would not do here, since it returns x on a tie or when x is
    // NaN.
    return clipAbove ? (x < l ? x : l) : (x > l ? x : l);
}

TEST(ThresholdSingle, Float32EveryPathAgainstTheElementRule)
{
    NuSPScopedMXCSR csr;
    for (float l : FloatLevels()) {
        for (int32_t above : {0, 1}) {
            EXPECT_TRUE(CheckElementwise<float>(
                FloatPool(), [&](const float* s, float* d, int32_t n) { NuVectorThreshold32f(&l, s, d, n, above); },
                [&](float x) { return FloatRule(x, l, above); }))
                << "level " << l << " clipAbove " << above;
        }
    }
}

TEST(ThresholdSingle, Float64EveryPathAgainstTheElementRule)
{
    NuSPScopedMXCSR csr;
    for (double l : DoubleLevels()) {
        for (int32_t above : {0, 1}) {
            EXPECT_TRUE(CheckElementwise<double>(
                DoublePool(), [&](const double* s, double* d, int32_t n) { NuVectorThreshold64f(&l, s, d, n, above); },
                [&](double x) { return FloatRule(x, l, above); }))
                << "level " << l << " clipAbove " << above;
            // Only the double kernel has an in-place entry point tested here, and it must obey the
            // same rule as the out-of-place one.
            EXPECT_TRUE(CheckElementwise<double>(
                DoublePool(), [&](const double*, double* d, int32_t n) { NuVectorThreshold64fInPlace(&l, d, n, above); },
                [&](double x) { return FloatRule(x, l, above); }, Layout::InPlace))
                << "in place, level " << l << " clipAbove " << above;
        }
    }
}

TEST(ThresholdSingle, Int16EveryPathAgainstTheElementRule)
{
    for (int32_t l : {0, 100, -100, 32767, -32768, 0x12340064 /* low half 100 */}) {
        // The rule compares with the low half of the level, so 0x12340064 must behave exactly like
        // 100.
        const int16_t l16 = static_cast<int16_t>(l);
        for (int32_t above : {0, 1}) {
            EXPECT_TRUE(CheckElementwise<int16_t>(
                Int16Pool(), [&](const int16_t* s, int16_t* d, int32_t n) { NuVectorThreshold16s(l, s, d, n, above); },
                [&](int16_t x) { return above ? std::min(x, l16) : std::max(x, l16); }))
                << "level " << l << " clipAbove " << above;
        }
    }
}

TEST(ThresholdSingle, Int32RaiseAndClipEveryPath)
{
    for (int32_t l : {0, 100, -100, 2147483647, -2147483647 - 1}) {
        // Integers have no NaN or signed zero, so which operand wins a tie cannot be seen in the
        // result.
        auto raise = [&](int32_t x) { return x < l ? l : x; };
        auto clip = [&](int32_t x) { return x > l ? l : x; };
        EXPECT_TRUE(CheckElementwise<int32_t>(
            Int32Pool(), [&](const int32_t* s, int32_t* d, int32_t n) { NuVectorThresholdRaiseBelow32s(s, d, n, l); },
            raise));
        EXPECT_TRUE(CheckElementwise<int32_t>(
            Int32Pool(), [&](const int32_t*, int32_t* d, int32_t n) { NuVectorThresholdRaiseBelow32sInPlace(d, n, l); },
            raise, Layout::InPlace));
        EXPECT_TRUE(CheckElementwise<int32_t>(
            Int32Pool(), [&](const int32_t* s, int32_t* d, int32_t n) { NuVectorThresholdClipAbove32s(s, d, n, l); },
            clip));
        EXPECT_TRUE(CheckElementwise<int32_t>(
            Int32Pool(), [&](const int32_t*, int32_t* d, int32_t n) { NuVectorThresholdClipAbove32sInPlace(d, n, l); },
            clip, Layout::InPlace));
    }
}

TEST(ThresholdSingle, SpecialValuesFollowTheWrittenComparison)
{
    NuSPScopedMXCSR csr;
    const float nan = FloatBits(0x7FC00000u);
    const float in[] = {-0.0f, nan, 0.0f, -3.0f, 2.0f, kInfF};
    float out[6];
    const float zero = 0.0f;
    NuVectorThreshold32f(&zero, in, out, 6, 0);
    // -0 equal to the level takes the level's +0; NaN becomes the level.
    const uint32_t want0[] = {0u, 0u, 0u, 0u, 0x40000000u, 0x7F800000u};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(nu_test::Bits(out[i]), want0[i]) << i;
    NuVectorThreshold32f(&nan, in, out, 6, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(nu_test::Bits(out[i]), 0x7FC00000u) << "a NaN level makes every element that NaN";

    // 64-bit elements 8 bytes off 16-byte alignment, even length: head, pairs, tail.
    alignas(16) double buf[11];
    // Starting one double into an aligned buffer puts one element before the first 16-byte
    // boundary. Ten elements then split into 1 + 4 pairs + 1, with NaNs at indices 0 and 9 landing
    // in the head and the tail.
    double* v = buf + 1;
    for (int i = 0; i < 10; ++i)
        v[i] = i % 3 == 0 ? std::nan("") : i - 5.0;
    const double level = 1.5;
    NuVectorThreshold64f(&level, v, v, 10, 0);
    // Only indices 7 and 8, with values 2 and 3, lie above 1.5; everything else becomes the level.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(v[i], i % 3 == 0 ? 1.5 : std::max(i - 5.0, 1.5)) << i;
}

TEST(ThresholdSingle, IntegerExtremesFillTheVector)
{
    std::vector<int16_t> in = Int16Pool(), out(in.size());
    // Clipping at the lowest int16 leaves no other value possible, and raising to 32767 below does
    // the same at the top.
    NuVectorThreshold16s(-32768, in.data(), out.data(), static_cast<int32_t>(in.size()), 1);
    for (int16_t x : out)
        EXPECT_EQ(x, -32768);
    NuVectorThreshold16s(32767, in.data(), out.data(), static_cast<int32_t>(in.size()), 0);
    for (int16_t x : out)
        EXPECT_EQ(x, 32767);
    std::vector<int32_t> in32 = Int32Pool(), out32(in32.size());
    NuVectorThresholdClipAbove32s(in32.data(), out32.data(), static_cast<int32_t>(in32.size()), -2147483647 - 1);
    for (int32_t x : out32)
        EXPECT_EQ(x, -2147483647 - 1);
}

// The in-place integer kernels leave memory they do not change unwritten:
// run on read-only memory they would fault.
TEST(ThresholdSingle, InPlaceIntegerKernelsDoNotWriteUnchangedData)
{
    // The values rise from 100 to 2653. The smallest equals the raise level of 100, so a tie
    // counts as unchanged.
    std::vector<int32_t> high(70);
    for (size_t i = 0; i < high.size(); ++i)
        high[i] = 100 + static_cast<int32_t>(i) * 37;
    // Raise: the body writes nothing for elements at or above the level; the
    // head and tail write every element, so only aligned multiples of 8 qualify.
    ReadOnlyPages pages(4096);
    for (int32_t n : {8, 16, 64}) {
        // The pages must be writable for the copy and read-only for the kernel call, so protection
        // is lifted and set again for each length.
        pages.Protect(false);
        auto* p = reinterpret_cast<int32_t*>(pages.Data());
        std::memcpy(p, high.data(), sizeof(int32_t) * n);
        pages.Protect(true);
        NuVectorThresholdRaiseBelow32sInPlace(p, n, 100);
        pages.Protect(false);
        EXPECT_EQ(std::memcmp(p, high.data(), sizeof(int32_t) * n), 0);
    }
    // Clip: no element, block or tail step is written at any offset or length.
    RunOnReadOnly<int32_t>(high, [](int32_t* p, int32_t n) { NuVectorThresholdClipAbove32sInPlace(p, n, 1 << 20); });
}

} // namespace
