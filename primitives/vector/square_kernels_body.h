/*
 * Squares vectors of real and complex floats and doubles; a macro at the end wraps the bodies into
 * the exported kernels of one level. Except for 64fc, a body first squares single elements to
 * bring the destination to a 16-byte boundary, then runs a main loop whose loads and stores are
 * picked from the addresses, and finishes with smaller tails. In each step the loads come before
 * the stores to the same elements, which is what lets source and destination be the same vector.
 * The bodies rely on n being at least 1.
 */
#pragma once
// Body of the square kernels, included once by each level's file so that
// every level holds its own copy compiled with its own instruction set.

#include <pmmintrin.h>

#include "primitives/vector/lane_access.h"

namespace {

// The head tests only address bits 2 and 3, so it ends after at most three elements whatever the
// address. A destination at 4 mod 16 reaches the boundary after three floats; one at 6 mod 16
// stops at 2 mod 16, and the test against 15 then sends it to the unaligned stores.
inline void NuSquare32fBody(const float* s, float* d, int32_t n)
{
    // Head: single elements until the destination is 16-byte aligned.
    while (n > 0 && (NuAddr(d) & 12) != 0) {
        const float x = NuLoadF(s);
        NuStoreF(d, x * x);
        ++s;
        ++d;
        --n;
    }
    if (n >= 8) {
        if ((NuAddr(d) & 15) == 0) {
            if ((NuAddr(s) & 15) == 0) {
                do {
                    // Both loads must stay ahead of the stores, since in place d and s are the
                    // same address.
                    const __m128 a = _mm_load_ps(s), b = _mm_load_ps(s + 4);
                    _mm_store_ps(d, _mm_mul_ps(a, a));
                    _mm_store_ps(d + 4, _mm_mul_ps(b, b));
                    s += 8; d += 8; n -= 8;
                } while (n >= 8);
            } else if ((NuAddr(s) & 7) == 0) {
                do {
                    const __m128 a = _mm_loadu_ps(s), b = _mm_loadu_ps(s + 4);
                    _mm_store_ps(d, _mm_mul_ps(a, a));
                    _mm_store_ps(d + 4, _mm_mul_ps(b, b));
                    s += 8; d += 8; n -= 8;
                } while (n >= 8);
            } else {
                // Sources that are not 8-byte aligned split cache lines often.
                do {
                    const __m128 a = _mm_castsi128_ps(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(s)));
                    const __m128 b = _mm_castsi128_ps(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + 4)));
                    _mm_store_ps(d, _mm_mul_ps(a, a));
                    _mm_store_ps(d + 4, _mm_mul_ps(b, b));
                    s += 8; d += 8; n -= 8;
                } while (n >= 8);
            }
        } else {
            do {
                const __m128 a = _mm_loadu_ps(s), b = _mm_loadu_ps(s + 4);
                _mm_storeu_ps(d, _mm_mul_ps(a, a));
                _mm_storeu_ps(d + 4, _mm_mul_ps(b, b));
                s += 8; d += 8; n -= 8;
            } while (n >= 8);
        }
    }
    // From 0 to 7 elements remain and are taken as 4, 2 and 1, so 7 uses all three steps. Access
    // is unaligned because a short vector gets here without its source alignment having been
    // tested.
    if (n >= 4) {
        const __m128 a = _mm_loadu_ps(s);
        _mm_storeu_ps(d, _mm_mul_ps(a, a));
        s += 4; d += 4; n -= 4;
    }
    if (n >= 2) {
        const __m128 a = NuLoad2F(s);
        NuStore2F(d, _mm_mul_ps(a, a));
        s += 2; d += 2; n -= 2;
    }
    if (n >= 1) {
        const float x = NuLoadF(s);
        NuStoreF(d, x * x);
    }
}

