#pragma once
// Real split of levels 1 to 4 (four-lane vectors): between the spectrum Z of
// the h complex points z[j] = x[2j] + i x[2j+1] and the packed real spectrum
// of x. Four bins k = 4g+1 .. 4g+4 and their mirrors h-k per step, in place
// (forward) or from src to dst (inverse); points move as 8-byte units, so the
// data need only float alignment. In the last step the fourth bin is the
// middle one, h/2, whose results are not stored. Included by the level files.

#include <pmmintrin.h>

#include <cstdint>

namespace {

// Points at..at+3 as real and imaginary lanes, lane t = point at + t.
inline void LoadPoints(const float* p, __m128& re, __m128& im)
{
    const __m128 a = _mm_loadu_ps(p), b = _mm_loadu_ps(p + 4);
    re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
    im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
}

// The same with lane t = point at + 3 - t (the mirrors in step order).
inline void LoadMirrors(const float* p, __m128& re, __m128& im)
{
    LoadPoints(p, re, im);
    re = _mm_shuffle_ps(re, re, _MM_SHUFFLE(0, 1, 2, 3));
    im = _mm_shuffle_ps(im, im, _MM_SHUFFLE(0, 1, 2, 3));
}

// Stores lanes 0..count-1 as points at, at+1, ...
inline void StorePoints(float* p, __m128 re, __m128 im, int count)
{
    const __m128 lo = _mm_unpacklo_ps(re, im), hi = _mm_unpackhi_ps(re, im);
    if (count == 4) {
        _mm_storeu_ps(p, lo);
        _mm_storeu_ps(p + 4, hi);
    } else {
        _mm_storeu_ps(p, lo);
        _mm_storel_pi(reinterpret_cast<__m64*>(p + 4), hi);
    }
}

// Stores lanes 0..count-1 as points at+3, at+2, ... (mirror order).
inline void StoreMirrors(float* p, __m128 re, __m128 im, int count)
{
    re = _mm_shuffle_ps(re, re, _MM_SHUFFLE(0, 1, 2, 3));
    im = _mm_shuffle_ps(im, im, _MM_SHUFFLE(0, 1, 2, 3));
    const __m128 lo = _mm_unpacklo_ps(re, im), hi = _mm_unpackhi_ps(re, im);
    if (count == 4) {
        _mm_storeu_ps(p, lo);
    } else {
        // Lane 3 (point at) is the middle bin: keep it.
        _mm_storeh_pi(reinterpret_cast<__m64*>(p + 2), lo);
    }
    _mm_storeu_ps(p + 4, hi);
}

inline void SplitForward(float* data, int64_t h, const float* table)
{
    const int64_t steps = h / 8; // N/16
    for (int64_t g = 0; g < steps; ++g) {
        const int64_t k = 4 * g + 1;
        const int64_t m = h - 4 * g - 4; // lowest mirror of the step
        __m128 ar, ai, br, bi;
        LoadPoints(data + 2 * k, ar, ai);
        LoadMirrors(data + 2 * m, br, bi);
        const __m128 w0 = _mm_load_ps(table + 8 * g), w1 = _mm_load_ps(table + 8 * g + 4);
        const __m128 dr = _mm_sub_ps(ar, br), si = _mm_add_ps(ai, bi);
        const __m128 p = _mm_sub_ps(_mm_mul_ps(w1, si), _mm_mul_ps(w0, dr));
        const __m128 q = _mm_add_ps(_mm_mul_ps(w0, si), _mm_mul_ps(w1, dr));
        const int count = g == steps - 1 ? 3 : 4;
        StorePoints(data + 2 * k, _mm_add_ps(br, q), _mm_sub_ps(p, bi), count);
        StoreMirrors(data + 2 * m, _mm_sub_ps(ar, q), _mm_sub_ps(p, ai), count);
    }
    data[2 * (h / 2) + 1] = -data[2 * (h / 2) + 1];
}

inline void SplitInverse(const float* src, float* dst, int64_t h, const float* table)
{
    const int64_t mid = 2 * (h / 2);
    const float midRe = src[mid], midIm = src[mid + 1];
    dst[mid] = midRe * 2.0f;
    dst[mid + 1] = midIm * -2.0f;
    const int64_t steps = h / 8;
    for (int64_t g = 0; g < steps; ++g) {
        const int64_t k = 4 * g + 1;
        const int64_t m = h - 4 * g - 4;
        __m128 ar, ai, br, bi;
        LoadPoints(src + 2 * k, ar, ai);
        LoadMirrors(src + 2 * m, br, bi);
        const __m128 ci = _mm_load_ps(table + 8 * g), sn = _mm_load_ps(table + 8 * g + 4);
        const __m128 sr = _mm_add_ps(ar, br), dr = _mm_sub_ps(ar, br);
        const __m128 si = _mm_add_ps(ai, bi), di = _mm_sub_ps(ai, bi);
        const __m128 u = _mm_add_ps(_mm_mul_ps(sn, si), _mm_mul_ps(ci, dr));
        const __m128 v = _mm_sub_ps(_mm_mul_ps(sn, dr), _mm_mul_ps(ci, si));
        const int count = g == steps - 1 ? 3 : 4;
        StorePoints(dst + 2 * k, _mm_add_ps(sr, v), _mm_add_ps(di, u), count);
        StoreMirrors(dst + 2 * m, _mm_sub_ps(sr, v), _mm_sub_ps(u, di), count);
    }
}

} // namespace
