#pragma once

#include <cstdint>

#include "core/shaping_curve.h"

// The soft-saturation shaper of the equalizer's output stage: a curve
// operation with an input and an output factor, normalised so that the
// curve reaches 1 at full scale, and the mix of the shaped and the dry
// signal with an even-harmonics term.
class NuWaveShaper {
public:
    // The shaping curve of shape 0 (sine), 4 (tanh) or 6 (arctangent) with
    // the threshold t as its amount; every other shape returns its input.
    // k1, k2 and gain are the curve's input scale, output scale and
    // normalisation.
    void Configure(int32_t shape, double threshold) noexcept;

    // The shaped magnitude of a = |x|: a * gain below the threshold, the
    // normalised curve up to 1, and 1 from full scale on.
    double ShapeMagnitude(double a) const noexcept;
    // The output-stage formula for one sample.
    float Apply(float x) const noexcept;
    // Apply over n samples in place.
    void ApplyInPlace(float* samples, int32_t n) const noexcept;

    double threshold = 0.0;
    double gain = 1.0;
    double k1 = 1.0;
    double k2 = 1.0;
    NuShapingCurve curve;
    double wet = 1.0;
    double dry = 0.0;
    double evenAmount = 0.0;
};
