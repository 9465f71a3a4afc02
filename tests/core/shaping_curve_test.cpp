#include <gtest/gtest.h>

#include <cmath>

#include "core/shaping_curve.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The plain double model of every type: scales, then the function.
struct Model {
    double k;
    double g;
    double (*f)(double k, double g, double x);
};

Model ModelOf(int32_t type, double a) {
    const double k0 = a == 1.0 ? 1.0 : 1.0 / (1.0 - a);
    const double g0 = 1.0 - a;
    switch (type) {
    case 0:
        return {k0 * kPi / 2, g0 * 2 / kPi, [](double k, double g, double x) { return std::sin(k * x) * g; }};
    case 1:
        return {k0 * 1.1941918983186133, g0 * 0.837386354243376, [](double k, double g, double x) {
                    const double t = k * x;
                    return (t - 0.15 * t * t - 0.15 * t * t * t) * g;
                }};
    case 2:
        return {k0, g0 * 0.5, [](double k, double g, double x) { return (1.0 - (k * x - 1.0) * (k * x - 1.0)) * g; }};
    case 3:
        return {k0, g0, [](double k, double, double x) { return x / ((k * x) * (k * x) + 1.0); }};
    case 4:
        return {k0 * kPi, g0 / kPi, [](double k, double g, double x) { return std::tanh(k * x) * g; }};
    case 5:
        return {k0 * 3.0, g0 / 3.0, [](double k, double g, double x) {
                    const double t = k * x;
                    return t * (t * t + 27.0) / (9.0 * t * t + 27.0) * g;
                }};
    case 6:
        return {k0 * 2 * kPi, g0 / (2 * kPi), [](double k, double g, double x) { return std::atan(k * x) * g; }};
    default:
        return {k0, g0, [](double, double, double x) { return x; }};
    }
}

TEST(ShapingCurve, EveryTypeAndAmountAgainstThePlainModel) {
    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 7, -1, 100}) {
        for (double a : {0.0, 0.5, 1.0}) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", amount " << a);
            NuShapingCurve curve;
            curve.reserved = 42.0;
            curve.Set(type, a);
            const Model m = ModelOf(type, a);
            EXPECT_EQ(curve.amount, a);
            EXPECT_EQ(curve.reserved, 42.0);
            EXPECT_NEAR(curve.inputScale, m.k, 1e-12 * m.k);
            EXPECT_NEAR(curve.outputScale, m.g, 1e-12);
            const double expected = 1.0 / (m.f(m.k, m.g, 1.0 - a) + a);
            EXPECT_NEAR(curve.normalisation, expected, 1e-12 * std::fabs(expected));
            for (double x : {-0.9, -0.25, 0.0, 0.1, 0.5, 0.75, 1.0}) {
                const double v = m.f(m.k, m.g, x);
                EXPECT_NEAR(curve.Evaluate(x), v, 1e-12 * (1.0 + std::fabs(v))) << x;
            }
        }
    }
}

TEST(ShapingCurve, NormalisationsOfTheNamedCases) {
    struct Case {
        int32_t type;
        double amount;
        double normalisation;
    };
    const Case cases[] = {
        {0, 0.0, kPi / 2}, {2, 0.0, 2.0}, {3, 0.0, 2.0}, {5, 0.0, 3.0}, {7, 0.0, 1.0}, {-3, 0.4, 1.0},
        // Amount 1: k = 1, g = 0.
        {0, 1.0, 1.0}, {1, 1.0, 1.0}, {4, 1.0, 1.0}, {6, 1.0, 1.0},
    };
    for (const Case& c : cases) {
        NuShapingCurve curve;
        curve.Set(c.type, c.amount);
        EXPECT_NEAR(curve.normalisation, c.normalisation, 1e-15) << c.type << " / " << c.amount;
    }
    NuShapingCurve sine;
    sine.Set(0, 0.0);
    EXPECT_EQ(sine.inputScale, 1.5707963267948966);
    EXPECT_EQ(sine.outputScale, 0.6366197723675814);
    EXPECT_NEAR(sine.normalisation * sine.Evaluate(1.0), 1.0, 1e-15);
    // With amount 1 every function but the identity and the rational one
    // gives 0 at any input.
    for (int32_t type = 0; type <= 7; ++type) {
        NuShapingCurve c;
        c.Set(type, 1.0);
        EXPECT_EQ(c.outputScale, 0.0);
        if (type != 3 && type != 7) {
            EXPECT_EQ(c.Evaluate(0.7), 0.0) << type;
        }
    }
}

TEST(ShapingCurve, FunctionsWithGivenScales) {
    NuShapingCurve curve;
    curve.inputScale = 2.0;
    curve.outputScale = 0.5;
    const double x = 0.75;  // t = 1.5
    EXPECT_DOUBLE_EQ(NuShapingCurve::Cubic(curve, &x), (1.5 - 0.15 * 2.25 - 0.15 * 3.375) * 0.5);
    EXPECT_DOUBLE_EQ(NuShapingCurve::Parabola(curve, &x), (1.0 - 0.25) * 0.5);
    EXPECT_DOUBLE_EQ(NuShapingCurve::Rational(curve, &x), 0.75 / (2.25 + 1.0));
    EXPECT_DOUBLE_EQ(NuShapingCurve::TanhApproximation(curve, &x), 1.5 * (2.25 + 27.0) / (9.0 * 2.25 + 27.0) * 0.5);
    const double zero = 0.0;
    EXPECT_EQ(NuShapingCurve::Cubic(curve, &zero), 0.0);
    EXPECT_EQ(NuShapingCurve::Rational(curve, &zero), 0.0);
    // The rational form of tanh stays close to tanh for small inputs.
    curve.inputScale = 1.0;
    curve.outputScale = 1.0;
    EXPECT_EQ(NuShapingCurve::TanhApproximation(curve, &zero), 0.0);
    for (double u : {-0.5, -0.1, 0.01, 0.2, 0.5})
        EXPECT_NEAR(NuShapingCurve::TanhApproximation(curve, &u), std::tanh(u), 1e-2 * std::fabs(u)) << u;
    const double p = 0.3;
    const double n = -0.3;
    EXPECT_DOUBLE_EQ(NuShapingCurve::TanhApproximation(curve, &n), -NuShapingCurve::TanhApproximation(curve, &p));
}

}  // namespace
