#pragma once
// A shaping curve: one of seven soft-saturation functions or a straight
// line, with its input and output scaled so that the slope at zero is 1 and
// a normalisation that brings the curve to 1 at full scale. How the amount,
// the normalisation and the function combine into an output is the user's
// choice.

#include <cstdint>

struct NuShapingCurve {
    using Function = double (*)(const NuShapingCurve& curve, const double* x);

    // Type 0 sine, 1 cubic, 2 parabola, 3 rational, 4 tanh, 5 rational tanh
    // approximation, 6 arctangent, any other the identity.
    void Set(int32_t type, double amount) noexcept;

    // sin(k x) g.
    static double Sine(const NuShapingCurve& curve, const double* x) noexcept;
    // With t = k x: (t - 0.15 t^2 - 0.15 t^3) g.
    static double Cubic(const NuShapingCurve& curve, const double* x) noexcept;
    // (1 - (k x - 1)^2) g.
    static double Parabola(const NuShapingCurve& curve, const double* x) noexcept;
    // x / ((k x)^2 + 1), without output scale.
    static double Rational(const NuShapingCurve& curve, const double* x) noexcept;
    // tanh(k x) g.
    static double Tanh(const NuShapingCurve& curve, const double* x) noexcept;
    // With t = k x: t (t^2 + 27) / (9 t^2 + 27) g.
    static double TanhApproximation(const NuShapingCurve& curve, const double* x) noexcept;
    // arctan(k x) g.
    static double Arctangent(const NuShapingCurve& curve, const double* x) noexcept;
    // x.
    static double Identity(const NuShapingCurve& curve, const double* x) noexcept;

    // The function at x with the record's scales.
    double Evaluate(double x) const noexcept { return function(*this, &x); }

    double amount = 0.0;
    // Left as it is by Set.
    double reserved = 0.0;
    // 1 / (f(1 - amount) + amount).
    double normalisation = 1.0;
    double inputScale = 1.0;
    double outputScale = 1.0;
    Function function = &NuShapingCurve::Identity;
};
