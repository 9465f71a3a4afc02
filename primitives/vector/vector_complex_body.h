#pragma once
// The complex product of levels 1 to 4 (SSE3): blocks of four complex
// elements, both sources loaded whole before the block is stored, so the
// destination may be either source. Included by the level files inside
// their anonymous namespace.

#include <pmmintrin.h>

#include "primitives/vector/vector_access.h"

namespace {

constexpr int32_t kComplexStreamBlocks = 10922;

// (ar + i ai)(br + i bi) for two pairs: re = ar br - ai bi, im = ai br + ar bi.
inline __m128 MulPairs(__m128 a, __m128 b)
{
    const __m128 t1 = _mm_mul_ps(a, _mm_moveldup_ps(b));
    const __m128 t2 = _mm_mul_ps(_mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 0, 1)), _mm_movehdup_ps(b));
    return _mm_addsub_ps(t1, t2);
}

inline void MulOne(const float* a, const float* b, float* d, int32_t k)
{
    const float ar = VLoadF(a + 2 * k), ai = VLoadF(a + 2 * k + 1);
    const float br = VLoadF(b + 2 * k), bi = VLoadF(b + 2 * k + 1);
    VStoreF(d + 2 * k, ar * br - ai * bi);
    VStoreF(d + 2 * k + 1, ai * br + ar * bi);
}

enum class ComplexStore { Aligned, Unaligned, Stream };

template <ComplexStore K>
int32_t MulBlocks(const float* a, const float* b, float* d, int32_t k, int32_t n)
{
    for (; k + 4 <= n; k += 4) {
        const __m128 a0 = _mm_loadu_ps(a + 2 * k), a1 = _mm_loadu_ps(a + 2 * k + 4);
        const __m128 b0 = _mm_loadu_ps(b + 2 * k), b1 = _mm_loadu_ps(b + 2 * k + 4);
        const __m128 r0 = MulPairs(a0, b0), r1 = MulPairs(a1, b1);
        if (K == ComplexStore::Aligned) {
            _mm_store_ps(d + 2 * k, r0);
            _mm_store_ps(d + 2 * k + 4, r1);
        } else if (K == ComplexStore::Stream) {
            _mm_stream_ps(d + 2 * k, r0);
            _mm_stream_ps(d + 2 * k + 4, r1);
        } else {
            _mm_storeu_ps(d + 2 * k, r0);
            _mm_storeu_ps(d + 2 * k + 4, r1);
        }
    }
    return k;
}

template <bool MayStream>
void MulComplex(const float* a, const float* b, float* d, int32_t n)
{
    int32_t k = 0;
    if (n >= 5) {
        if (VAddr(d) % 8 == 0) {
            if (VAddr(d) % 16 != 0)
                MulOne(a, b, d, k++);
            const bool allAligned = VAddr(a + 2 * k) % 16 == 0 && VAddr(b + 2 * k) % 16 == 0;
            if (MayStream && allAligned && (n - k) / 4 > kComplexStreamBlocks) {
                k = MulBlocks<ComplexStore::Stream>(a, b, d, k, n);
                _mm_sfence();
            } else {
                k = MulBlocks<ComplexStore::Aligned>(a, b, d, k, n);
            }
        } else {
            k = MulBlocks<ComplexStore::Unaligned>(a, b, d, k, n);
        }
    }
    for (; k < n; ++k)
        MulOne(a, b, d, k);
}

} // namespace