// The mode is a non-negative result of NuSquareBodyPath. Mode 0 requires a 16-byte aligned p, as
// _mm_load_pd faults otherwise; the casts around lddqu change the type and no bits.
inline __m128d NuLoadPd(const double* p, int mode)
{
    if (mode == 0)
        return _mm_load_pd(p);
    if (mode == 1)
        return _mm_loadu_pd(p);
    return _mm_castsi128_pd(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Load strategy of the body: 0 aligned, 1 unaligned, 2 lddqu; -1 for a
// destination that cannot be aligned (unaligned loads and stores).
inline int NuSquareBodyPath(const void* s, const void* d)
{
    // The destination is tested first because it decides the kind of store; the source then only
    // selects the load.
    if ((NuAddr(d) & 15) != 0)
        return -1;
    if ((NuAddr(s) & 15) == 0)
        return 0;
    return (NuAddr(s) & 7) == 0 ? 1 : 2;
}

inline void NuSquare64fBody(const double* s, double* d, int32_t n)
{
    // One double moves a destination at 8 mod 16 onto the boundary. This runs without looking at
    // n, so n = 0 would write an element; n = 1 ends here with nothing left for the later steps.
    if ((NuAddr(d) & 8) != 0) {
        const double x = NuLoadD(s);
        NuStoreD(d, x * x);
        ++s; ++d; --n;
    }
    if (n >= 4) {
        const int path = NuSquareBodyPath(s, d);
        do {
            // Path -1 describes the destination and is no load mode, so it is mapped to the plain
            // unaligned load.
            const __m128d a = NuLoadPd(s, path < 0 ? 1 : path), b = NuLoadPd(s + 2, path < 0 ? 1 : path);
            if (path < 0) {
                _mm_storeu_pd(d, _mm_mul_pd(a, a));
                _mm_storeu_pd(d + 2, _mm_mul_pd(b, b));
            } else {
                _mm_store_pd(d, _mm_mul_pd(a, a));
                _mm_store_pd(d + 2, _mm_mul_pd(b, b));
            }
            s += 4; d += 4; n -= 4;
        } while (n >= 4);
    }
    if (n >= 2) {
        const __m128d a = _mm_loadu_pd(s);
        _mm_storeu_pd(d, _mm_mul_pd(a, a));
        s += 2; d += 2; n -= 2;
    }
    if (n >= 1) {
        const double x = NuLoadD(s);
        NuStoreD(d, x * x);
    }
}

// Squares two complex floats held as (re0, im0, re1, im1).
inline __m128 NuSquare2C(__m128 v)
{
    // Each part is duplicated into neighbouring lanes: (re0, re0, re1, re1) and (im0, im0, im1,
    // im1). For 1+2i and 3+4i, real becomes (-3, -3, -7, -7) and imag (4, 4, 24, 24); lanes 0 and
    // 2 of each are then interleaved to (-3, 4, -7, 24).
    const __m128 re = _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 0, 0));
    const __m128 im = _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 1, 1));
    const __m128 rr = _mm_mul_ps(re, re), ii = _mm_mul_ps(im, im), ri = _mm_mul_ps(re, im);
    const __m128 real = _mm_sub_ps(rr, ii), imag = _mm_add_ps(ri, ri);
    // (real0, imag0, real1, imag1)
    return _mm_unpacklo_ps(_mm_shuffle_ps(real, real, _MM_SHUFFLE(2, 2, 2, 0)),
                           _mm_shuffle_ps(imag, imag, _MM_SHUFFLE(2, 2, 2, 0)));
}

inline void NuSquare1C(const float* s, float* d)
{
    // Both parts are read before either is stored, because in place the new real part overwrites
    // re, which the imaginary part still needs.
    const float re = NuLoadF(s), im = NuLoadF(s + 1);
    const float ri = re * im;
    NuStoreF(d, re * re - im * im);
    NuStoreF(d + 1, ri + ri);
}

// n counts complex pairs while s and d step in floats, so every pointer step is twice the count
// step. One pair is 8 bytes, which is enough to take a destination from 8 mod 16 to the boundary.
inline void NuSquare32fcBody(const float* s, float* d, int32_t n)
{
    if ((NuAddr(d) & 8) != 0) {
        NuSquare1C(s, d);
        s += 2; d += 2; --n;
    }
    if (n >= 4) {
        const int path = NuSquareBodyPath(s, d);
        do {
            __m128 a, b;
            if (path == 0) {
                a = _mm_load_ps(s);
                b = _mm_load_ps(s + 4);
            } else if (path == 2) {
                a = _mm_castsi128_ps(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(s)));
                b = _mm_castsi128_ps(_mm_lddqu_si128(reinterpret_cast<const __m128i*>(s + 4)));
            } else {
                a = _mm_loadu_ps(s);
                b = _mm_loadu_ps(s + 4);
            }
            // Four real parts and four imaginary parts side by side.
            const __m128 re = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
            // The shuffles gather the even floats of a and b into re and the odd ones into im, in
            // element order.
            const __m128 im = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
            const __m128 ri = _mm_mul_ps(re, im);
            const __m128 real = _mm_sub_ps(_mm_mul_ps(re, re), _mm_mul_ps(im, im));
            const __m128 imag = _mm_add_ps(ri, ri);
            // Interleaving restores pair order: lo holds results 0 and 1, hi holds results 2 and
            // 3.
            const __m128 lo = _mm_unpacklo_ps(real, imag), hi = _mm_unpackhi_ps(real, imag);
            if (path < 0) {
                _mm_storeu_ps(d, lo);
                _mm_storeu_ps(d + 4, hi);
            } else {
                _mm_store_ps(d, lo);
                _mm_store_ps(d + 4, hi);
            }
            s += 8; d += 8; n -= 4;
        } while (n >= 4);
    }
    // At most three pairs remain: two go through NuSquare2C, the last through the scalar form.
    if (n >= 2) {
        _mm_storeu_ps(d, NuSquare2C(_mm_loadu_ps(s)));
        s += 4; d += 4; n -= 2;
    }
    if (n >= 1)
        NuSquare1C(s, d);
}

