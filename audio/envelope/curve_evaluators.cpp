/*
 * Turns curve segments into runs of samples. Bezier and quartic segments are first prepared by a
 * SetUp, which rewrites their coefficients so that x can be put in directly. An evaluator then
 * walks the equally spaced positions and applies the matching single-value function at each one.
 * The double and float overloads share one stepping loop and differ only in the conversion on
 * storing. No state is kept between calls, so a prepared segment can be evaluated over as many
 * runs as needed.
 */
#include "audio/envelope/curve_evaluators.h"

#include <algorithm>
#include <cmath>

namespace {

// One run of a value function: unrolled by four, positions by repeated
// addition exactly as a plain loop steps them.
template <typename Out, typename Value>
inline void RunUnrolled(Out* output, double u, double du, int32_t count, const Value& value) noexcept {
    // The start u is a copy, so the caller's position does not move. With count 6 the first loop
    // writes output[0] to output[3] and the second writes output[4] and output[5]; a zero or
    // negative count writes nothing.
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        // Each position is chained from the one before. Computing u + 3 * du instead could round
        // differently and break the match with the tail loop and the SSE2 forms.
        const double u1 = u + du;
        const double u2 = u1 + du;
        const double u3 = u2 + du;
        output[i] = static_cast<Out>(value(u));
        output[i + 1] = static_cast<Out>(value(u1));
        output[i + 2] = static_cast<Out>(value(u2));
        output[i + 3] = static_cast<Out>(value(u3));
        u = u3 + du;
    }
    for (; i < count; ++i) {
        output[i] = static_cast<Out>(value(u));
        u += du;
    }
}

// Inverts x(t) to find the curve parameter. The clamp keeps a radicand that rounding has pushed
// just under zero from turning into NaN.
inline double BezierParameter(const NuQuadraticBezierSegment& s, double x) noexcept {
    return s.k0 + s.k3 * std::sqrt(std::max(0.0, s.k2 * x + s.k1));
}

}  // namespace

double NuQuadraticValue(const NuQuadraticCoefficients& q, double u) noexcept { return (q.a * u + q.b) * u + q.c; }

double NuCubicValue(const NuCubicCoefficients& q, double u) noexcept {
    return ((q.c0 * u + q.c1) * u + q.c2) * u + q.c3;
}

double NuQuarticValue(const NuQuarticCoefficients& q, double u) noexcept {
    return (((q.c0 * u + q.c1) * u + q.c2) * u + q.c3) * u + q.c4;
}

void NuQuadraticBezierSegment::SetUp(NuQuadraticBezierSegment& s, double x0, double y0, double x1, double y1,
                                     double x2, double y2) noexcept {
    s.a = y0 - 2.0 * y1 + y2;
    s.b = 2.0 * (y1 - y0);
    s.c = y0;
    const double d = x0 - 2.0 * x1 + x2;
    if (std::fabs(d) >= 1e-10) {
        // Solving d t^2 + 2 (x1 - x0) t + x0 = x gives t = k0 + k3 sqrt(d x + x1^2 - x0 x2). This
        // root is 0 at x0 as long as x1 is not below x0. For x0 = 0, x1 = 0, x2 = 1 it reduces to
        // t = sqrt(x), so x = 0.25 lies at t = 0.5.
        s.linear = 0;
        s.k0 = (x0 - x1) / d;
        s.k1 = x1 * x1 - x2 * x0;
        s.k2 = d;
        s.k3 = 1.0 / d;
        return;
    }
    // x(t) = x0 + (x2 - x0) t: the curve is a quadratic in x.
    s.linear = 1;
    // Requires x0 and x2 to differ. Putting t = r (x - x0) into the curve and collecting powers of
    // x gives the new a, b and c: the points (2, 0), (3, 0), (4, 1) become 0.25, -1, 1, which
    // yields 1 at x = 4.
    const double r = 1.0 / (x2 - x0);
    const double a1 = s.a * r * r;
    const double b1 = s.b * r;
    const double shift = -x0;
    s.a = a1;
    s.b = 2.0 * a1 * shift + b1;
    s.c = shift * shift * a1 + shift * b1 + s.c;
    s.k0 = s.k1 = s.k2 = s.k3 = 0.0;
}

double NuQuadraticBezierSegment::ValueAt(double x) const noexcept {
    if (linear != 0)
        return (a * x + b) * x + c;
    const double t = BezierParameter(*this, x);
    return (a * t + b) * t + c;
}

void NuQuarticSegment::SetUp(NuQuarticCoefficients& q, double x0, double y0, double x1, double y1) noexcept {
    // t = r x + s; (r x + s)^k expanded binomially.
    const double r = 1.0 / (x1 - x0);
    const double s = -x0 * r;
    const double dy = y1 - y0;
    // Copied out first because q is overwritten with the result below.
    const double byPower[5] = {q.c4, q.c3, q.c2, q.c1, q.c0};  // coefficient of t^k
    double result[5] = {0.0, 0.0, 0.0, 0.0, 0.0};                // coefficient of x^j
    static const double kBinomial[5][5] = {
        {1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0}, {1, 4, 6, 4, 1}};
    for (int k = 0; k <= 4; ++k) {
        if (byPower[k] == 0.0)
            continue;
        for (int j = 0; j <= k; ++j) {
            // C(k, j) r^j s^(k-j)
            double term = kBinomial[k][j];
            for (int m = 0; m < j; ++m)
                term *= r;
            for (int m = 0; m < k - j; ++m)
                term *= s;
            result[j] += byPower[k] * term;
        }
    }
    // The y scale applies to every power, the offset y0 only to the constant. With q(t) = t from
    // (2, 1) to (4, 3), r is 0.5 and s is -1, so c3 = 1 and c4 = -1, which is y = x - 1.
    q.c0 = dy * result[4];
    q.c1 = dy * result[3];
    q.c2 = dy * result[2];
    q.c3 = dy * result[1];
    q.c4 = dy * result[0] + y0;
}

void NuEvaluateQuadratic(const NuQuadraticCoefficients& q, double* output, double u0, double du,
                         int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&q](double u) { return NuQuadraticValue(q, u); });
}

void NuEvaluateQuadratic(const NuQuadraticCoefficients& q, float* output, double u0, double du,
                         int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&q](double u) { return NuQuadraticValue(q, u); });
}

void NuEvaluateCubic(const NuCubicCoefficients& q, double* output, double u0, double du, int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&q](double u) { return NuCubicValue(q, u); });
}

void NuEvaluateCubic(const NuCubicCoefficients& q, float* output, double u0, double du, int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&q](double u) { return NuCubicValue(q, u); });
}

void NuEvaluateQuartic(const NuQuarticCoefficients& q, double* output, double u0, double du, int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&q](double u) { return NuQuarticValue(q, u); });
}

void NuEvaluateQuartic(const NuQuarticCoefficients& q, float* output, double u0, double du, int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&q](double u) { return NuQuarticValue(q, u); });
}

void NuEvaluateQuadraticBezier(const NuQuadraticBezierSegment& s, double* output, double u0, double du,
                               int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&s](double u) { return s.ValueAt(u); });
}

void NuEvaluateQuadraticBezier(const NuQuadraticBezierSegment& s, float* output, double u0, double du,
                               int32_t count) noexcept {
    RunUnrolled(output, u0, du, count, [&s](double u) { return s.ValueAt(u); });
}
