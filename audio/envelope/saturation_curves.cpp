/*
 * Stateless shaping functions with one shared signature, so a curve record can point to any of
 * them; none clamps its input.
 */
#include "audio/envelope/saturation_curves.h"

double NuSaturationCubic(const NuSaturationCurve& curve, double x) noexcept {
    const double u = curve.drive * x;
    // The square term makes this asymmetric: before gain, u = 1 gives 0.7 but u = -1 gives -1.
    return (u - 0.15 * u * u - 0.15 * u * u * u) * curve.gain;
}

double NuSaturationParabola(const NuSaturationCurve& curve, double x) noexcept {
    const double d = curve.drive * x - 1.0;
    return (1.0 - d * d) * curve.gain;
}

double NuSaturationRational(const NuSaturationCurve& curve, double x) noexcept {
    const double u = curve.drive * x;
    return x / (u * u + 1.0);
}

double NuSaturationTanh(const NuSaturationCurve& curve, double x) noexcept {
    const double u = curve.drive * x;
    // Before gain this reaches 1 at u = 3 (108 / 108), then keeps growing, towards u / 9.
    return u * (u * u + 27.0) / (9.0 * u * u + 27.0) * curve.gain;
}
