#pragma once

#include <cstdint>

// Polynomial and quadratic Bezier segments and the evaluators that write a
// run of values at equally spaced positions: output[i] is the value at
// u0 + i du, the position stepped by repeated addition in double precision
// (float outputs convert each value on storing).
//
// Plain forms are unrolled by four. The second forms (suffix SSE2) are what
// the envelope items use when the processor reports SSE2: they evaluate two
// positions per instruction, take the start and the step by reference and
// leave the start at the position after the run. Both forms evaluate by
// Horner's rule, so their values are the same.

// a u^2 + b u + c
struct NuQuadraticCoefficients {
    double a = 0.0, b = 0.0, c = 0.0;
};

// c0 u^3 + c1 u^2 + c2 u + c3
struct NuCubicCoefficients {
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0;
};

// c0 u^4 + c1 u^3 + c2 u^2 + c3 u + c4
struct NuQuarticCoefficients {
    double c0 = 0.0, c1 = 0.0, c2 = 0.0, c3 = 0.0, c4 = 0.0;
};

// A quadratic Bezier curve y(t) = a t^2 + b t + c whose parameter follows
// from x as t = k0 + k3 sqrt(max(0, k2 x + k1)); with the linear flag, x
// runs linearly with t and a, b, c are the quadratic in x itself.
struct NuQuadraticBezierSegment {
    double a = 0.0, b = 0.0, c = 0.0;
    int32_t linear = 0;
    double k0 = 0.0, k1 = 0.0, k2 = 0.0, k3 = 0.0;

    // From P0 over the control point P1 to P2.
    static void SetUp(NuQuadraticBezierSegment& segment, double x0, double y0, double x1, double y1, double x2,
                      double y2) noexcept;
    // The value at x (the plain form's arithmetic).
    double ValueAt(double x) const noexcept;
};

struct NuQuarticSegment {
    // The quartic q given on the unit interval between P0 and P1 becomes
    // y(x) = y0 + (y1 - y0) q((x - x0) / (x1 - x0)) by powers of x, in place.
    static void SetUp(NuQuarticCoefficients& coefficients, double x0, double y0, double x1, double y1) noexcept;
};

// Single values (Horner's rule).
double NuQuadraticValue(const NuQuadraticCoefficients& q, double u) noexcept;
double NuCubicValue(const NuCubicCoefficients& q, double u) noexcept;
double NuQuarticValue(const NuQuarticCoefficients& q, double u) noexcept;

// Plain forms.
void NuEvaluateQuadratic(const NuQuadraticCoefficients& q, double* output, double u0, double du, int32_t count) noexcept;
void NuEvaluateQuadratic(const NuQuadraticCoefficients& q, float* output, double u0, double du, int32_t count) noexcept;
void NuEvaluateCubic(const NuCubicCoefficients& q, double* output, double u0, double du, int32_t count) noexcept;
void NuEvaluateCubic(const NuCubicCoefficients& q, float* output, double u0, double du, int32_t count) noexcept;
void NuEvaluateQuartic(const NuQuarticCoefficients& q, double* output, double u0, double du, int32_t count) noexcept;
void NuEvaluateQuartic(const NuQuarticCoefficients& q, float* output, double u0, double du, int32_t count) noexcept;
// Evaluates the quadratic in u directly when the linear flag is set.
void NuEvaluateQuadraticBezier(const NuQuadraticBezierSegment& s, double* output, double u0, double du,
                               int32_t count) noexcept;
void NuEvaluateQuadraticBezier(const NuQuadraticBezierSegment& s, float* output, double u0, double du,
                               int32_t count) noexcept;

// Second forms (audio/envelope/curve_evaluators_level0.cpp).
void NuEvaluateQuadraticSSE2(const NuQuadraticCoefficients& q, double* output, double& u0, const double& du,
                             int32_t count) noexcept;
void NuEvaluateQuadraticSSE2(const NuQuadraticCoefficients& q, float* output, double& u0, const double& du,
                             int32_t count) noexcept;
void NuEvaluateCubicSSE2(const NuCubicCoefficients& q, double* output, double& u0, const double& du,
                         int32_t count) noexcept;
void NuEvaluateCubicSSE2(const NuCubicCoefficients& q, float* output, double& u0, const double& du,
                         int32_t count) noexcept;
void NuEvaluateQuarticSSE2(const NuQuarticCoefficients& q, double* output, double& u0, const double& du,
                           int32_t count) noexcept;
void NuEvaluateQuarticSSE2(const NuQuarticCoefficients& q, float* output, double& u0, const double& du,
                           int32_t count) noexcept;
// Always through the square root: the linear flag is not looked at.
void NuEvaluateQuadraticBezierSSE2(const NuQuadraticBezierSegment& s, double* output, double& u0, const double& du,
                                   int32_t count) noexcept;
void NuEvaluateQuadraticBezierSSE2(const NuQuadraticBezierSegment& s, float* output, double& u0, const double& du,
                                   int32_t count) noexcept;
