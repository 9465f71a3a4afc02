/*
 * Tests the audio vector kernels from two sides. The SSE and plain functions are called directly
 * and compared with scalar models or with each other, while the general kernels run under the
 * fixture's SSE flag, which decides the path whose result is expected. Sums and element-wise
 * kernels must match bit for bit, which fixes the order of their operations; interpolation only
 * has to agree within rounding. Helper types supply arrays at chosen alignments and channels with
 * readable guard samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "audio/vector_kernels.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

// Storage whose element `offset` lies `offset` floats past a 16-byte boundary.
class Floats {
public:
    // Up to 3 floats are lost in reaching the boundary and up to 3 more go to the offset, so 8
    // spare ones always suffice.
    Floats(int32_t n, int32_t offset) : store_(static_cast<size_t>(n) + 8), n_(n) {
        const uintptr_t address = reinterpret_cast<uintptr_t>(store_.data());
        // An address 4 bytes past a boundary gives (16 - 4) & 15 = 12 bytes, or 3 floats to skip.
        // The outer mask turns the 16 of an aligned address into 0.
        const int32_t skip = static_cast<int32_t>(((16u - (address & 15u)) & 15u) / 4u);
        data_ = store_.data() + skip + offset;
    }
    float* data() { return data_; }
    float& operator[](int32_t i) { return data_[i]; }
    int32_t size() const { return n_; }

private:
    std::vector<float> store_;
    // Points into store_, so it is valid only for the object that set it.
    float* data_;
    int32_t n_;
};

void FillRandom(float* x, int32_t n, uint32_t seed, float low = -4.0f, float high = 4.0f) {
    // The fixed seed makes a failure repeatable with the same build.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(low, high);
    for (int32_t i = 0; i < n; ++i)
        x[i] = value(random);
}

// The kernels' grouping: values before the 16-byte boundary and after the
// last whole vector go into lane 0, the rest round-robin into four lanes.
float LaneModelSum(const float* x, int32_t n, bool absolute) {
    const uintptr_t address = reinterpret_cast<uintptr_t>(x);
    // For 17 values starting one float past a boundary, head is 3, body is 12 and 2 are left over.
    // Lane 0 then sums 3 + 3 + 2 = 8 values and the other lanes 3 each.
    int32_t head = static_cast<int32_t>(((16u - (address & 15u)) & 15u) / 4u);
    // A short array can end before the boundary is reached; without this limit body would be
    // computed from a negative count.
    if (head > n)
        head = n;
    const int32_t body = (n - head) / 4 * 4;
    float lanes[4] = {0, 0, 0, 0};
    for (int32_t i = 0; i < n; ++i) {
        const float v = absolute ? std::fabs(x[i]) : x[i];
        if (i < head || i >= head + body)
            lanes[0] += v;
        else
            lanes[(i - head) % 4] += v;
    }
    // Float addition is not associative, so the pairing of lanes 0 with 2 and 1 with 3 is part of
    // the expected result. Adding them in another order can change the last bit.
    return (lanes[0] + lanes[2]) + (lanes[1] + lanes[3]);
}

float InOrderSum(const float* x, int32_t n, bool absolute) {
    float s = 0.0f;
    for (int32_t i = 0; i < n; ++i)
        s += absolute ? std::fabs(x[i]) : x[i];
    return s;
}

// Comparing bit patterns is stricter than comparing floats: 0 and -0 count as different, and a NaN
// equals itself when its bits agree. The copy avoids reading a float through an integer pointer.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

class VectorKernelsTest : public NuSSEFlagTest {};

}  // namespace

// Calls the SSE functions directly, so it needs no flag and runs once instead of once per
// parameter.
TEST(VectorKernelsModelTest, ReductionsKeepTheLaneGroupingBitForBit) {
    for (int32_t offset = 0; offset < 4; ++offset) {
        for (int32_t n : {0, 1, 2, 3, 4, 5, 7, 15, 16, 17, 19, 20, 31, 32, 33, 63, 100, 1027}) {
            Floats x(n, offset);
            // The offset is below 4, so n * 4 + offset gives every pair of length and offset its
            // own seed.
            FillRandom(x.data(), n, 100u + static_cast<uint32_t>(n * 4 + offset));
            // Neither start value can be mistaken for a result at n = 0, where the functions must
            // still write a sum of 0.
            float sum = -1.0f, sumAbs = -1.0f;
            NuSSESum(x.data(), n, &sum);
            NuSSESumAbs(x.data(), n, &sumAbs);
            EXPECT_EQ(Bits(sum), Bits(LaneModelSum(x.data(), n, false))) << n << " at " << offset;
            EXPECT_EQ(Bits(sumAbs), Bits(LaneModelSum(x.data(), n, true))) << n << " at " << offset;
        }
    }
}

TEST_P(VectorKernelsTest, SumOfOneToFiveIsFifteenAtAnyAlignment) {
    for (int32_t offset = 0; offset < 4; ++offset) {
        Floats x(5, offset);
        for (int32_t i = 0; i < 5; ++i)
            x[i] = static_cast<float>(i + 1);
        // Small whole numbers add without rounding, so every grouping gives exactly 15 and the
        // same check holds on both paths.
        EXPECT_EQ(NuKernelSum(x.data(), 5), 15.0f);
        EXPECT_EQ(NuKernelSumAbs(x.data(), 5), 15.0f);
        float result = 0.0f;
        NuSSESum(x.data(), 5, &result);
        EXPECT_EQ(result, 15.0f);
    }
}

TEST_P(VectorKernelsTest, SumsAgreeWithAnInOrderSumWithinRounding) {
    for (int32_t n : {3, 64, 1000, 4096}) {
        // Starting one float past a boundary puts 3 values into the head, so the lane order really
        // differs from the plain order.
        Floats x(n, 1);
        FillRandom(x.data(), n, 7u + static_cast<uint32_t>(n));
        const double exact = [&] {
            double s = 0.0;
            for (int32_t i = 0; i < n; ++i)
                s += x[i];
            return s;
        }();
        const float sum = NuKernelSum(x.data(), n);
        // The bound grows with the count and with the largest magnitude, 4: for 1000 values it is
        // 0.004.
        EXPECT_NEAR(sum, exact, 1e-6 * n * 4.0);
        if (!GetParam()) {
            // The plain loop is an in-order sum.
            EXPECT_EQ(Bits(sum), Bits(InOrderSum(x.data(), n, false)));
            EXPECT_EQ(Bits(NuKernelSumAbs(x.data(), n)), Bits(InOrderSum(x.data(), n, true)));
        } else {
            EXPECT_EQ(Bits(sum), Bits(LaneModelSum(x.data(), n, false)));
        }
    }
    // A null pointer is allowed when the count is 0, and the result is then 0.
    EXPECT_EQ(NuKernelSum(nullptr, 0), 0.0f);
    EXPECT_EQ(NuKernelSumAbs(nullptr, 0), 0.0f);
}

TEST_P(VectorKernelsTest, MaxAbsFindsTheLargestMagnitudeWherever) {
    for (int32_t offset = 0; offset < 4; ++offset) {
        for (int32_t n : {1, 3, 4, 5, 16, 21, 37, 200}) {
            Floats x(n, offset);
            FillRandom(x.data(), n, 55u + static_cast<uint32_t>(n));
            // Longer arrays are sampled in steps of 7, which still move the peak through the
            // lanes, in the order 0, 3, 2, 1.
            for (int32_t at = 0; at < n; at += (n > 20 ? 7 : 1)) {
                std::vector<float> saved(x.data(), x.data() + n);
                // The random values stay within -4 to 4, so 9.5 is the only maximum. It is
                // negative at even positions, where a kernel that forgot the sign would miss it.
                x[at] = (at % 2 == 0) ? -9.5f : 9.5f;
                EXPECT_EQ(NuKernelMaxAbs(x.data(), n), 9.5f) << n << " " << at << " " << offset;
                // The direct SSE function is called only when there is at least one whole vector
                // of 4.
                if (n >= 4) {
                    float result = 0.0f;
                    NuSSEMaxAbs(x.data(), n, &result);
                    EXPECT_EQ(result, 9.5f);
                }
                // Puts the old value back, so that the next position is again the only peak.
                std::memcpy(x.data(), saved.data(), sizeof(float) * n);
            }
        }
    }
    EXPECT_EQ(NuKernelMaxAbs(nullptr, 0), 0.0f);
}

TEST_P(VectorKernelsTest, ClampMapsAroundTheLimits) {
    float x[3] = {-0.5f, 0.5f, 1.5f};
    NuKernelClamp(x, 3, 0.0f, 1.0f);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(x[1], 0.5f);
    EXPECT_EQ(x[2], 1.0f);
    // A NaN sample is taken to the low limit on both paths.
    float y[6] = {std::numeric_limits<float>::quiet_NaN(), 2.0f, -2.0f, 0.25f,
                  std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    // SSE minimum and maximum return their second operand when either one is NaN. A kernel built
    // on them therefore depends on operand order to turn NaN into the low limit.
    NuKernelClamp(y, 6, -1.0f, 1.0f);
    const float expected[6] = {-1.0f, 1.0f, -1.0f, 0.25f, 1.0f, -1.0f};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(y[i], expected[i]) << i;
}

TEST_P(VectorKernelsTest, ElementWiseKernelsEqualTheScalarFormulaBitForBit) {
    // 75 is 18 whole vectors and 3 single values, so both the vector loop and the remainder are
    // exercised.
    const int32_t n = 75;
    for (int32_t written = 0; written < 4; ++written) {
        for (int32_t read = 0; read < 4; read += 3) {
            // The inputs never share an alignment: read 0 puts a and b at offsets 0 and 1, read 3
            // puts them at 3 and 0.
            Floats a(n, read), b(n, (read + 1) % 4), y(n, written), reference(n, 0);
            FillRandom(a.data(), n, 1u);
            FillRandom(b.data(), n, 2u);
            // The lambda sees the current contents of y and reference, so both must be filled
            // before each call. A failed assertion leaves only the lambda, and the test goes on to
            // the next kernel.
            auto check = [&](const char* what) {
                for (int32_t i = 0; i < n; ++i)
                    ASSERT_EQ(Bits(y[i]), Bits(reference[i])) << what << " " << i << " " << written << read;
            };
            NuKernelMultiplyConstTo(y.data(), a.data(), n, 0.3f);
            for (int32_t i = 0; i < n; ++i)
                reference[i] = a[i] * 0.3f;
            check("const to");

            FillRandom(y.data(), n, 3u);
            // The kernel adds onto y, so the reference has to be computed before y is overwritten.
            // Bit equality also needs the product and the sum to be rounded separately; a fused
            // multiply-add could differ in the last bit.
            for (int32_t i = 0; i < n; ++i)
                reference[i] = y[i] + a[i] * -1.7f;
            NuKernelMultiplyAddConst(y.data(), a.data(), n, -1.7f);
            check("add const");

            NuKernelMultiply(y.data(), a.data(), b.data(), n);
            for (int32_t i = 0; i < n; ++i)
                reference[i] = a[i] * b[i];
            check("multiply");

            NuKernelMix2(y.data(), a.data(), 0.6f, b.data(), -0.45f, n);
            for (int32_t i = 0; i < n; ++i)
                reference[i] = a[i] * 0.6f + b[i] * -0.45f;
            check("mix");

            // This kernel scales in place, so y starts as a copy and a stays available for the
            // reference.
            std::memcpy(y.data(), a.data(), sizeof(float) * n);
            NuMultiplyVector(y.data(), n, 1.3f);
            for (int32_t i = 0; i < n; ++i)
                reference[i] = a[i] * 1.3f;
            check("scale");

            std::memcpy(y.data(), a.data(), sizeof(float) * n);
            NuKernelClamp(y.data(), n, -1.0f, 2.0f);
            for (int32_t i = 0; i < n; ++i)
                reference[i] = a[i] < -1.0f ? -1.0f : (a[i] > 2.0f ? 2.0f : a[i]);
            check("clamp");
        }
    }
}

TEST_P(VectorKernelsTest, ACountOfZeroLeavesEveryOutputUntouched) {
    float y[4] = {1, 2, 3, 4};
    const float a[4] = {5, 6, 7, 8};
    // The arguments are chosen to do visible damage: limits of 0 and 0, or a factor of 0, would
    // wipe out the first element if it were touched.
    NuKernelClamp(y, 0, 0.0f, 0.0f);
    NuKernelMultiplyConstTo(y, a, 0, 0.0f);
    NuKernelMultiplyAddConst(y, a, 0, 1.0f);
    NuKernelMultiply(y, a, a, 0);
    NuKernelMix2(y, a, 1.0f, a, 1.0f, 0);
    NuMultiplyVector(y, 0, 0.0f);
    NuEncodeMidSide(y, y + 2, a, a, 0);
    NuDecodeMidSide(y, y + 2, a, a, 0);
    NuKernelInterpolateCubic(0.0, 1.0, 0, a, y, 1);
    // The count is in values, not stereo frames. One value is not a whole frame, so nothing may be
    // written.
    NuDeinterleaveStereo(y, y + 2, a, 1);
    EXPECT_EQ(y[0], 1.0f);
    EXPECT_EQ(y[1], 2.0f);
    EXPECT_EQ(y[2], 3.0f);
    EXPECT_EQ(y[3], 4.0f);
}

TEST_P(VectorKernelsTest, MidSideCodingRoundTripsSeparateAndInPlace) {
    const int32_t n = 37;
    std::vector<float> a(n), b(n), mid(n), side(n), a2(n), b2(n);
    FillRandom(a.data(), n, 11u);
    FillRandom(b.data(), n, 12u);
    NuEncodeMidSide(mid.data(), side.data(), a.data(), b.data(), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(mid[i], (a[i] + b[i]) * 0.5f);
        EXPECT_EQ(side[i], (a[i] - b[i]) * 0.5f);
    }
    NuDecodeMidSide(a2.data(), b2.data(), mid.data(), side.data(), n);
    for (int32_t i = 0; i < n; ++i) {
        // Halving and adding again can each round, so the trip back is near but not exact.
        EXPECT_NEAR(a2[i], a[i], 1e-6f);
        EXPECT_NEAR(b2[i], b[i], 1e-6f);
    }
    // In place: the channels become mid and side and back again.
    std::vector<float> x = a, y = b;
    // Both inputs of a position must be read before either output is written. With a = 3 and b = 1
    // the result is mid 2 and side 1; if a were already replaced by mid, side would come out as
    // 0.5.
    NuEncodeMidSide(x.data(), y.data(), x.data(), y.data(), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(x[i], mid[i]);
        EXPECT_EQ(y[i], side[i]);
    }
    NuDecodeMidSide(x.data(), y.data(), x.data(), y.data(), n);
    for (int32_t i = 0; i < n; ++i) {
        EXPECT_EQ(x[i], a2[i]);
        EXPECT_EQ(y[i], b2[i]);
    }
}

TEST_P(VectorKernelsTest, DeinterleavingSplitsEvenAndOddValues) {
    std::vector<float> frames(23);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] = static_cast<float>(i);
    std::vector<float> a(12, -1.0f), b(12, -1.0f);
    // 23 values are 11 whole frames and one value over. That last value, 22, is dropped, and
    // element 11 of both outputs keeps its mark.
    NuDeinterleaveStereo(a.data(), b.data(), frames.data(), 23);
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(a[i], 2.0f * i);
        EXPECT_EQ(b[i], 2.0f * i + 1);
    }
    EXPECT_EQ(a[11], -1.0f);
    EXPECT_EQ(b[11], -1.0f);
}

namespace {

// A channel with one guard sample on each side, as the audio data keeps it.
struct GuardedChannel {
    // The guards make data()[-1] and data()[frames] readable, which a four-point kernel needs at
    // both ends. They start as 0.
    explicit GuardedChannel(int32_t frames) : store(static_cast<size_t>(frames) + 2, 0.0f), frames(frames) {}
    float* data() { return store.data() + 1; }
    std::vector<float> store;
    int32_t frames;
};

struct GuardedChannel16 {
    explicit GuardedChannel16(int32_t frames) : store(static_cast<size_t>(frames) + 2, 0), frames(frames) {}
    int16_t* data() { return store.data() + 1; }
    std::vector<int16_t> store;
    int32_t frames;
};

}  // namespace

TEST_P(VectorKernelsTest, CubicInterpolationReadsSamplesAndMidpoints) {
    GuardedChannel channel(64);
    FillRandom(channel.data(), 64, 21u, -1.0f, 1.0f);
    // The limit is the highest index k the kernel may use. It reads k - 1 to k + 2, so with 64
    // frames a limit of 62 reaches index 64, the rear guard.
    const int32_t limit = 62;
    std::vector<float> y(128);
    // Integer positions give the samples themselves.
    NuKernelInterpolateCubic(0.0, 1.0, 63, channel.data(), y.data(), limit);
    for (int32_t i = 0; i < 63; ++i)
        EXPECT_NEAR(y[i], channel.data()[i], 1e-6f) << i;
    // Half steps: the odd outputs are Catmull-Rom midpoints.
    NuKernelInterpolateCubic(0.0, 0.5, 126, channel.data(), y.data(), limit);
    const float* x = channel.data();
    for (int32_t k = 0; k < 62; ++k) {
        // At k = 0 the first of the four points is the front guard.
        const double a = x[k - 1], b = x[k], c = x[k + 1], d = x[k + 2];
        // These are the cubic's weights at t = 0.5. Neighbours of 1 with outer points of 0 give 18
        // / 16 = 1.125, so the curve may overshoot its samples.
        const double middle = (-a + 9.0 * b + 9.0 * c - d) / 16.0;
        EXPECT_NEAR(y[2 * k], b, 1e-6);
        EXPECT_NEAR(y[2 * k + 1], middle, 2e-6) << k;
    }
}

TEST(VectorKernelsModelTest, CubicKernelAgreesWithThePlainFormWithinRounding) {
    GuardedChannel channel(500);
    FillRandom(channel.data(), 500, 31u, -1.0f, 1.0f);
    GuardedChannel16 channel16(500);
    std::mt19937 random(5u);
    // The remainder is 0 to 65535, so the subtraction covers the whole 16-bit range, -32768
    // included.
    for (int32_t i = 0; i < 500; ++i)
        channel16.data()[i] = static_cast<int16_t>(static_cast<int32_t>(random() % 65536u) - 32768);
    for (double step : {0.37, 1.0, 1.0884353741496598, 2.5}) {
        // The counts lie below, at and above one vector of 4. The farthest position is 0.25 + 149
        // * 2.5 = 372.75, so the limit of 498 plays no part here.
        for (int32_t n : {1, 3, 4, 7, 150}) {
            std::vector<float> plain(n), kernel(n), plain16(n), kernel16(n);
            NuPlainInterpolateCubic(0.25, step, n, channel.data(), plain.data(), 498);
            NuSSEInterpolateCubic(0.25, step, n, channel.data(), kernel.data(), 498);
            NuPlainInterpolateCubic16(0.25, step, n, channel16.data(), plain16.data(), 498);
            NuSSEInterpolateCubic16(0.25, step, n, channel16.data(), kernel16.data(), 498);
            for (int32_t i = 0; i < n; ++i) {
                EXPECT_NEAR(kernel[i], plain[i], 4e-6f) << step << " " << i;
                // 1/32768 against 1/32767: 0.003 % apart, plus rounding.
                EXPECT_NEAR(kernel16[i], plain16[i] * (32767.0f / 32768.0f), 4e-6f) << step << " " << i;
            }
        }
    }
}

TEST_P(VectorKernelsTest, SixteenBitInterpolationScalesAsItsPathSays) {
    GuardedChannel16 channel(4);
    int16_t* x = channel.data();
    x[0] = 0;
    x[1] = 1000;
    x[2] = 1000;
    x[3] = 0;
    float y[2] = {0, 0};
    // a = guard 0, b = 0, c = 1000, d = 1000 at position 0.5.
    NuKernelInterpolateCubic16(0.5, 1.0, 1, x, y, 2);
    // The midpoint is (9 * 1000 - 1000) / 16 = 500. The scales 1/32768 and 1/32767 differ by far
    // more than the few float steps this comparison allows, so the wrong path would fail.
    const float expected = GetParam() ? 500.0f * 3.0517578125e-5f : 500.0f * 3.0518509e-05f;
    EXPECT_FLOAT_EQ(y[0], expected);
    NuKernelInterpolateCubic16(1.0, 1.0, 2, x, y, 2);
    EXPECT_FLOAT_EQ(y[0], GetParam() ? 1000.0f * 3.0517578125e-5f : 1000.0f * 3.0518509e-05f);
}

TEST_P(VectorKernelsTest, InterpolationPositionsAreLimitedOnBothSides) {
    GuardedChannel channel(8);
    for (int32_t i = 0; i < 8; ++i)
        channel.data()[i] = static_cast<float>(i + 1);
    std::vector<float> y(6, -100.0f);
    // Far beyond the end the index stays at the limit; NaN and infinite
    // positions and far-negative ones read inside the guards.
    const double positions[] = {1e12, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                -1e12, -std::numeric_limits<double>::infinity(), -0.5};
    // Converting a NaN or an oversized double to an integer is undefined in C++, so a position has
    // to be limited before it becomes an index.
    for (double p : positions)
        NuKernelInterpolateCubic(p, 0.0, 1, channel.data(), y.data(), 6);
    // The last read lies between samples 0 and 1 (-0.5 truncates to 0).
    EXPECT_TRUE(std::isfinite(y[0]));
    // Position 7 exceeds the limit, so the index stays at 6 and the fraction takes up the rest, 7
    // - 6 = 1.
    NuKernelInterpolateCubic(7.0, 1.0, 1, channel.data(), y.data(), 6);
    EXPECT_FLOAT_EQ(y[0], 8.0f);  // k = 6, t = 1 reads sample 7
}


TEST_P(VectorKernelsTest, NonFiniteSamplesDoNotStopTheReductions) {
    std::vector<float> x(40, 1.0f);
    x[17] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(NuKernelSum(x.data(), 40)));
    EXPECT_TRUE(std::isnan(NuKernelSumAbs(x.data(), 40)));
    (void)NuKernelMaxAbs(x.data(), 40);  // any value, but it returns
    // Replaces the NaN, which would otherwise hide the infinity in the sum. The expected results
    // are positive because both kernels take magnitudes.
    x[17] = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(NuKernelMaxAbs(x.data(), 40), std::numeric_limits<float>::infinity());
    EXPECT_EQ(NuKernelSumAbs(x.data(), 40), std::numeric_limits<float>::infinity());
}

NU_INSTANTIATE_SSE_FLAG_TEST(VectorKernelsTest);
