#include "equalizer/product/wave_shaper.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double SineCurve(const NuWaveShaper& shaper, double d) {
    return std::sin(shaper.k1 * d) * shaper.k2;
}

double TanhCurve(const NuWaveShaper& shaper, double d) {
    return std::tanh(shaper.k1 * d) * shaper.k2;
}

double AtanCurve(const NuWaveShaper& shaper, double d) {
    return std::atan(shaper.k1 * d) * shaper.k2;
}

double Evaluate(const NuWaveShaper& shaper, double d) {
    return shaper.curve != nullptr ? shaper.curve(shaper, d) : d;
}

}  // namespace

void NuWaveShaper::Configure(int32_t shape, double t) noexcept {
    threshold = t;
    k1 = t == 1.0 ? 1.0 : 1.0 / (1.0 - t);
    k2 = 1.0 - t;
    switch (shape) {
    case 0:
        k1 *= kPi / 2.0;
        k2 *= 2.0 / kPi;
        curve = SineCurve;
        break;
    case 4:
        k1 *= kPi;
        k2 *= 1.0 / kPi;
        curve = TanhCurve;
        break;
    case 6:
        k1 *= 2.0 * kPi;
        k2 *= 1.0 / (2.0 * kPi);
        curve = AtanCurve;
        break;
    default:
        curve = nullptr;
        break;
    }
    gain = 1.0 / (Evaluate(*this, 1.0 - t) + t);
}

double NuWaveShaper::ShapeMagnitude(double a) const noexcept {
    if (threshold > a)
        return a * gain;
    if (a < 1.0)
        return (Evaluate(*this, a - threshold) + threshold) * gain;
    return 1.0;
}

float NuWaveShaper::Apply(float sample) const noexcept {
    const double x = sample;
    const double s = ShapeMagnitude(std::fabs(x));
    const double y = x >= 0.0 ? s : -s;
    const double even = (y - x) * (y - x) * evenAmount;
    return static_cast<float>((y + even) * wet + x * dry);
}

void NuWaveShaper::ApplyInPlace(float* samples, int32_t n) const noexcept {
    if (samples == nullptr)
        return;
    for (int32_t i = 0; i < n; ++i)
        samples[i] = Apply(samples[i]);
}
