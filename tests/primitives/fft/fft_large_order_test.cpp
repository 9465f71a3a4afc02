// Orders 25 to 27 need buffers of hundreds of megabytes (order 27: a
// 1.1 GB record and 512 MB of data), so these tests are off by default. Run
// them with
//   primitives_tests --gtest_also_run_disabled_tests --gtest_filter='*FFTLargeOrders*'

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/primitives/fft/fft_test_support.h"

namespace {

// X[k] of the real samples by a direct sum in double precision.
void DirectBin(const std::vector<float>& x, size_t k, double& re, double& im)
{
    const size_t N = x.size();
    const double w = -2.0 * 3.14159265358979323846 / double(N);
    re = im = 0;
    for (size_t n = 0; n < N; ++n) {
        const double a = w * double((k * n) % N);
        re += double(x[n]) * std::cos(a);
        im += double(x[n]) * std::sin(a);
    }
}

TEST(DISABLED_FFTLargeOrders, RoundTripAndBinsAtEveryLevel)
{
    for (int32_t order = 25; order <= 27; ++order) {
        const std::vector<float> x = NuFFTTestSignal(order, 41);
        const size_t N = x.size();
        const size_t bins[] = {0, 1, 12345, N / 4 + 3, N / 2 - 1, N / 2};
        std::vector<double> wantRe, wantIm;
        for (size_t k : bins) {
            double re, im;
            DirectBin(x, k, re, im);
            wantRe.push_back(re);
            wantIm.push_back(im);
        }
        for (int32_t level = 0; level < NuSPLevelCount; ++level) {
            if (!NuFFTTestLevelRunnable(level))
                continue;
            NuSPScopedLevel scoped(level);
            SCOPED_TRACE("level " + std::to_string(level) + ", order " + std::to_string(order));
            NuFFTTestSpec spec(order, NuFFTNormInverse);
            if (spec.status() == NuSPStsUnsupportedCPU)
                continue;
            ASSERT_EQ(spec.status(), NuSPStsOk);
            std::vector<uint8_t> work(size_t(spec.BufferSize()) + 1);
            std::vector<float> data = x;
            ASSERT_EQ(NuFFTForwardReal(data.data(), spec.get(), work.data()), NuSPStsOk);
            // The spectrum's scale is about sqrt(N) per bin.
            const double tolerance = 1e-5 * std::sqrt(double(N));
            for (size_t i = 0; i < std::size(bins); ++i) {
                const size_t k = bins[i];
                const double re = k == 0 ? data[0] : k == N / 2 ? data[1] : data[2 * k];
                const double im = k == 0 || k == N / 2 ? 0.0 : data[2 * k + 1];
                EXPECT_NEAR(re, wantRe[i], tolerance) << "bin " << k;
                EXPECT_NEAR(im, wantIm[i], tolerance) << "bin " << k;
            }
            ASSERT_EQ(NuFFTInverseReal(data.data(), spec.get(), nullptr), NuSPStsOk);
            EXPECT_LT(NuFFTRelativeRms(data.data(), x), 1e-6);
        }
    }
}

} // namespace
