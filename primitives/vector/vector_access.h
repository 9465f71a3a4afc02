#pragma once
// Unaligned element access for the vector families of fill, copy, move,
// arithmetic, complex product and dot product: a vector may start at any
// address, so scalar and 8-byte accesses go through memcpy (a single move
// instruction), never through a cast pointer.
//
// Included by per-level files: everything stays in an anonymous namespace so
// each level keeps its own copy built with its own instruction set.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace {

inline uintptr_t VAddr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

inline float VLoadF(const void* p)
{
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void VStoreF(void* p, float v) { std::memcpy(p, &v, sizeof v); }

inline uint32_t VLoad32(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void VStore32(void* p, uint32_t v) { std::memcpy(p, &v, sizeof v); }

inline uint64_t VLoad64(const void* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void VStore64(void* p, uint64_t v) { std::memcpy(p, &v, sizeof v); }

inline uint16_t VLoad16(const void* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void VStore16(void* p, uint16_t v) { std::memcpy(p, &v, sizeof v); }

inline __m128i VLoadU(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
inline __m128i VLoadA(const void* p) { return _mm_load_si128(static_cast<const __m128i*>(p)); }
inline void VStoreU(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
inline void VStoreA(void* p, __m128i v) { _mm_store_si128(static_cast<__m128i*>(p), v); }
inline void VStream(void* p, __m128i v) { _mm_stream_si128(static_cast<__m128i*>(p), v); }

// Two floats as the low half of a register, and back.
inline __m128 VLoad2F(const void* p) { return _mm_castsi128_ps(_mm_loadl_epi64(static_cast<const __m128i*>(p))); }
inline void VStore2F(void* p, __m128 v) { _mm_storel_epi64(static_cast<__m128i*>(p), _mm_castps_si128(v)); }

} // namespace