inline void NuSquare1Z(const double* s, double* d)
{
    const double re = NuLoadD(s), im = NuLoadD(s + 1);
    const double ri = re * im;
    NuStoreD(d, re * re - im * im);
    NuStoreD(d + 1, ri + ri);
}

// Two complex doubles (a0 = (re0, im0), a1 = (re1, im1)) squared; the
// results come back as (real0, real1) and (imag0, imag1).
inline void NuSquare2Z(__m128d a0, __m128d a1, __m128d& real, __m128d& imag)
{
    // Transposes the two pairs into (re0, re1) and (im0, im1), so one multiplication serves both
    // elements.
    const __m128d re = _mm_unpacklo_pd(a0, a1), im = _mm_unpackhi_pd(a0, a1);
    const __m128d ri = _mm_mul_pd(re, im);
    real = _mm_sub_pd(_mm_mul_pd(re, re), _mm_mul_pd(im, im));
    imag = _mm_add_pd(ri, ri);
}

// There is no alignment head here: an element is 16 bytes, so stepping over one leaves the address
// modulo 16 as it was. For the same reason the alignment of source and destination is tested once,
// before the loop, and holds for all its steps.
inline void NuSquare64fcBody(const double* s, double* d, int32_t n)
{
    if (n >= 4) {
        if ((NuAddr(s) & 15) == 0) {
            const bool alignedDst = (NuAddr(d) & 15) == 0;
            do {
                // Each half squares two pairs, so a full step uses up four elements, matching the
                // n -= 4 below.
                for (int half = 0; half < 2; ++half) {
                    __m128d real, imag;
                    NuSquare2Z(_mm_load_pd(s), _mm_load_pd(s + 2), real, imag);
                    // The first element as two 8-byte halves; the second as one
                    // aligned store when the destination allows it.
                    NuStoreD(d, _mm_cvtsd_f64(real));
                    NuStoreD(d + 1, _mm_cvtsd_f64(imag));
                    if (alignedDst) {
                        // The upper lanes of real and imag together form the whole second result
                        // (real1, imag1).
                        _mm_store_pd(d + 2, _mm_unpackhi_pd(real, imag));
                    } else {
                        // _mm_cvtsd_f64 reads only the low lane, so the upper value is first moved
                        // down.
                        NuStoreD(d + 2, _mm_cvtsd_f64(_mm_unpackhi_pd(real, real)));
                        NuStoreD(d + 3, _mm_cvtsd_f64(_mm_unpackhi_pd(imag, imag)));
                    }
                    s += 4; d += 4;
                }
                n -= 4;
            } while (n >= 4);
        } else {
            do {
                for (int half = 0; half < 2; ++half) {
                    __m128d real, imag;
                    // _mm_set_pd takes the high lane first, so a0 is (re0, im0) as in the aligned
                    // branch.
                    const __m128d a0 = _mm_set_pd(NuLoadD(s + 1), NuLoadD(s));
                    const __m128d a1 = _mm_set_pd(NuLoadD(s + 3), NuLoadD(s + 2));
                    NuSquare2Z(a0, a1, real, imag);
                    NuStoreD(d, _mm_cvtsd_f64(real));
                    NuStoreD(d + 1, _mm_cvtsd_f64(imag));
                    NuStoreD(d + 2, _mm_cvtsd_f64(_mm_unpackhi_pd(real, real)));
                    NuStoreD(d + 3, _mm_cvtsd_f64(_mm_unpackhi_pd(imag, imag)));
                    s += 4; d += 4;
                }
                n -= 4;
            } while (n >= 4);
        }
    }
    if (n >= 2) {
        NuSquare1Z(s, d);
        NuSquare1Z(s + 2, d + 2);
        s += 4; d += 4; n -= 2;
    }
    if (n >= 1)
        NuSquare1Z(s, d);
}

} // namespace

// Defines one level's four square kernels from the bodies above.
#define NU_DEFINE_SQUARE_KERNELS(L)                                                                   \
    void NuVectorSquare32fLevel##L(const float* s, float* d, int32_t n) { NuSquare32fBody(s, d, n); }    \
    void NuVectorSquare64fLevel##L(const double* s, double* d, int32_t n) { NuSquare64fBody(s, d, n); }  \
    void NuVectorSquare32fcLevel##L(const float* s, float* d, int32_t n) { NuSquare32fcBody(s, d, n); }  \
    void NuVectorSquare64fcLevel##L(const double* s, double* d, int32_t n) { NuSquare64fcBody(s, d, n); }
