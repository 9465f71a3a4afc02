#pragma once
// Magnitude of levels 1 to 4, included once per level.

#include <pmmintrin.h>

#include <cfloat>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/magnitude.h"

namespace {

// One Newton step on the estimate: 0.5*s*r*(3 - s*r*r), as (r*a - 3)*(a*-0.5).
inline __m128 NuRefinedSqrt(__m128 s)
{
    const __m128 r = _mm_rsqrt_ps(s);
    const __m128 a = _mm_mul_ps(s, r);
    return _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(r, a), _mm_set1_ps(3.0f)), _mm_mul_ps(a, _mm_set1_ps(-0.5f)));
}

inline float NuMagnitudePair(float re, float im)
{
    const float s = re * re + im * im;
    const __m128 v = _mm_set_ss(s);
    if (!(s >= FLT_MIN)) // below the smallest normal float, or NaN
        return _mm_cvtss_f32(_mm_sqrt_ss(v));
    const __m128 r = _mm_rsqrt_ss(v);
    const __m128 a = _mm_mul_ss(v, r);
    return _mm_cvtss_f32(_mm_mul_ss(_mm_sub_ss(_mm_mul_ss(r, a), _mm_set_ss(3.0f)),
                                    _mm_mul_ss(a, _mm_set_ss(-0.5f))));
}

// Eight pairs in v[0..3]; their magnitudes to d (aligned).
inline void NuMagnitudeBlock(const __m128 v[4], __m128& lo, __m128& hi)
{
    const __m128 s0 = _mm_hadd_ps(_mm_mul_ps(v[0], v[0]), _mm_mul_ps(v[1], v[1]));
    const __m128 s1 = _mm_hadd_ps(_mm_mul_ps(v[2], v[2]), _mm_mul_ps(v[3], v[3]));
    // Any sum not above the smallest normal float (or NaN) sends the whole
    // block to the exact square root.
    const __m128 tiny = _mm_set1_ps(FLT_MIN);
    const int exact = _mm_movemask_ps(_mm_or_ps(_mm_cmpngt_ps(s0, tiny), _mm_cmpngt_ps(s1, tiny)));
    if (exact) {
        lo = _mm_sqrt_ps(s0);
        hi = _mm_sqrt_ps(s1);
    } else {
        lo = NuRefinedSqrt(s0);
        hi = NuRefinedSqrt(s1);
    }
}

inline NuSPStatus NuMagnitudeBody(const float* s, float* d, int32_t n)
{
    if (!s || !d)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    while (n > 0 && (NuAddr(d) & 15) != 0) {
        const float m = NuMagnitudePair(NuLoadF(s), NuLoadF(s + 1));
        NuStoreF(d, m);
        s += 2; ++d; --n;
    }
    __m128 v[4], lo, hi;
    if ((NuAddr(s) & 15) == 0) {
        for (; n >= 8; n -= 8, s += 16, d += 8) {
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_load_ps(s + 4 * k);
            NuMagnitudeBlock(v, lo, hi);
            _mm_store_ps(d, lo);
            _mm_store_ps(d + 4, hi);
        }
    } else {
        for (; n >= 8; n -= 8, s += 16, d += 8) {
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_loadu_ps(s + 4 * k);
            NuMagnitudeBlock(v, lo, hi);
            _mm_store_ps(d, lo);
            _mm_store_ps(d + 4, hi);
        }
    }
    if (n > 0) {
        // The last 1 to 7 pairs as one more block: spare lanes repeat the
        // last real pair, so nothing past the source is read and the block's
        // choice of square root is that of the real pairs.
        alignas(16) float pairs[16];
        alignas(16) float out[8];
        for (int k = 0; k < 8; ++k) {
            const int j = k < n ? k : n - 1;
            pairs[2 * k] = NuLoadF(s + 2 * j);
            pairs[2 * k + 1] = NuLoadF(s + 2 * j + 1);
        }
        for (int k = 0; k < 4; ++k)
            v[k] = _mm_load_ps(pairs + 4 * k);
        NuMagnitudeBlock(v, lo, hi);
        _mm_store_ps(out, lo);
        _mm_store_ps(out + 4, hi);
        for (int k = 0; k < n; ++k)
            NuStoreF(d + k, out[k]);
    }
    return NuSPStsOk;
}

} // namespace

#define NU_DEFINE_MAGNITUDE_LEVEL(L)                                                     \
    NuSPStatus NuVectorMagnitudeLevel##L(const float* source, float* destination, int32_t n) \
    {                                                                                    \
        return NuMagnitudeBody(source, destination, n);                                  \
    }
