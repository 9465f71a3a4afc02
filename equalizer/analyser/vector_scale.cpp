/*
 * Applies constant and ramped gains to sample vectors; constant gains go to the vector kernels,
 * while a ramp runs in a plain loop.
 */
#include "equalizer/analyser/vector_scale.h"

#include <cmath>

#include "audio/vector_kernels.h"
#include "primitives/dispatch/catalogue.h"

void NuApplyGainRamp(float* destination, const float* source, int32_t n, float gain, float step) noexcept {
    if (n < 1)
        return;
    if (std::fabs(step) < 1e-20f) {
        // Floats next to 1 lie far more than 1e-20 away, so this holds for a gain of exactly 1.
        if (std::fabs(gain - 1.0f) < 1e-20f) {
            if (destination != source)
                NuVectorCopy(source, destination, n);
            return;
        }
        NuVectorScaleCopy(destination, source, n, gain);
        return;
    }
    float g = gain;
    for (int32_t i = 0; i < n; ++i) {
        destination[i] = source[i] * g;
        // Gain 0, step 0.25 and n = 4 apply 0, 0.25, 0.5 and 0.75; the end value 1 is not reached.
        g += step;
    }
}

// The audio kernels do these element by element with the same arithmetic.
void NuVectorScaleCopy(float* destination, const float* source, int32_t n, float c) noexcept {
    NuKernelMultiplyConstTo(destination, source, n, c);
}

void NuVectorAddScaled(float* destination, const float* source, int32_t n, float c) noexcept {
    NuKernelMultiplyAddConst(destination, source, n, c);
}
