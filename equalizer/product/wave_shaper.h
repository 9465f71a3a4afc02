#pragma once

#include <cstdint>

// The soft-saturation shaper of the equalizer's output stage: a curve
// operation with an input and an output factor, normalised so that the
// curve reaches 1 at full scale, and the mix of the shaped and the dry
// signal with an even-harmonics term.
class NuWaveShaper {
public:
    using Curve = double (*)(const NuWaveShaper& shaper, double d);

    // Stores the threshold t; k1 = 1/(1 - t) (1 when t is 1), k2 = 1 - t.
    // Shape 0: sine (k1 * pi/2, k2 * 2/pi), 4: tanh (k1 * pi, k2 / pi), 6:
    // arctangent (k1 * 2 pi, k2 / (2 pi)); every other shape returns its
    // input. Then gain = 1 / (curve(1 - t) + t).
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
    Curve curve = nullptr;  // null returns its input
    double wet = 1.0;
    double dry = 0.0;
    double evenAmount = 0.0;
};
