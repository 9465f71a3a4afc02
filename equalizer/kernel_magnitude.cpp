#include "equalizer/kernel_magnitude.h"

#include <cmath>

#include "core/processor_features.h"
#include "primitives/dispatch/cpu_level.h"

namespace {

inline double Magnitude(const NuSectionTaps5& t, double z1r, double z1i, double z2r, double z2i) {
    const double nr = t.b0 + t.b1 * z1r + t.b2 * z2r;
    const double ni = t.b1 * z1i + t.b2 * z2i;
    const double dr = 1.0 - t.m1 * z1r - t.m2 * z2r;
    const double di = 0.0 - t.m1 * z1i - t.m2 * z2i;
    return std::sqrt((nr * nr + ni * ni) / (dr * dr + di * di));
}

}  // namespace

void NuSectionMagnitudesPlain(const NuSectionTaps5& taps, const double* z1re, const double* z1im,
                              const double* z2re, const double* z2im, double* out, int32_t n, bool multiply) {
    int32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const double a = Magnitude(taps, z1re[i], z1im[i], z2re[i], z2im[i]);
        const double b = Magnitude(taps, z1re[i + 1], z1im[i + 1], z2re[i + 1], z2im[i + 1]);
        const double c = Magnitude(taps, z1re[i + 2], z1im[i + 2], z2re[i + 2], z2im[i + 2]);
        const double d = Magnitude(taps, z1re[i + 3], z1im[i + 3], z2re[i + 3], z2im[i + 3]);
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
        const double m = Magnitude(taps, z1re[i], z1im[i], z2re[i], z2im[i]);
        out[i] = multiply ? out[i] * m : m;
    }
}

void NuSectionMagnitudes(const NuSectionTaps5& taps, const double* z1re, const double* z1im, const double* z2re,
                         const double* z2im, double* out, int32_t n, bool multiply) {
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
