#pragma once
// Building blocks of the dot product of levels 1 to 4: sixteen partial sums P0..P15
// held in four 4-wide accumulators (acc[q] lane j is P(4q + j)), the short
// even/odd form, the common tail and the final combination. Included by the
// level files inside their anonymous namespace.

#include <pmmintrin.h>

#include "primitives/vector/vector_access.h"

namespace {

struct DotSums {
    __m128 acc[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
};

inline float Product(const float* a, const float* b, int32_t i) { return VLoadF(a + i) * VLoadF(b + i); }

// P0 += p_i.
inline void AddToP0(DotSums& s, const float* a, const float* b, int32_t i)
{
    s.acc[0] = _mm_add_ss(s.acc[0], _mm_set_ss(Product(a, b, i)));
}

// Lengths up to 15: E takes the even products, O the odd ones and an odd
// last product; the result is O + E.
inline float ShortDot(const float* a, const float* b, int32_t n)
{
    __m128 eo = _mm_setzero_ps();
    int32_t i = 0;
    for (; i + 1 < n; i += 2)
        eo = _mm_add_ps(eo, _mm_mul_ps(VLoad2F(a + i), VLoad2F(b + i)));
    alignas(16) float t[4];
    _mm_store_ps(t, eo);
    float e = t[0], o = t[1];
    if (i < n)
        o = o + Product(a, b, i);
    return o + e;
}

// Pairs to P0 and P1 with one 2-wide product and sum, a last single to P0.
inline void Tail(DotSums& s, const float* a, const float* b, int32_t i, int32_t n)
{
    for (; i + 1 < n; i += 2) {
        const __m128 sum = _mm_add_ps(s.acc[0], _mm_mul_ps(VLoad2F(a + i), VLoad2F(b + i)));
        s.acc[0] = _mm_shuffle_ps(sum, s.acc[0], _MM_SHUFFLE(3, 2, 1, 0));
    }
    if (i < n)
        AddToP0(s, a, b, i);
}

// Qj = (Pj + Pj+4) + (Pj+8 + Pj+12); result (Q1 + Q3) + (Q0 + Q2).
inline float Combine(const DotSums& s)
{
    const __m128 q = _mm_add_ps(_mm_add_ps(s.acc[0], s.acc[1]), _mm_add_ps(s.acc[2], s.acc[3]));
    alignas(16) float t[4];
    _mm_store_ps(t, q);
    return (t[1] + t[3]) + (t[0] + t[2]);
}

// Blocks of sixteen from i while at least 16 products remain; Load reads
// each vector as its alignment allows. Returns the next index.
template <__m128 (*LoadA)(const float*), __m128 (*LoadB)(const float*)>
int32_t Blocks16(DotSums& s, const float* a, const float* b, int32_t i, int32_t n)
{
    for (; n - i >= 16; i += 16)
        for (int q = 0; q < 4; ++q)
            s.acc[q] = _mm_add_ps(s.acc[q], _mm_mul_ps(LoadA(a + i + 4 * q), LoadB(b + i + 4 * q)));
    return i;
}

inline __m128 LoadAligned(const float* p) { return _mm_load_ps(p); }
inline __m128 LoadUnaligned(const float* p) { return _mm_loadu_ps(p); }

} // namespace
