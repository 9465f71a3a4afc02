#pragma once
// Column-pass routines of the large complex transforms, levels 1 to 4
// (128-bit vectors at every level; included by the level files).
//
// Values are complex floats (8 bytes); counts, strides and offsets are in
// values. A radix-r pass works on G groups of r positions of L lanes
// (position p of group g at value (g r + p) L), the data in the split layout
// (groups of four values as four real parts, then four imaginary parts).
// Twiddle slot s of lane group l lies at byte 32 ((r - 1) l + s) and belongs
// to the input at position rev(s + 1); each group rereads the table.

#include <pmmintrin.h>

#include <cstdint>

#include "primitives/dispatch/status.h"

namespace {

using V = __m128;

struct Cx {
    V re, im;
};

inline Cx operator+(Cx a, Cx b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
inline Cx operator-(Cx a, Cx b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }

inline bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

template <bool Inverse>
inline Cx Twiddled(const float* at, const float* slot)
{
    const V xr = _mm_load_ps(at), xi = _mm_load_ps(at + 4);
    const V wr = _mm_load_ps(slot), wi = _mm_load_ps(slot + 4);
    if (!Inverse)
        return {_mm_sub_ps(_mm_mul_ps(xr, wr), _mm_mul_ps(xi, wi)), _mm_add_ps(_mm_mul_ps(xr, wi), _mm_mul_ps(xi, wr))};
    return {_mm_add_ps(_mm_mul_ps(xr, wr), _mm_mul_ps(xi, wi)), _mm_sub_ps(_mm_mul_ps(xi, wr), _mm_mul_ps(xr, wi))};
}

inline Cx Plain(const float* at) { return {_mm_load_ps(at), _mm_load_ps(at + 4)}; }
inline void Put(float* at, Cx v)
{
    _mm_store_ps(at, v.re);
    _mm_store_ps(at + 4, v.im);
}

// d - i u forward, d + i u inverse, and its twin.
template <bool Inverse>
inline Cx MinusI(Cx d, Cx u)
{
    if (!Inverse)
        return {_mm_add_ps(d.re, u.im), _mm_sub_ps(d.im, u.re)};
    return {_mm_sub_ps(d.re, u.im), _mm_add_ps(d.im, u.re)};
}
template <bool Inverse>
inline Cx PlusI(Cx d, Cx u)
{
    return MinusI<!Inverse>(d, u);
}

template <int Radix, bool Inverse>
void ColumnPass(const float* src, float* dst, int64_t lanes, int64_t groups, const float* twiddles)
{
    constexpr int kRev2[2] = {0, 1};
    constexpr int kRev4[4] = {0, 2, 1, 3};
    constexpr int kRev8[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    const int64_t positionFloats = 2 * lanes;
    for (int64_t g = 0; g < groups; ++g) {
        const float* in = src + g * Radix * positionFloats;
        float* out = dst + g * Radix * positionFloats;
        const float* slot = twiddles;
        for (int64_t l = 0; l < lanes / 4; ++l, slot += 8 * (Radix - 1)) {
            Cx e[Radix];
            e[0] = Plain(in + 8 * l);
            for (int n = 1; n < Radix; ++n) {
                const int position = Radix == 2 ? kRev2[n] : Radix == 4 ? kRev4[n] : kRev8[n];
                e[n] = Twiddled<Inverse>(in + position * positionFloats + 8 * l, slot + 8 * (n - 1));
            }
            Cx y[Radix];
            if (Radix == 2) {
                y[0] = e[0] + e[1];
                y[1] = e[0] - e[1];
            } else if (Radix == 4) {
                const Cx s = e[0] + e[2], d = e[0] - e[2], t = e[1] + e[3], u = e[1] - e[3];
                y[0] = s + t;
                y[2] = s - t;
                y[1] = MinusI<Inverse>(d, u);
                y[3] = PlusI<Inverse>(d, u);
            } else {
                const Cx a0 = e[0] + e[4], a1 = e[0] - e[4], a2 = e[2] + e[6], a3 = e[2] - e[6];
                const Cx a4 = e[1] + e[5], a5 = e[1] - e[5], a6 = e[3] + e[7], a7 = e[3] - e[7];
                const Cx c0 = a0 + a2, c2 = a0 - a2, c4 = a4 + a6, c6 = a4 - a6;
                const Cx c1 = MinusI<Inverse>(a1, a3), c3 = PlusI<Inverse>(a1, a3);
                const Cx c5 = MinusI<Inverse>(a5, a7), c7 = PlusI<Inverse>(a5, a7);
                const V h = _mm_castsi128_ps(_mm_set1_epi32(0x3F3504F4));
                const V nh = _mm_castsi128_ps(_mm_set1_epi32(int32_t(0xBF3504F4)));
                Cx e5, e7;
                if (!Inverse) {
                    e5 = {_mm_mul_ps(_mm_add_ps(c5.re, c5.im), h), _mm_mul_ps(_mm_sub_ps(c5.im, c5.re), h)};
                    e7 = {_mm_mul_ps(_mm_sub_ps(c7.re, c7.im), nh), _mm_mul_ps(_mm_add_ps(c7.re, c7.im), nh)};
                } else {
                    e5 = {_mm_mul_ps(_mm_sub_ps(c5.re, c5.im), h), _mm_mul_ps(_mm_add_ps(c5.im, c5.re), h)};
                    e7 = {_mm_mul_ps(_mm_add_ps(c7.re, c7.im), nh), _mm_mul_ps(_mm_sub_ps(c7.im, c7.re), nh)};
                }
                y[0] = c0 + c4;
                y[4] = c0 - c4;
                y[2] = MinusI<Inverse>(c2, c6);
                y[6] = PlusI<Inverse>(c2, c6);
                y[1] = c1 + e5;
                y[5] = c1 - e5;
                y[3] = c3 + e7;
                y[7] = c3 - e7;
            }
            for (int p = 0; p < Radix; ++p)
                Put(out + p * positionFloats + 8 * l, y[p]);
        }
    }
}

// Rows of `values` values (a positive multiple of 8) from the strided side
// to the contiguous one, 64 bytes per step.
inline void GatherBlock(const float* src, float* dst, int64_t stride, int64_t rows, int32_t values)
{
    const bool aligned = Aligned16(src);
    for (int64_t a = 0; a < rows; ++a) {
        const float* s = src + 2 * a * stride;
        float* d = dst + 2 * a * int64_t(values);
        for (int32_t v = 0; v < values; v += 8) {
            for (int q = 0; q < 4; ++q) {
                const V x = aligned ? _mm_load_ps(s + 2 * v + 4 * q) : _mm_loadu_ps(s + 2 * v + 4 * q);
                _mm_store_ps(d + 2 * v + 4 * q, x);
            }
        }
    }
}

// Stores 16 bytes at p, aligned or as two 8-byte halves.
inline void StoreSide(float* p, V x, bool aligned)
{
    if (aligned) {
        _mm_store_ps(p, x);
    } else {
        _mm_storel_pi(reinterpret_cast<__m64*>(p), x);
        _mm_storeh_pi(reinterpret_cast<__m64*>(p + 2), x);
    }
}

// The reverse of GatherBlock; mode 1 turns each split group into four
// interleaved values.
inline void ScatterBlock(float* dst, const float* src, int64_t stride, int64_t rows, int32_t values, int32_t mode)
{
    const bool aligned = Aligned16(dst);
    for (int64_t a = 0; a < rows; ++a) {
        float* d = dst + 2 * a * stride;
        const float* s = src + 2 * a * int64_t(values);
        for (int32_t v = 0; v < values; v += 8) {
            for (int q = 0; q < 2; ++q) {
                const float* group = s + 2 * v + 8 * q;
                V lo = _mm_load_ps(group), hi = _mm_load_ps(group + 4);
                if (mode == 1) {
                    const V re = lo, im = hi;
                    lo = _mm_unpacklo_ps(re, im);
                    hi = _mm_unpackhi_ps(re, im);
                }
                StoreSide(d + 2 * v + 8 * q, lo, aligned);
                StoreSide(d + 2 * v + 8 * q + 4, hi, aligned);
            }
        }
    }
}

inline void GatherBlockPlanar(const float* re, const float* im, float* dst, int64_t strideFloats, int32_t rows,
                              int32_t values)
{
    const bool aligned = Aligned16(re) && Aligned16(im);
    for (int32_t a = 0; a < rows; ++a) {
        for (int32_t v = 0; v < values; v += 4) {
            const int64_t at = int64_t(a) * strideFloats + v;
            _mm_store_ps(dst, aligned ? _mm_load_ps(re + at) : _mm_loadu_ps(re + at));
            _mm_store_ps(dst + 4, aligned ? _mm_load_ps(im + at) : _mm_loadu_ps(im + at));
            dst += 8;
        }
    }
}

inline void ScatterBlockPlanar(float* re, float* im, const float* src, int64_t strideFloats, int32_t rows,
                               int32_t values)
{
    const bool aligned = Aligned16(re) && Aligned16(im);
    for (int32_t a = 0; a < rows; ++a) {
        for (int32_t v = 0; v < values; v += 4) {
            const int64_t at = int64_t(a) * strideFloats + v;
            StoreSide(re + at, _mm_load_ps(src), aligned);
            StoreSide(im + at, _mm_load_ps(src + 4), aligned);
            src += 8;
        }
    }
}

inline NuSPStatus CopyBytes(const void* src, void* dst, int64_t bytes,
                            void (*copy)(const void*, void*, int64_t))
{
    if (!src || !dst)
        return NuSPStsNullPtr;
    if (int32_t(uint32_t(uint64_t(bytes))) < 1)
        return NuSPStsSizeErr;
    copy(src, dst, bytes);
    return NuSPStsOk;
}

} // namespace
