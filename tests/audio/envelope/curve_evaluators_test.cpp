/*
 * Checks the curve segment evaluators: the set-up that turns points into polynomial or square-root
 * coefficients, and the loops that fill a buffer from a start and a step. Set-up is tested against
 * hand-worked curves within small tolerances. The loops are tested bit for bit, with Positions
 * supplying the x values, the single-value functions supplying the model and SameBits comparing.
 * Random coefficients come from a fixed seed, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "audio/envelope/curve_evaluators.h"

namespace {

// Positions as the evaluators step them.
std::vector<double> Positions(double u0, double du, int32_t n) {
    // Adds du again and again instead of computing u0 + i * du, because the two round differently
    // and the results are compared bit for bit later.
    std::vector<double> u(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        u[static_cast<size_t>(i)] = u0;
        u0 += du;
    }
    return u;
}

template <typename T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
    // memcmp is stricter than ==: it tells 0.0 from -0.0, and it accepts two NaNs with the same
    // bits. The empty case is settled first because data() of an empty vector may be null, which
    // memcmp must not be given.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

TEST(CurveEvaluators, BezierSetUpWithLinearX) {
    NuQuadraticBezierSegment s;
    // The control point's x, 0.5, is midway between the ends, so x(t) = t and y = 2t(1 - t) =
    // -2x^2 + 2x, which gives the three coefficients below.
    NuQuadraticBezierSegment::SetUp(s, 0.0, 0.0, 0.5, 1.0, 1.0, 0.0);
    EXPECT_EQ(s.linear, 1);
    EXPECT_DOUBLE_EQ(s.a, -2.0);
    EXPECT_DOUBLE_EQ(s.b, 2.0);
    EXPECT_DOUBLE_EQ(s.c, 0.0);
    EXPECT_DOUBLE_EQ(s.ValueAt(0.5), 0.5);
    double out[1];
    NuEvaluateQuadraticBezier(s, out, 0.5, 0.1, 1);
    EXPECT_DOUBLE_EQ(out[0], 0.5);

    // Shifted and scaled: x from 2 to 6, the quadratic in x passes the ends.
    NuQuadraticBezierSegment t;
    NuQuadraticBezierSegment::SetUp(t, 2.0, 1.0, 4.0, 3.0, 6.0, -1.0);
    EXPECT_EQ(t.linear, 1);
    EXPECT_NEAR(t.ValueAt(2.0), 1.0, 1e-12);
    EXPECT_NEAR(t.ValueAt(6.0), -1.0, 1e-12);
    EXPECT_NEAR(t.ValueAt(4.0), 0.25 * 1.0 + 0.5 * 3.0 + 0.25 * -1.0, 1e-12);
}

TEST(CurveEvaluators, BezierSetUpWithCurvedX) {
    NuQuadraticBezierSegment s;
    NuQuadraticBezierSegment::SetUp(s, 0.0, 0.0, 0.25, 1.0, 1.0, 0.0);
    EXPECT_EQ(s.linear, 0);
    // Here x(t) = 0.5t + 0.5t^2, and k2 is the factor of t^2. Solved for t that is -0.5 + 2 *
    // sqrt(0.5x + 0.0625), the k0 + k3 * sqrt(k2 * x + k1) form used below.
    EXPECT_DOUBLE_EQ(s.k2, 0.5);
    // t = 0 at x0 and t = 1 at x2.
    EXPECT_NEAR(s.k0 + s.k3 * std::sqrt(std::max(0.0, s.k2 * 0.0 + s.k1)), 0.0, 1e-12);
    EXPECT_NEAR(s.k0 + s.k3 * std::sqrt(std::max(0.0, s.k2 * 1.0 + s.k1)), 1.0, 1e-12);
    EXPECT_NEAR(s.ValueAt(0.0), 0.0, 1e-12);
    EXPECT_NEAR(s.ValueAt(1.0), 0.0, 1e-12);
    // Every parameter maps to its own x: y(t) at x(t).
    for (double t = 0.0; t <= 1.0; t += 0.125) {
        const double x = 2.0 * 0.25 * t * (1.0 - t) + t * t;
        const double y = 2.0 * t * (1.0 - t);
        EXPECT_NEAR(s.ValueAt(x), y, 1e-12) << t;
    }
}

TEST(CurveEvaluators, QuarticSetUpMapsTheUnitCurve) {
    // q(t) = 0.3 t^4 - 0.2 t^3 + 0.5 t^2 + 0.4 t on 0..1, placed from (2, -1) to (5, 3).
    NuQuarticCoefficients q{0.3, -0.2, 0.5, 0.4, 0.0};
    // SetUp rewrites q in place, so the unit curve is kept for the model. Its coefficients sum to
    // 1 and its constant is 0, so it runs from 0 to 1 and the placed curve meets both points.
    const NuQuarticCoefficients unit = q;
    NuQuarticSegment::SetUp(q, 2.0, -1.0, 5.0, 3.0);
    for (double x = 2.0; x <= 5.0; x += 0.25) {
        const double t = (x - 2.0) / 3.0;
        EXPECT_NEAR(NuQuarticValue(q, x), -1.0 + 4.0 * NuQuarticValue(unit, t), 1e-11) << x;
    }
}

struct Coefficients {
    NuQuadraticCoefficients quadratic;
    NuCubicCoefficients cubic;
    NuQuarticCoefficients quartic;
    NuQuadraticBezierSegment bezier;
    NuQuadraticBezierSegment linearBezier;
};

Coefficients RandomCoefficients(std::mt19937& random) {
    std::uniform_real_distribution<double> d(-3.0, 3.0);
    Coefficients k;
    k.quadratic = {d(random), d(random), d(random)};
    k.cubic = {d(random), d(random), d(random), d(random)};
    k.quartic = {d(random), d(random), d(random), d(random), d(random)};
    // A control x of 0.2 between 0 and 1 makes x(t) curved, so this segment goes through the
    // square root; 0.5 in the next call makes x(t) linear, so that one is a plain quadratic in x.
    NuQuadraticBezierSegment::SetUp(k.bezier, 0.0, d(random), 0.2, d(random), 1.0, d(random));
    NuQuadraticBezierSegment::SetUp(k.linearBezier, 0.0, d(random), 0.5, d(random), 1.0, d(random));
    return k;
}

// Plain forms against Horner at the stepped positions, bit for bit, and the
// second forms against the plain ones, for every remainder of the unrolling.
TEST(CurveEvaluators, PlainAndSecondFormsAgreeBitForBit) {
    std::mt19937 random(7);
    for (int trial = 0; trial < 20; ++trial) {
        const Coefficients k = RandomCoefficients(random);
        for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 33}) {
            const double u0 = -0.1 + 0.01 * trial;
            const double du = 1.0 / 37.0;
            const std::vector<double> u = Positions(u0, du, n);

            std::vector<double> plain(static_cast<size_t>(n)), second(static_cast<size_t>(n)),
                model(static_cast<size_t>(n));
            std::vector<float> plainF(static_cast<size_t>(n)), secondF(static_cast<size_t>(n));
            double start = u0;

            // Quadratic.
            NuEvaluateQuadratic(k.quadratic, plain.data(), u0, du, n);
            // start = u0 resets the start and passes it by reference in one go. The call moves it
            // past the run, so a stale value would shift the next evaluation.
            NuEvaluateQuadraticSSE2(k.quadratic, second.data(), start = u0, du, n);
            for (int32_t i = 0; i < n; ++i)
                model[static_cast<size_t>(i)] = NuQuadraticValue(k.quadratic, u[static_cast<size_t>(i)]);
            EXPECT_TRUE(SameBits(plain, model));
            EXPECT_TRUE(SameBits(plain, second));
            NuEvaluateQuadratic(k.quadratic, plainF.data(), u0, du, n);
            NuEvaluateQuadraticSSE2(k.quadratic, secondF.data(), start = u0, du, n);
            EXPECT_TRUE(SameBits(plainF, secondF));
            // A float result is the double result rounded once at the end, not arithmetic done in
            // float.
            for (int32_t i = 0; i < n; ++i)
                EXPECT_EQ(plainF[static_cast<size_t>(i)], static_cast<float>(model[static_cast<size_t>(i)]));

            // Cubic.
            NuEvaluateCubic(k.cubic, plain.data(), u0, du, n);
            NuEvaluateCubicSSE2(k.cubic, second.data(), start = u0, du, n);
            for (int32_t i = 0; i < n; ++i)
                model[static_cast<size_t>(i)] = NuCubicValue(k.cubic, u[static_cast<size_t>(i)]);
            EXPECT_TRUE(SameBits(plain, model));
            EXPECT_TRUE(SameBits(plain, second));
            NuEvaluateCubic(k.cubic, plainF.data(), u0, du, n);
            NuEvaluateCubicSSE2(k.cubic, secondF.data(), start = u0, du, n);
            EXPECT_TRUE(SameBits(plainF, secondF));

            // Quartic.
            NuEvaluateQuartic(k.quartic, plain.data(), u0, du, n);
            NuEvaluateQuarticSSE2(k.quartic, second.data(), start = u0, du, n);
            for (int32_t i = 0; i < n; ++i)
                model[static_cast<size_t>(i)] = NuQuarticValue(k.quartic, u[static_cast<size_t>(i)]);
            EXPECT_TRUE(SameBits(plain, model));
            EXPECT_TRUE(SameBits(plain, second));
            NuEvaluateQuartic(k.quartic, plainF.data(), u0, du, n);
            NuEvaluateQuarticSSE2(k.quartic, secondF.data(), start = u0, du, n);
            EXPECT_TRUE(SameBits(plainF, secondF));

            // Bezier through the square root.
            NuEvaluateQuadraticBezier(k.bezier, plain.data(), u0, du, n);
            NuEvaluateQuadraticBezierSSE2(k.bezier, second.data(), start = u0, du, n);
            for (int32_t i = 0; i < n; ++i)
                model[static_cast<size_t>(i)] = k.bezier.ValueAt(u[static_cast<size_t>(i)]);
            EXPECT_TRUE(SameBits(plain, model));
            EXPECT_TRUE(SameBits(plain, second));
            NuEvaluateQuadraticBezier(k.bezier, plainF.data(), u0, du, n);
            NuEvaluateQuadraticBezierSSE2(k.bezier, secondF.data(), start = u0, du, n);
            EXPECT_TRUE(SameBits(plainF, secondF));

            // The plain form evaluates a linear segment as its quadratic in x.
            NuEvaluateQuadraticBezier(k.linearBezier, plain.data(), u0, du, n);
            for (int32_t i = 0; i < n; ++i) {
                const double x = u[static_cast<size_t>(i)];
                EXPECT_EQ(plain[static_cast<size_t>(i)],
                          (k.linearBezier.a * x + k.linearBezier.b) * x + k.linearBezier.c);
            }
        }
    }
}

TEST(CurveEvaluators, SecondFormsLeaveTheStartAfterTheRun) {
    const NuCubicCoefficients q{1.0, 0.0, 0.0, 0.0};
    for (int32_t n : {0, 1, 2, 5}) {
        double start = 0.1;
        std::vector<double> out(8);
        NuEvaluateCubicSSE2(q, out.data(), start, 0.1, n);
        // Summed step by step because the comparison is exact. For n = 0 the start must stay at
        // 0.1.
        double expected = 0.1;
        for (int32_t i = 0; i < n; ++i)
            expected += 0.1;
        EXPECT_EQ(start, expected) << n;
    }
}

TEST(CurveEvaluators, NegativeRadicandGivesTheSegmentStart) {
    NuQuadraticBezierSegment s;
    NuQuadraticBezierSegment::SetUp(s, 0.0, 0.0, 0.9, 1.0, 1.0, 0.0);
    // Far outside the segment the radicand is negative: the root is taken of 0.
    double plain[2], second[2];
    // x(t) = 1.8t - 0.8t^2 peaks at 1.0125, and at x = 50 the radicand 0.81 - 0.8x is -39.19. With
    // the root of 0 the parameter is 0.9 / 0.8 = 1.125, so the result stays finite instead of
    // becoming NaN.
    NuEvaluateQuadraticBezier(s, plain, 50.0, 1.0, 2);
    double start = 50.0;
    NuEvaluateQuadraticBezierSSE2(s, second, start, 1.0, 2);
    EXPECT_TRUE(std::isfinite(plain[0]));
    EXPECT_EQ(plain[0], second[0]);
    EXPECT_EQ(plain[1], second[1]);
}

}  // namespace
