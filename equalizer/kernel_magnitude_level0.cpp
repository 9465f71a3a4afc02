/*
 * Computes section gains two bins at a time with SSE2 instructions. The function spreads the five
 * coefficients over vectors once, runs Magnitude2 on two pairs of bins per step, and leaves the
 * remainder to the scalar helper.
 */
#include <emmintrin.h>

#include <cmath>

#include "equalizer/kernel_magnitude.h"

namespace {

// The sums are grouped exactly as in NuSectionMagnitudeAt, because another grouping could round
// differently. With b0 = b1 = 1, m1 = 0.5, the rest 0 and z1 = 1, nr is 2 and dr is 0.5, so the
// result is sqrt(4 / 0.25) = 4.
inline __m128d Magnitude2(__m128d b0, __m128d b1, __m128d b2, __m128d m1, __m128d m2, __m128d z1r, __m128d z1i,
                          __m128d z2r, __m128d z2i) {
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d zero = _mm_setzero_pd();
    const __m128d nr = _mm_add_pd(_mm_add_pd(b0, _mm_mul_pd(b1, z1r)), _mm_mul_pd(b2, z2r));
    const __m128d ni = _mm_add_pd(_mm_mul_pd(b1, z1i), _mm_mul_pd(b2, z2i));
    const __m128d dr = _mm_sub_pd(_mm_sub_pd(one, _mm_mul_pd(m1, z1r)), _mm_mul_pd(m2, z2r));
    const __m128d di = _mm_sub_pd(_mm_sub_pd(zero, _mm_mul_pd(m1, z1i)), _mm_mul_pd(m2, z2i));
    const __m128d nn = _mm_add_pd(_mm_mul_pd(nr, nr), _mm_mul_pd(ni, ni));
    const __m128d dd = _mm_add_pd(_mm_mul_pd(dr, dr), _mm_mul_pd(di, di));
    return _mm_sqrt_pd(_mm_div_pd(nn, dd));
}

}  // namespace

void NuSectionMagnitudesSSE2(const NuSectionTaps5& taps, const double* z1re, const double* z1im,
                             const double* z2re, const double* z2im, double* out, int32_t n, bool multiply) {
    const __m128d b0 = _mm_set1_pd(taps.b0);
    const __m128d b1 = _mm_set1_pd(taps.b1);
    const __m128d b2 = _mm_set1_pd(taps.b2);
    const __m128d m1 = _mm_set1_pd(taps.m1);
    const __m128d m2 = _mm_set1_pd(taps.m2);
    int32_t i = 0;
    // The loads and stores are the unaligned kind, so the arrays need no 16-byte alignment. With n
    // = 7, one step covers bins 0 to 3.
    for (; i + 4 <= n; i += 4) {
        __m128d a = Magnitude2(b0, b1, b2, m1, m2, _mm_loadu_pd(z1re + i), _mm_loadu_pd(z1im + i),
                               _mm_loadu_pd(z2re + i), _mm_loadu_pd(z2im + i));
        __m128d b = Magnitude2(b0, b1, b2, m1, m2, _mm_loadu_pd(z1re + i + 2), _mm_loadu_pd(z1im + i + 2),
                               _mm_loadu_pd(z2re + i + 2), _mm_loadu_pd(z2im + i + 2));
        // The old gains are read before the stores below replace them; without multiply, out is
        // never read and may be uninitialized.
        if (multiply) {
            a = _mm_mul_pd(_mm_loadu_pd(out + i), a);
            b = _mm_mul_pd(_mm_loadu_pd(out + i + 2), b);
        }
        _mm_storeu_pd(out + i, a);
        _mm_storeu_pd(out + i + 2, b);
    }
    // At most three bins are left here, too few for a full step.
    for (; i < n; ++i) {
        const double m = NuSectionMagnitudeAt(taps, z1re[i], z1im[i], z2re[i], z2im[i]);
        out[i] = multiply ? out[i] * m : m;
    }
}
