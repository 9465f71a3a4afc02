/*
 * Shapes each sample's magnitude with the curve and threshold that Configure sets, restores its
 * sign, then mixes in an even-harmonics term and the dry signal; Configure leaves the mix amounts
 * untouched.
 */
#include "equalizer/product/wave_shaper.h"

#include <cmath>

namespace {

double Evaluate(const NuWaveShaper& shaper, double d) { return shaper.curve.function(shaper.curve, &d); }

}  // namespace

void NuWaveShaper::Configure(int32_t shape, double t) noexcept {
    threshold = t;
    // Shapes without a curve of their own here take the straight line.
    curve.Set(shape == 0 || shape == 4 || shape == 6 ? shape : -1, t);
    k1 = curve.inputScale;
    k2 = curve.outputScale;
    gain = curve.normalisation;
}

double NuWaveShaper::ShapeMagnitude(double a) const noexcept {
    if (threshold > a)
        return a * gain;
    // The curve sees only the excess: with threshold 0.25, a magnitude of 0.75 evaluates it at
    // 0.5, then 0.25 is added back.
    if (a < 1.0)
        return (Evaluate(*this, a - threshold) + threshold) * gain;
    return 1.0;
}

float NuWaveShaper::Apply(float sample) const noexcept {
    const double x = sample;
    const double s = ShapeMagnitude(std::fabs(x));
    const double y = x >= 0.0 ? s : -s;
    // Squaring drops the sign: inputs 1.5 and -1.5, shaped to 1 and -1, both add 0.25 *
    // evenAmount.
    const double even = (y - x) * (y - x) * evenAmount;
    return static_cast<float>((y + even) * wet + x * dry);
}

void NuWaveShaper::ApplyInPlace(float* samples, int32_t n) const noexcept {
    if (samples == nullptr)
        return;
    for (int32_t i = 0; i < n; ++i)
        samples[i] = Apply(samples[i]);
}
