#include "core/shaping_curve.h"

#include <cmath>

void NuShapingCurve::Set(int32_t type, double a) noexcept {
    amount = a;
    double k = a == 1.0 ? 1.0 : 1.0 / (1.0 - a);
    double g = 1.0 - a;
    switch (type) {
    case 0:
        k *= 1.5707963267948966;
        g *= 0.6366197723675814;
        function = &Sine;
        break;
    case 1:
        k *= 1.1941918983186133;
        g *= 0.837386354243376;
        function = &Cubic;
        break;
    case 2:
        g *= 0.5;
        function = &Parabola;
        break;
    case 3:
        function = &Rational;
        break;
    case 4:
        k *= 3.141592653589793;
        g *= 0.3183098861837907;
        function = &Tanh;
        break;
    case 5:
        k *= 3.0;
        g *= 0.3333333333333333;
        function = &TanhApproximation;
        break;
    case 6:
        k *= 6.283185307179586;
        g *= 0.15915494309189535;
        function = &Arctangent;
        break;
    default:
        function = &Identity;
        break;
    }
    inputScale = k;
    outputScale = g;
    const double x = 1.0 - a;
    normalisation = 1.0 / (function(*this, &x) + a);
}

double NuShapingCurve::Sine(const NuShapingCurve& c, const double* x) noexcept {
    return std::sin(c.inputScale * *x) * c.outputScale;
}

double NuShapingCurve::Cubic(const NuShapingCurve& c, const double* x) noexcept {
    const double t = c.inputScale * *x;
    return (t - 0.15 * t * t - 0.15 * t * t * t) * c.outputScale;
}

double NuShapingCurve::Parabola(const NuShapingCurve& c, const double* x) noexcept {
    const double d = c.inputScale * *x - 1.0;
    return (1.0 - d * d) * c.outputScale;
}

double NuShapingCurve::Rational(const NuShapingCurve& c, const double* x) noexcept {
    const double t = c.inputScale * *x;
    return *x / (t * t + 1.0);
}

double NuShapingCurve::Tanh(const NuShapingCurve& c, const double* x) noexcept {
    return std::tanh(c.inputScale * *x) * c.outputScale;
}

double NuShapingCurve::TanhApproximation(const NuShapingCurve& c, const double* x) noexcept {
    const double t = c.inputScale * *x;
    return t * (t * t + 27.0) / (9.0 * t * t + 27.0) * c.outputScale;
}

double NuShapingCurve::Arctangent(const NuShapingCurve& c, const double* x) noexcept {
    return std::atan(c.inputScale * *x) * c.outputScale;
}

double NuShapingCurve::Identity(const NuShapingCurve&, const double* x) noexcept { return *x; }
