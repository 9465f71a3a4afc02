/*
 * Checks the four saturation curves against written-out formulas in which the input is scaled by
 * drive and the result by gain.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "audio/envelope/saturation_curves.h"

namespace {

TEST(SaturationCurves, ValuesOfTheFourCurves) {
    NuSaturationCurve curve;
    curve.drive = 2.0;
    curve.gain = 0.5;
    // u = 1.5
    EXPECT_DOUBLE_EQ(NuSaturationCubic(curve, 0.75), (1.5 - 0.15 * 2.25 - 0.15 * 3.375) * 0.5);
    EXPECT_DOUBLE_EQ(NuSaturationParabola(curve, 0.75), (1.0 - 0.25) * 0.5);
    EXPECT_DOUBLE_EQ(NuSaturationRational(curve, 0.75), 0.75 / (2.25 + 1.0));
    // The form u * (u^2 + 27) / (9 * u^2 + 27) approximates tanh; u^2 is 2.25 here.
    EXPECT_DOUBLE_EQ(NuSaturationTanh(curve, 0.75), 1.5 * (2.25 + 27.0) / (9.0 * 2.25 + 27.0) * 0.5);
    EXPECT_EQ(NuSaturationCubic(curve, 0.0), 0.0);
    EXPECT_EQ(NuSaturationRational(curve, 0.0), 0.0);
}

TEST(SaturationCurves, TanhFormIsZeroAtZeroAndCloseToTanhForSmallInputs) {
    NuSaturationCurve curve;
    curve.drive = 1.0;
    curve.gain = 1.0;
    EXPECT_EQ(NuSaturationTanh(curve, 0.0), 0.0);
    // The tolerance grows with the input: at 0.5 the form gives about 0.4658 against 0.4621 from
    // tanh, within the allowed 0.005.
    for (double u : {-0.5, -0.1, 0.01, 0.2, 0.5})
        EXPECT_NEAR(NuSaturationTanh(curve, u), std::tanh(u), 1e-2 * std::fabs(u)) << u;
    EXPECT_DOUBLE_EQ(NuSaturationTanh(curve, -0.3), -NuSaturationTanh(curve, 0.3));
}

}  // namespace
