/*
 * Converts in three stages: single elements until the destination is 16-byte aligned, vector
 * blocks, then steps of four, two and one. The block helpers take pointers and count by reference,
 * so each stage resumes where the previous one stopped. Load and store forms are picked once,
 * before the block loop. The macro at the end turns the two bodies into the named functions of one
 * level.
 */
#pragma once
// Integer-to-float conversion, shared by the level files; kLevel picks the
// sign extension (SSE4.1 from level 3) and the block size.

#include <smmintrin.h>

#include "primitives/vector/int_to_float.h"
#include "primitives/vector/lane_access.h"

namespace {

inline int16_t NuLoadI16(const int16_t* p)
{
    int16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline int32_t NuLoadI32(const int32_t* p)
{
    int32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Sign-extends the low four 16-bit lanes to 32 bits.
template <int kLevel>
inline __m128i NuWiden16(__m128i v)
{
#if defined(__SSE4_1__)
    // Both forms give the same lanes; without SSE4.1 enabled at build time only the shift below is
    // compiled.
    if (kLevel >= 3)
        return _mm_cvtepi16_epi32(v);
#endif
    // Doubling each lane puts a copy in the upper half, and the arithmetic shift brings it down
    // with its sign: 0xFFFE becomes 0xFFFEFFFE, then 0xFFFFFFFE, which is -2.
    return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
}

template <bool kAlignedStore>
inline void NuStore4(float* d, __m128 v)
{
    if (kAlignedStore)
        _mm_store_ps(d, v);
    else
        _mm_storeu_ps(d, v);
}

inline __m128i NuLoad16(const void* p, bool aligned)
{
    return aligned ? _mm_load_si128(static_cast<const __m128i*>(p)) : _mm_loadu_si128(static_cast<const __m128i*>(p));
}

template <int kLevel, bool kAlignedStore>
inline void NuInt16Blocks(const int16_t*& s, float*& d, int32_t& n)
{
    // One test serves the whole loop, as s moves 16 bytes per pass and keeps its alignment.
    const bool aligned = (NuAddr(s) & 15) == 0;
    for (; n >= 8; n -= 8, s += 8, d += 8) {
        const __m128i v = NuLoad16(s, aligned);
        NuStore4<kAlignedStore>(d, _mm_cvtepi32_ps(NuWiden16<kLevel>(v)));
        // NuWiden16 reads only the low four lanes, so the upper four are moved down first.
        NuStore4<kAlignedStore>(d + 4, _mm_cvtepi32_ps(NuWiden16<kLevel>(_mm_unpackhi_epi64(v, v))));
    }
}

template <int kLevel>
inline NuSPStatus NuInt16ToFloatBody(const int16_t* s, float* d, int32_t n)
{
    if (!s || !d)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    // A destination ending in 4 takes three single floats to reach the boundary. One that is not a
    // multiple of 4 can never reach it, so the loop is skipped and the blocks use unaligned
    // stores.
    while (n > 0 && (NuAddr(d) & 15) != 0 && (NuAddr(d) & 3) == 0) {
        NuStoreF(d, static_cast<float>(NuLoadI16(s)));
        ++s; ++d; --n;
    }
    if ((NuAddr(d) & 15) == 0)
        NuInt16Blocks<kLevel, true>(s, d, n);
    else
        NuInt16Blocks<kLevel, false>(s, d, n);
    if (n >= 4) {
        const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(s));
        _mm_storeu_ps(d, _mm_cvtepi32_ps(NuWiden16<kLevel>(v)));
        s += 4; d += 4; n -= 4;
    }
    if (n >= 2) {
        // Reads exactly two 16-bit values as 4 bytes; a wider load could pass the end of the
        // source.
        const __m128i v = _mm_cvtsi32_si128(static_cast<int>(NuLoadBits(s)));
        NuStore2F(d, _mm_cvtepi32_ps(NuWiden16<kLevel>(v)));
        s += 2; d += 2; n -= 2;
    }
    if (n >= 1)
        NuStoreF(d, static_cast<float>(NuLoadI16(s)));
    return NuSPStsOk;
}

template <int kLevel, bool kAlignedStore>
inline void NuInt32Blocks(const int32_t*& s, float*& d, int32_t& n)
{
    const bool aligned = (NuAddr(s) & 15) == 0;
    // Level 1 works in single vectors and leaves at most three elements, so the caller's step of
    // four finds work only at the other levels.
    if (kLevel == 1) {
        for (; n >= 4; n -= 4, s += 4, d += 4)
            NuStore4<kAlignedStore>(d, _mm_cvtepi32_ps(NuLoad16(s, aligned)));
        return;
    }
    for (; n >= 8; n -= 8, s += 8, d += 8) {
        const __m128i a = NuLoad16(s, aligned), b = NuLoad16(s + 4, aligned);
        NuStore4<kAlignedStore>(d, _mm_cvtepi32_ps(a));
        NuStore4<kAlignedStore>(d + 4, _mm_cvtepi32_ps(b));
    }
}

// Source and destination elements are both 4 bytes wide, so when converting in place each element
// is read before its slot is overwritten.
template <int kLevel>
inline NuSPStatus NuInt32ToFloatBody(const int32_t* s, float* d, int32_t n)
{
    if (!s || !d)
        return NuSPStsNullPtr;
    if (n < 1)
        return NuSPStsSizeErr;
    while (n > 0 && (NuAddr(d) & 15) != 0 && (NuAddr(d) & 3) == 0) {
        NuStoreF(d, static_cast<float>(NuLoadI32(s)));
        ++s; ++d; --n;
    }
    if ((NuAddr(d) & 15) == 0)
        NuInt32Blocks<kLevel, true>(s, d, n);
    else
        NuInt32Blocks<kLevel, false>(s, d, n);
    if (n >= 4) {
        _mm_storeu_ps(d, _mm_cvtepi32_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s))));
        s += 4; d += 4; n -= 4;
    }
    if (n >= 2) {
        NuStore2F(d, _mm_cvtepi32_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(s))));
        s += 2; d += 2; n -= 2;
    }
    if (n >= 1)
        NuStoreF(d, static_cast<float>(NuLoadI32(s)));
    return NuSPStsOk;
}

} // namespace

#define NU_DEFINE_INT_TO_FLOAT_LEVEL(L)                                                            \
    NuSPStatus NuVectorInt16ToFloatLevel##L(const int16_t* source, float* destination, int32_t n)  \
    {                                                                                              \
        return NuInt16ToFloatBody<L>(source, destination, n);                                      \
    }                                                                                              \
    NuSPStatus NuVectorInt32ToFloatLevel##L(const int32_t* source, float* destination, int32_t n)  \
    {                                                                                              \
        return NuInt32ToFloatBody<L>(source, destination, n);                                      \
    }
