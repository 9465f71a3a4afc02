/*
 * Computes section gains four bins at a time with AVX instructions, so it may run only after the
 * processor has been checked, as NuSectionMagnitudes does. Two vectors are worked per step, and
 * the bins left over go through the scalar helper.
 */
#include <immintrin.h>

#include <cmath>

#include "equalizer/kernel_magnitude.h"

namespace {

// The SSE2 form's arithmetic, four bins a vector: the same bits.
inline __m256d Magnitude4(__m256d b0, __m256d b1, __m256d b2, __m256d m1, __m256d m2, __m256d z1r, __m256d z1i,
                          __m256d z2r, __m256d z2i) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d zero = _mm256_setzero_pd();
    // Each product is rounded before it is added. A fused multiply-add would round only once and
    // could change the last bits, so the forms would no longer agree.
    const __m256d nr = _mm256_add_pd(_mm256_add_pd(b0, _mm256_mul_pd(b1, z1r)), _mm256_mul_pd(b2, z2r));
    const __m256d ni = _mm256_add_pd(_mm256_mul_pd(b1, z1i), _mm256_mul_pd(b2, z2i));
    const __m256d dr = _mm256_sub_pd(_mm256_sub_pd(one, _mm256_mul_pd(m1, z1r)), _mm256_mul_pd(m2, z2r));
    const __m256d di = _mm256_sub_pd(_mm256_sub_pd(zero, _mm256_mul_pd(m1, z1i)), _mm256_mul_pd(m2, z2i));
    const __m256d nn = _mm256_add_pd(_mm256_mul_pd(nr, nr), _mm256_mul_pd(ni, ni));
    const __m256d dd = _mm256_add_pd(_mm256_mul_pd(dr, dr), _mm256_mul_pd(di, di));
    return _mm256_sqrt_pd(_mm256_div_pd(nn, dd));
}

}  // namespace

void NuSectionMagnitudesAVX(const NuSectionTaps5& taps, const double* z1re, const double* z1im,
                            const double* z2re, const double* z2im, double* out, int32_t n, bool multiply) {
    const __m256d b0 = _mm256_set1_pd(taps.b0);
    const __m256d b1 = _mm256_set1_pd(taps.b1);
    const __m256d b2 = _mm256_set1_pd(taps.b2);
    const __m256d m1 = _mm256_set1_pd(taps.m1);
    const __m256d m2 = _mm256_set1_pd(taps.m2);
    int32_t i = 0;
    // With n = 13, one step covers bins 0 to 7 and five bins remain for the scalar loop. Below n =
    // 8 the vector loop does not run at all.
    for (; i + 8 <= n; i += 8) {
        __m256d a = Magnitude4(b0, b1, b2, m1, m2, _mm256_loadu_pd(z1re + i), _mm256_loadu_pd(z1im + i),
                               _mm256_loadu_pd(z2re + i), _mm256_loadu_pd(z2im + i));
        __m256d b = Magnitude4(b0, b1, b2, m1, m2, _mm256_loadu_pd(z1re + i + 4), _mm256_loadu_pd(z1im + i + 4),
                               _mm256_loadu_pd(z2re + i + 4), _mm256_loadu_pd(z2im + i + 4));
        // Both vectors are multiplied into the earlier gains before either is stored, so a chain
        // of sections builds up in out.
        if (multiply) {
            a = _mm256_mul_pd(_mm256_loadu_pd(out + i), a);
            b = _mm256_mul_pd(_mm256_loadu_pd(out + i + 4), b);
        }
        _mm256_storeu_pd(out + i, a);
        _mm256_storeu_pd(out + i + 4, b);
    }
    // Clears the upper register halves once the 256-bit work is done. Left set, they can slow down
    // SSE code that runs afterwards, here or in the caller.
    _mm256_zeroupper();
    for (; i < n; ++i) {
        const double m = NuSectionMagnitudeAt(taps, z1re[i], z1im[i], z2re[i], z2im[i]);
        out[i] = multiply ? out[i] * m : m;
    }
}
