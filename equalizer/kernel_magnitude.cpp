/*
 * Computes the gain of one filter section over many frequency bins, choosing the widest vector
 * form the processor supports. The plain loop here serves processors without SSE2. A chain's gain
 * is built by calling with multiply set once per section on the same out array, which must hold
 * starting values, such as 1.0, before the first call.
 */
#include "equalizer/kernel_magnitude.h"

#include <cmath>

#include "core/processor_features.h"
#include "primitives/dispatch/cpu_level.h"

void NuSectionMagnitudesPlain(const NuSectionTaps5& taps, const double* z1re, const double* z1im,
                              const double* z2re, const double* z2im, double* out, int32_t n, bool multiply) {
    int32_t i = 0;
    // With n = 10 this loop handles bins 0 to 7 and the one below handles 8 and 9. A zero or
    // negative n touches nothing.
    for (; i + 4 <= n; i += 4) {
        const double a = NuSectionMagnitudeAt(taps, z1re[i], z1im[i], z2re[i], z2im[i]);
        const double b = NuSectionMagnitudeAt(taps, z1re[i + 1], z1im[i + 1], z2re[i + 1], z2im[i + 1]);
        const double c = NuSectionMagnitudeAt(taps, z1re[i + 2], z1im[i + 2], z2re[i + 2], z2im[i + 2]);
        const double d = NuSectionMagnitudeAt(taps, z1re[i + 3], z1im[i + 3], z2re[i + 3], z2im[i + 3]);
        if (multiply) {
            out[i] *= a;
            out[i + 1] *= b;
            out[i + 2] *= c;
            out[i + 3] *= d;
        } else {
            out[i] = a;
            out[i + 1] = b;
            out[i + 2] = c;
            out[i + 3] = d;
        }
    }
    for (; i < n; ++i) {
        const double m = NuSectionMagnitudeAt(taps, z1re[i], z1im[i], z2re[i], z2im[i]);
        out[i] = multiply ? out[i] * m : m;
    }
}

void NuSectionMagnitudes(const NuSectionTaps5& taps, const double* z1re, const double* z1im, const double* z2re,
                         const double* z2im, double* out, int32_t n, bool multiply) {
    // The widest form is tested first, since a processor with AVX would also pass the SSE2 test.
    // Calling a form the processor lacks would stop the program on an illegal instruction.
    if (NuSPCPULevel() >= NuSPLevelAVX)
        NuSectionMagnitudesAVX(taps, z1re, z1im, z2re, z2im, out, n, multiply);
    else if (NuHasSSE2())
        NuSectionMagnitudesSSE2(taps, z1re, z1im, z2re, z2im, out, n, multiply);
    else
        NuSectionMagnitudesPlain(taps, z1re, z1im, z2re, z2im, out, n, multiply);
}

void NuMultiplyDoubleVectors(double* product, const double* factors, int32_t n) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        product[i] *= factors[i];
        product[i + 1] *= factors[i + 1];
        product[i + 2] *= factors[i + 2];
        product[i + 3] *= factors[i + 3];
    }
    for (; i < n; ++i) product[i] *= factors[i];
}
