#pragma once
// Power of two vectors, included once per level file. The logarithm,
// exponential, limits and special-value rules are the constant-exponent
// power's own.

#include <emmintrin.h>

#include "primitives/vmath/vector_pow.h"
#include "primitives/vmath/vector_pow_const_body.h"

namespace {

// One element through the element routine; both sources are read before
// dst[index] is written, so dst may be x or y.
inline void NuPowElement(const float* x, const float* y, float* dst, int32_t index, int32_t* status)
{
    NuPowConstElement(x, NuVMathLoad(y + index), dst, index, status);
}

template <int Block>
inline NuSPStatus NuPowKernel(const float* x, const float* y, float* dst, int32_t len)
{
    if (!dst || !y || !x)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    NuVMathFPControl fp;
    constexpr int kGroups = Block / 4;
    int32_t status = NuSPStsOk;
    const int32_t whole = len - len % 8;
    const __m128d one = _mm_set1_pd(1.0);
    int32_t i = 0;
    for (; i < whole; i += Block) {
        __m128d t[kGroups][2];
        bool pass = true;
        for (int g = 0; g < kGroups; ++g) {
            const __m128 xv = _mm_loadu_ps(x + i + 4 * g);
            const __m128 yv = _mm_loadu_ps(y + i + 4 * g);
            __m128d ln0, ln1; // ln x: the product with 1 is exact
            NuPowFastTLanes(xv, one, ln0, ln1);
            t[g][0] = _mm_mul_pd(_mm_cvtps_pd(yv), ln0);
            t[g][1] = _mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(yv, yv)), ln1);
            pass = (NuPowNormalMask(xv) & NuPowFastMask(t[g][0], t[g][1])) == 0xF && pass;
        }
        if (pass) {
            __m128 r[kGroups];
            for (int g = 0; g < kGroups; ++g)
                r[g] = NuPowFastExpLanes(t[g][0], t[g][1]);
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(dst + i + 4 * g, r[g]);
        } else {
            for (int32_t m = i; m < i + Block; ++m)
                NuPowElement(x, y, dst, m, &status);
        }
    }
    for (; i < len; ++i) {
        const uint32_t b = NuVMathLoadBits(x + i);
        if (NuVMathIsPositiveNormal(b)) {
            const double t = NuPowFastT(b, double(NuVMathLoad(y + i)));
            if (NuPowUpperAbs(t) <= kPowFastLimit) {
                NuVMathStore(dst + i, NuPowFastExp(t));
                continue;
            }
        }
        NuPowElement(x, y, dst, i, &status);
    }
    return NuSPStatus(status);
}

} // namespace
