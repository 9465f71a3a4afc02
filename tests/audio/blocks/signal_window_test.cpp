/*
 * Compares generated windows with the same shapes computed in double precision, then fixes the
 * behaviour at the edges: tiny, zero and negative lengths, unknown types and low Kaiser
 * attenuation. One window object carries type, length, attenuation, samples and both sums, and
 * several tests reuse it to show that a new call replaces the earlier result. The suite takes its
 * parameter from the shared SSE flag fixture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "audio/signal_window.h"
#include "core/exception.h"
#include "tests/support/sse_flag_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class SignalWindowTest : public NuSSEFlagTest {};

double ModelI0(double x) {
    // The series to convergence.
    double term = 1.0, sum = 1.0;
    // The term holds (x/2)^k / k! and is squared as it is added. Terms shrink once k passes x/2,
    // about 9 for the largest argument used here, so 199 steps are more than enough.
    for (int k = 1; k < 200; ++k) {
        term *= (x / 2.0) / k;
        sum += term * term;
    }
    return sum;
}

// The nine shapes in double precision.
double Model(int32_t type, int32_t i, int32_t n, double attenuation = 170.0) {
    const double last = n - 1;
    switch (type) {
        case 0:
            return 1.0;
        case 1:
            return 0.53836 - 0.46164 * std::cos(2 * kPi * i / last);
        case 2:
            return n < 3 ? 1.0 : 0.5 * (1 - std::cos(2 * kPi * i / last));
        case 3:
            return n < 3 ? 1.0 : 0.42 - 0.5 * std::cos(2 * kPi * i / last) + 0.08 * std::cos(4 * kPi * i / last);
        case 4:
            return std::sin(kPi * i / last);
        case 5: {
            // x runs from -1 to 1 and is not multiplied by pi, so the ends are sin(1), about 0.84,
            // rather than 0. An odd length hits x = 0 in the middle, where the quotient would be
            // 0/0.
            const double x = 2.0 * i / last - 1.0;
            return std::fabs(x) < 1e-50 ? 1.0 : std::sin(x) / x;
        }
        case 6:
            return n < 3 ? 1.0 : 1.0 - std::fabs(2.0 * i / last - 1.0);
        case 7: {
            const double c = last / 2;
            // The deviation is 0.4 of the half width, so the ends lie at x = -2.5 and 2.5, where
            // the value is about 0.044.
            const double x = (i - c) / (0.4 * c);
            return std::exp(-0.5 * x * x);
        }
        case 8: {
            // An attenuation of 170 gives 161.3 * 0.1102 = 17.77526. Below 20 beta is 0, and the
            // ratio of the two equal Bessel values is 1 everywhere.
            const double beta = attenuation >= 20.0 ? (attenuation - 8.7) * 0.1102 : 0.0;
            // Unlike the other shapes this one is centred at n/2, not (n - 1)/2. At i = 0 the root
            // is exactly 0, which leaves 1 / I0(beta).
            const double d = i - n / 2.0;
            return ModelI0(beta * std::sqrt(1.0 - 4.0 * d * d / (double(n) * n))) / ModelI0(beta);
        }
    }
    return 0.0;
}

}  // namespace

TEST_P(SignalWindowTest, EveryShapeMatchesADoublePrecisionModel) {
    for (int32_t type = 0; type < kNuSignalWindowTypeCount; ++type) {
        for (int32_t n : {3, 4, 5, 64, 513, 1024, 2049}) {
            NuSignalWindow window;
            NuCreateSignalWindow(window, n, type, false);
            ASSERT_EQ(window.type, type);
            ASSERT_EQ(window.length, n);
            ASSERT_EQ(window.samples.GetSize(), n);
            double sum = 0.0, squares = 0.0;
            // The primitive windows (Hann, Blackman, Bartlett) come from float
            // recurrences; the others are rounded once from double.
            const double tolerance = (type == 2 || type == 3 || type == 6) ? 2e-6 : 1.2e-7;
            for (int32_t i = 0; i < n; ++i) {
                const double expected = Model(type, i, n);
                ASSERT_NEAR(window[i], expected, tolerance) << type << " " << n << " " << i;
                // The sums are built from the float samples actually stored, not from the model,
                // so they test that the window's totals belong to its own samples.
                sum += window[i];
                squares += double(window[i]) * window[i];
            }
            EXPECT_NEAR(window.sum, sum, 1e-6 * n) << type;
            EXPECT_NEAR(window.sumOfSquares, squares, 1e-6 * n) << type;
        }
    }
}

TEST_P(SignalWindowTest, ComplementaryHannAddsToOneAtHalfOverlap) {
    NuSignalWindow window;
    NuCreateSignalWindow(window, 1024, kNuSignalWindowHann, true);
    for (int32_t i = 0; i < 512; ++i) {
        const float total = window[i] + window[i + 512];
        // The tolerance is just above 2^-24, the spacing of floats directly below 1, so the total
        // may be one step under 1 but not a step over it.
        EXPECT_NEAR(total, 1.0f, 6e-8f) << i;
        EXPECT_EQ(window[i], 1.0f - window[i + 512]);
    }
}

TEST_P(SignalWindowTest, KaiserAtTheDefaultAttenuation) {
    EXPECT_NEAR(NuKaiserBeta(170.0), 17.77526, 1e-12);
    NuSignalWindow window;
    EXPECT_EQ(window.kaiserAttenuation, 170.0);
    EXPECT_EQ(window.type, kNuSignalWindowHann);
    EXPECT_EQ(window.length, 0);
    NuCreateSignalWindow(window, 1024, kNuSignalWindowKaiser, false);
    EXPECT_FLOAT_EQ(window[0], static_cast<float>(1.0 / NuBesselI0(17.77526)));
    EXPECT_EQ(window[512], 1.0f);
    // Centred at n/2: symmetric about sample 512, so the first sample has no
    // partner at the end.
    EXPECT_EQ(window[511], window[513]);
    EXPECT_EQ(window[1], window[1023]);
    EXPECT_NE(window[0], window[1023]);
    // Checked as a ratio because the value is in the millions here, where an absolute tolerance
    // would mean little.
    EXPECT_NEAR(NuBesselI0(17.77526) / ModelI0(17.77526), 1.0, 1e-7);
    EXPECT_EQ(NuBesselI0(0.0), 1.0);
}

TEST_P(SignalWindowTest, KaiserBelowTwentyDecibelsIsRectangular) {
    NuSignalWindow window;
    // The attenuation is a field of the window and not an argument, so it must be set before the
    // call.
    window.kaiserAttenuation = 19.9;
    NuCreateSignalWindow(window, 33, kNuSignalWindowKaiser, false);
    for (int32_t i = 0; i < 33; ++i)
        EXPECT_EQ(window[i], 1.0f);
    EXPECT_EQ(window.sum, 33.0f);
}

TEST_P(SignalWindowTest, LanczosOfThreeAndShortPrimitiveWindows) {
    NuSignalWindow window;
    NuCreateSignalWindow(window, 3, kNuSignalWindowLanczos, false);
    EXPECT_FLOAT_EQ(window[0], static_cast<float>(std::sin(1.0)));
    EXPECT_EQ(window[1], 1.0f);
    EXPECT_FLOAT_EQ(window[2], static_cast<float>(std::sin(1.0)));
    // With two samples these three formulas would give 0 at both ends and so a window of nothing
    // but zeros; ones are expected instead.
    for (int32_t type : {2, 3, 6}) {
        NuCreateSignalWindow(window, 2, type, false);
        EXPECT_EQ(window[0], 1.0f);
        EXPECT_EQ(window[1], 1.0f);
    }
    // One sample of the shapes that divide by n - 1 is 1, not NaN.
    for (int32_t type = 0; type < kNuSignalWindowTypeCount; ++type) {
        NuCreateSignalWindow(window, 1, type, false);
        EXPECT_TRUE(std::isfinite(window[0])) << type;
        // Kaiser divides by n, not n - 1. Its single sample lies at the edge of the curve and is 1
        // / I0(beta), far below 1.
        if (type != kNuSignalWindowKaiser) {
            EXPECT_EQ(window[0], 1.0f) << type;
        }
    }
}

TEST_P(SignalWindowTest, RectangularSums) {
    NuSignalWindow window;
    for (int32_t n : {1, 7, 100, 4099}) {
        NuCreateSignalWindow(window, n, kNuSignalWindowRectangular, false);
        // Exact equality is fair: a float counts whole numbers without error up to 2^24.
        EXPECT_EQ(window.sum, static_cast<float>(n));
        EXPECT_EQ(window.sumOfSquares, static_cast<float>(n));
    }
}

TEST_P(SignalWindowTest, UnknownTypesThrowAfterTheResize) {
    NuSignalWindow window;
    NuCreateSignalWindow(window, 16, kNuSignalWindowHann, false);
    for (int32_t type : {9, -1, 100}) {
        try {
            NuCreateSignalWindow(window, 64, type, false);
            FAIL() << type;
        } catch (const NuException& e) {
            EXPECT_EQ(e.GetMessageText(), NuString("Unknown signal window type."));
        }
        // Type, length and array already describe the failed request when the exception leaves,
        // and the sum of the earlier Hann window is gone. A caller that catches it no longer has
        // the old window.
        EXPECT_EQ(window.type, type);
        EXPECT_EQ(window.length, 64);
        EXPECT_EQ(window.samples.GetSize(), 64);
        EXPECT_EQ(window.sum, 0.0f);
    }
}

TEST_P(SignalWindowTest, TheArrayFollowsTheLengthBothWays) {
    NuSignalWindow window;
    NuCreateSignalWindow(window, 1000, kNuSignalWindowHann, false);
    // The capacity is the next power of two, and it also shrinks: 1000 gives 1024, then 100 gives
    // 128, and 0 frees everything.
    EXPECT_EQ(window.samples.GetCapacity(), 1024);
    NuCreateSignalWindow(window, 100, kNuSignalWindowHann, false);
    EXPECT_EQ(window.samples.GetCapacity(), 128);
    NuCreateSignalWindow(window, 0, kNuSignalWindowHann, false);
    EXPECT_EQ(window.samples.GetCapacity(), 0);
    EXPECT_EQ(window.sum, 0.0f);
    EXPECT_EQ(window.sumOfSquares, 0.0f);
    NuCreateSignalWindow(window, -5, kNuSignalWindowHann, false);
    EXPECT_EQ(window.samples.GetSize(), 0);
    // A negative length is stored as it came while the array is empty, so loops over the samples
    // should go by the array's size.
    EXPECT_EQ(window.length, -5);
}

NU_INSTANTIATE_SSE_FLAG_TEST(SignalWindowTest);
