/*
 * Tests the Gaussian smoothing kernel and the vector gain helpers against values computed in plain
 * loops. A kernel needs its radius set first, which builds the normalised taps that Apply then
 * uses, either directly or through an FFT. Both routes are compared with the same reference sum.
 */
#include "audio/smoothing_kernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "equalizer/analyser/vector_scale.h"
#include "tests/equalizer/analyser/analyser_test_support.h"

TEST(SmoothingKernel, RadiusFromSmoothness) {
    EXPECT_EQ(NuSmoothingKernel::RadiusForSmoothness(0.01), 10);
    EXPECT_EQ(NuSmoothingKernel::RadiusForSmoothness(0.001), 1);
    EXPECT_EQ(NuSmoothingKernel::RadiusForSmoothness(0.2), 205);
    // 5.0 * 1024 would be 5120; the radius is limited to the range 1 to 1024.
    EXPECT_EQ(NuSmoothingKernel::RadiusForSmoothness(5.0), 1024);
    EXPECT_EQ(NuSmoothingKernel::RadiusForSmoothness(0.0), 1);
    NuSmoothingKernel kernel;
    kernel.SetRadius(NuSmoothingKernel::RadiusForSmoothness(0.01));
    EXPECT_EQ(kernel.GetRadius(), 10);
    EXPECT_EQ(kernel.GetTaps().GetSize(), 21);
}

TEST(SmoothingKernel, TapsAreNormalisedGaussians) {
    NuSmoothingKernel kernel;
    // A fractional radius rounds up to 3 for the tap count, but the curve keeps 2.5 as its width.
    kernel.SetRadius(2.5);
    ASSERT_EQ(kernel.GetRadius(), 3);
    const NuSampleArray& taps = kernel.GetTaps();
    ASSERT_EQ(taps.GetSize(), 7);
    double sum = 1.0;
    // The tap sum is taken before normalising: 1 + 2 * (0.5273 + 0.0773 + 0.0032), about 2.2155,
    // so the centre tap is about 0.4514.
    for (int k = 1; k <= 3; ++k)
        sum += 2.0 * static_cast<float>(std::exp(-(2.0 * k / 2.5) * (2.0 * k / 2.5)));
    EXPECT_NEAR(kernel.GetTapSum(), sum, 1e-6);
    EXPECT_FLOAT_EQ(taps[3], static_cast<float>(1.0 / sum));
    EXPECT_FLOAT_EQ(taps[1], taps[5]);
    EXPECT_FLOAT_EQ(taps[1], static_cast<float>(static_cast<float>(std::exp(-(4.0 / 2.5) * (4.0 / 2.5))) / sum));
}

// Both routes smooth the same: edges extended with the end values.
TEST(SmoothingKernel, DirectAndFFTRoutesAgree) {
    const std::vector<float> x = nu_analyser_test::Noise(1024, 3);
    for (double r : {3.0, 31.0, 40.0, 205.0}) {
        NuSmoothingKernel kernel;
        kernel.SetRadius(r);
        const int32_t R = kernel.GetRadius();
        const NuSampleArray& taps = kernel.GetTaps();
        std::vector<float> expected(x.size());
        for (int32_t j = 0; j < 1024; ++j) {
            float acc = 0.0f;
            for (int32_t k = 0; k <= 2 * R; ++k) {
                // Indices outside the signal are clamped: at j = 0 with R = 3, taps 0 to 3 all
                // weigh x[0].
                const int32_t i = std::min(std::max(j + k - R, 0), 1023);
                acc += taps[k] * x[static_cast<size_t>(i)];
            }
            expected[static_cast<size_t>(j)] = acc;
        }
        std::vector<float> direct = x;
        // Source and destination are the same array, so the direct route must not read values it
        // has already overwritten.
        kernel.Apply(direct.data(), direct.data(), 1024, false);
        std::vector<float> viaFFT(x.size());
        kernel.Apply(viaFFT.data(), x.data(), 1024, true);
        for (size_t j = 0; j < x.size(); ++j) {
            EXPECT_FLOAT_EQ(direct[j], expected[j]) << r << " " << j;
            // The FFT route gets an absolute tolerance, as its rounding error does not shrink with
            // small results.
            EXPECT_NEAR(viaFFT[j], expected[j], 1e-5f) << r << " " << j;
        }
    }
}

TEST(VectorScale, GainRampAndScaledOperations) {
    std::vector<float> x(10, 2.0f);
    std::vector<float> y(10, 0.0f);
    // The gain starts at 0 and grows by 0.1 a sample, so y[3] is 2 * 0.3 = 0.6.
    NuApplyGainRamp(y.data(), x.data(), 10, 0.0f, 0.1f);
    float g = 0.0f;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FLOAT_EQ(y[static_cast<size_t>(i)], 2.0f * g);
        g += 0.1f;
    }
    NuApplyGainRamp(x.data(), x.data(), 10, 0.5f, 0.0f); // plain scale in place
    EXPECT_FLOAT_EQ(x[9], 1.0f);
    // A step this small cannot move a float gain of 1, so the result must match exactly.
    NuApplyGainRamp(y.data(), x.data(), 10, 1.0f, 1e-21f); // copy
    EXPECT_EQ(y, x);
    // Adds to what is there, 1 + 3 * 1 = 4, whereas the scaled copy below overwrites it with -2 *
    // 1.
    NuVectorAddScaled(y.data(), x.data(), 10, 3.0f);
    EXPECT_FLOAT_EQ(y[4], 4.0f);
    NuVectorScaleCopy(y.data(), x.data(), 10, -2.0f);
    EXPECT_FLOAT_EQ(y[4], -2.0f);
}
