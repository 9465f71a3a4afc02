// Level 0 (SSE2) of the dot product: one running sum, or eight partial sums
// in two 4-wide accumulators once the second vector is on the 16-byte grid.
#include "primitives/vector/vector_dot.h"

#include "primitives/vector/vector_access.h"

NuSPStatus NuVectorDotProductLevel0(const float* first, const float* second, int32_t n, float* result)
{
    if (!first || !second || !result)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    const uintptr_t b = VAddr(second);
    const int32_t h = b % 16 == 0 ? 0 : int32_t(16 - b % 16) / 4;
    float sum = 0.0f;
    if (b % 4 != 0 || n < h + 8) {
        for (int32_t i = 0; i < n; ++i)
            sum = sum + VLoadF(first + i) * VLoadF(second + i);
        *result = sum;
        return NuSPStsOk;
    }
    float p0 = 0.0f;
    int32_t i = 0;
    for (; i < h; ++i)
        p0 = p0 + VLoadF(first + i) * VLoadF(second + i);
    __m128 low = _mm_set_ss(p0);   // P0..P3
    __m128 high = _mm_setzero_ps(); // P4..P7
    const int32_t blocks = (n - h) / 8;
    for (int32_t k = 0; k < blocks; ++k, i += 8) {
        low = _mm_add_ps(low, _mm_mul_ps(_mm_loadu_ps(first + i), _mm_load_ps(second + i)));
        high = _mm_add_ps(high, _mm_mul_ps(_mm_loadu_ps(first + i + 4), _mm_load_ps(second + i + 4)));
    }
    alignas(16) float t[4];
    _mm_store_ps(t, _mm_add_ps(low, high)); // P0+P4, P1+P5, P2+P6, P3+P7
    sum = (t[0] + t[2]) + (t[1] + t[3]);
    for (; i < n; ++i)
        sum = sum + VLoadF(first + i) * VLoadF(second + i);
    *result = sum;
    return NuSPStsOk;
}
