#pragma once
// Element access for kernels that accept any byte alignment: scalar and
// 8-byte moves go through memcpy (one movss/movq), never through a cast
// pointer, so a 2-byte-aligned float vector is as valid as an aligned one.
//
// Included by the per-level kernel files; everything stays in an anonymous
// namespace so each level keeps its own copy built with its own flags.

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace {

inline uintptr_t NuAddr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

inline float NuLoadF(const void* p)
{
    float v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void NuStoreF(void* p, float v) { std::memcpy(p, &v, sizeof v); }

inline double NuLoadD(const void* p)
{
    double v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void NuStoreD(void* p, double v) { std::memcpy(p, &v, sizeof v); }

inline uint32_t NuLoadBits(const void* p)
{
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline uint32_t NuFloatBits(float f)
{
    uint32_t v;
    std::memcpy(&v, &f, sizeof v);
    return v;
}

inline float NuBitsFloat(uint32_t v)
{
    float f;
    std::memcpy(&f, &v, sizeof f);
    return f;
}

// Two floats (8 bytes) into the low half of a vector, upper half zero.
inline __m128 NuLoad2F(const void* p)
{
    return _mm_castsi128_ps(_mm_loadl_epi64(static_cast<const __m128i*>(p)));
}

inline void NuStore2F(void* p, __m128 v) { _mm_storel_epi64(static_cast<__m128i*>(p), _mm_castps_si128(v)); }

inline __m128 NuLoad1F(const void* p) { return _mm_set_ss(NuLoadF(p)); }

inline void NuStore1F(void* p, __m128 v) { NuStoreF(p, _mm_cvtss_f32(v)); }

} // namespace
