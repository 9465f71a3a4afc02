#pragma once
// Small SSE helpers shared by the IIR kernel bodies. Included inside an
// anonymous namespace after <pmmintrin.h> (or <emmintrin.h>).

inline __m128 Splat(float v) { return _mm_set1_ps(v); }
inline __m128d Splat(double v) { return _mm_set1_pd(v); }
inline __m128 LoadU(const float* p) { return _mm_loadu_ps(p); }
inline __m128 LoadA(const float* p) { return _mm_load_ps(p); }
inline __m128d LoadU(const double* p) { return _mm_loadu_pd(p); }
inline __m128d LoadA(const double* p) { return _mm_load_pd(p); }
inline __m128 Add(__m128 a, __m128 b) { return _mm_add_ps(a, b); }
inline __m128 Sub(__m128 a, __m128 b) { return _mm_sub_ps(a, b); }
inline __m128 Mul(__m128 a, __m128 b) { return _mm_mul_ps(a, b); }
inline __m128d Add(__m128d a, __m128d b) { return _mm_add_pd(a, b); }
inline __m128d Sub(__m128d a, __m128d b) { return _mm_sub_pd(a, b); }
inline __m128d Mul(__m128d a, __m128d b) { return _mm_mul_pd(a, b); }

// Two floats at any alignment, upper lanes zero.
inline __m128 LoadPair(const float* p) { return _mm_loadl_pi(_mm_setzero_ps(), reinterpret_cast<const __m64*>(p)); }
inline void StorePair(float* p, __m128 v) { _mm_storel_pi(reinterpret_cast<__m64*>(p), v); }
