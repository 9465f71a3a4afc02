// Complex FFT kernels of level 4 (AVX, eight-lane vectors).
//
// The first pass forms 4-point transforms into the quad-split layout (four
// real parts, then four imaginary parts, per 32 bytes); the span-4 stage
// turns it into the octo-split layout (eight real parts, then eight
// imaginary parts, per 64 bytes), in which every later stage runs eight
// positions per vector. Every lane runs the same scalar formulas as the
// four-lane levels: twiddle products first, then one addition; the radix-8
// rotations by e^(-i pi/4) as products by 0x3F3504F4 first, then sums.

#include <immintrin.h>

#include <cstdint>

#include "primitives/fft/fft_complex_avx.h"
#include "primitives/fft/fft_vector_tables.h"

namespace {

using V = __m256;

inline bool Aligned32(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 31) == 0; }

inline V SignMaskOdd()
{
    const int32_t m = int32_t(0x80000000);
    return _mm256_castsi256_ps(_mm256_setr_epi32(0, m, 0, m, 0, m, 0, m));
}
// sqrt(1/2) one unit in the last place above the nearest float, and its negation.
inline V Half2() { return _mm256_castsi256_ps(_mm256_set1_epi32(0x3F3504F4)); }
inline V NegHalf2() { return _mm256_castsi256_ps(_mm256_set1_epi32(int32_t(0xBF3504F4))); }

struct Cx {
    V re, im;
};

inline Cx operator+(Cx a, Cx b) { return {_mm256_add_ps(a.re, b.re), _mm256_add_ps(a.im, b.im)}; }
inline Cx operator-(Cx a, Cx b) { return {_mm256_sub_ps(a.re, b.re), _mm256_sub_ps(a.im, b.im)}; }

template <bool Inverse>
struct Rot {
    // b - i d forward, b + i d inverse.
    static inline Cx MinusI(Cx b, Cx d)
    {
        if (!Inverse)
            return {_mm256_add_ps(b.re, d.im), _mm256_sub_ps(b.im, d.re)};
        return {_mm256_sub_ps(b.re, d.im), _mm256_add_ps(b.im, d.re)};
    }
    // b + i d forward, b - i d inverse.
    static inline Cx PlusI(Cx b, Cx d)
    {
        if (!Inverse)
            return {_mm256_sub_ps(b.re, d.im), _mm256_add_ps(b.im, d.re)};
        return {_mm256_add_ps(b.re, d.im), _mm256_sub_ps(b.im, d.re)};
    }
    // y w forward, y conj(w) inverse (w = wc + i ws), products first.
    static inline Cx Mul(Cx y, V wc, V ws)
    {
        if (!Inverse)
            return {_mm256_sub_ps(_mm256_mul_ps(y.re, wc), _mm256_mul_ps(y.im, ws)),
                    _mm256_add_ps(_mm256_mul_ps(y.im, wc), _mm256_mul_ps(y.re, ws))};
        return {_mm256_add_ps(_mm256_mul_ps(y.re, wc), _mm256_mul_ps(y.im, ws)),
                _mm256_sub_ps(_mm256_mul_ps(y.im, wc), _mm256_mul_ps(y.re, ws))};
    }
    // z e^(-i pi/4) forward, z e^(+i pi/4) inverse.
    static inline Cx P(Cx z)
    {
        const V s1 = _mm256_mul_ps(Half2(), z.re), s2 = _mm256_mul_ps(Half2(), z.im);
        if (!Inverse)
            return {_mm256_add_ps(s1, s2), _mm256_sub_ps(s2, s1)};
        return {_mm256_sub_ps(s1, s2), _mm256_add_ps(s2, s1)};
    }
    // z e^(-3i pi/4) forward, z e^(+3i pi/4) inverse.
    static inline Cx Q(Cx z)
    {
        const V s1 = _mm256_mul_ps(NegHalf2(), z.re), s2 = _mm256_mul_ps(NegHalf2(), z.im);
        if (!Inverse)
            return {_mm256_sub_ps(s1, s2), _mm256_add_ps(s2, s1)};
        return {_mm256_add_ps(s1, s2), _mm256_sub_ps(s2, s1)};
    }
    // Interleaved pairs: b - i d and b + i d forward (exchanged inverse).
    static inline void PairMinusPlusI(V b, V d, V& minus, V& plus)
    {
        const V n = _mm256_xor_ps(_mm256_permute_ps(d, 0xB1), SignMaskOdd()); // -i d
        if (!Inverse) {
            minus = _mm256_add_ps(b, n);
            plus = _mm256_sub_ps(b, n);
        } else {
            minus = _mm256_sub_ps(b, n);
            plus = _mm256_add_ps(b, n);
        }
    }
};

// 4-point transforms of four point sets held as interleaved pairs (lane pair
// p of a, c, b, d): set p gets (a + c) + (b + d), (a - c) - i (b - d),
// (a + c) - (b + d), (a - c) + i (b - d) (inverse: signs of i exchanged),
// stored as the quad-split block blocks[p].
template <bool Inverse>
inline void FourPoint(V a, V c, V b, V d, float* b0, float* b1, float* b2, float* b3)
{
    const V s1 = _mm256_add_ps(a, c), d1 = _mm256_sub_ps(a, c);
    const V s2 = _mm256_add_ps(b, d), d2 = _mm256_sub_ps(b, d);
    const V y0 = _mm256_add_ps(s1, s2), y2 = _mm256_sub_ps(s1, s2);
    V y1, y3;
    Rot<Inverse>::PairMinusPlusI(d1, d2, y1, y3);
    // Per 128-bit half: t0 = y0.re y1.re y0.im y1.im of the even set, t2 of the odd set.
    const V t0 = _mm256_unpacklo_ps(y0, y1), t1 = _mm256_unpacklo_ps(y2, y3);
    const V t2 = _mm256_unpackhi_ps(y0, y1), t3 = _mm256_unpackhi_ps(y2, y3);
    const V even = _mm256_shuffle_ps(t0, t1, 0x44), evenIm = _mm256_shuffle_ps(t0, t1, 0xEE);
    const V odd = _mm256_shuffle_ps(t2, t3, 0x44), oddIm = _mm256_shuffle_ps(t2, t3, 0xEE);
    _mm256_store_ps(b0, _mm256_permute2f128_ps(even, evenIm, 0x20));
    _mm256_store_ps(b1, _mm256_permute2f128_ps(odd, oddIm, 0x20));
    _mm256_store_ps(b2, _mm256_permute2f128_ps(even, evenIm, 0x31));
    _mm256_store_ps(b3, _mm256_permute2f128_ps(odd, oddIm, 0x31));
}

// First pass of the one-call kernels: quad-split block j + rho(p) N/16 gets
// the 4-point transform of the source points r + p + q N/4 (q = 0..3),
// r = rev(4j), rho = 0, 2, 1, 3; the walk stops at the table's closing 0.
template <bool Inverse, bool AlignedSrc>
void FirstPassReorderOf(const float* src, float* area, int64_t n, const int32_t* bitReverse)
{
    const int64_t quarter = n / 2; // floats in a quarter of the points
    const int64_t sixteenth = n / 16;
    auto load = [](const float* p) { return AlignedSrc ? _mm256_load_ps(p) : _mm256_loadu_ps(p); };
    int64_t j = 0;
    int64_t r = 0;
    for (;;) {
        const float* s = src + 2 * r;
        float* block = area + 8 * j;
        FourPoint<Inverse>(load(s), load(s + 2 * quarter), load(s + quarter), load(s + 3 * quarter), block,
                           block + 8 * 2 * sixteenth, block + 8 * sixteenth, block + 8 * 3 * sixteenth);
        ++j;
        const int32_t next = bitReverse[4 * j];
        if (next == 0)
            break;
        r = 2 * int64_t(next);
    }
}

template <bool Inverse>
void FirstPassReorder(const float* src, float* area, int64_t n, const int32_t* bitReverse)
{
    if (Aligned32(src))
        FirstPassReorderOf<Inverse, true>(src, area, n, bitReverse);
    else
        FirstPassReorderOf<Inverse, false>(src, area, n, bitReverse);
}

// First pass of the stage kernels on permuted data, four blocks per step;
// each step reads its 128 bytes before writing, so area may be data.
template <bool Inverse>
void FirstPassPermuted(const float* data, float* area, int64_t n)
{
    for (int64_t b = 0; b < n / 4; b += 4) {
        const float* s = data + 8 * b;
        // v[t] = points 4t .. 4t + 3 of the step: y0 y1 | y2 y3 of block b + t.
        const V v0 = _mm256_loadu_ps(s), v1 = _mm256_loadu_ps(s + 8);
        const V v2 = _mm256_loadu_ps(s + 16), v3 = _mm256_loadu_ps(s + 24);
        // Lane pair p of y_t holds point t of block b + p.
        const V lo01 = _mm256_permute2f128_ps(v0, v1, 0x20), hi01 = _mm256_permute2f128_ps(v0, v1, 0x31);
        const V lo23 = _mm256_permute2f128_ps(v2, v3, 0x20), hi23 = _mm256_permute2f128_ps(v2, v3, 0x31);
        // lo01 = b.y0 b.y1 | b1.y0 b1.y1; hi01 = b.y2 b.y3 | b1.y2 b1.y3.
        const V e0 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(lo01), _mm256_castps_pd(lo23)));
        const V e1 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(lo01), _mm256_castps_pd(lo23)));
        const V e2 = _mm256_castpd_ps(_mm256_unpacklo_pd(_mm256_castps_pd(hi01), _mm256_castps_pd(hi23)));
        const V e3 = _mm256_castpd_ps(_mm256_unpackhi_pd(_mm256_castps_pd(hi01), _mm256_castps_pd(hi23)));
        // e_t lane pairs: blocks b, b + 2 | b + 1, b + 3.
        float* o = area + 8 * b;
        FourPoint<Inverse>(e0, e1, e2, e3, o, o + 16, o + 8, o + 24);
    }
}

inline Cx LoadOcto(const float* p) { return {_mm256_load_ps(p), _mm256_load_ps(p + 8)}; }
inline void StoreOcto(float* p, Cx v)
{
    _mm256_store_ps(p, v.re);
    _mm256_store_ps(p + 8, v.im);
}
inline V Dup(const float* p) { return _mm256_broadcast_ps(reinterpret_cast<const __m128*>(p)); }

template <bool Inverse>
inline void Radix4(Cx* y, V c1, V s1, V c2, V s2, V c3, V s3)
{
    using R = Rot<Inverse>;
    const Cx u0 = y[0];
    const Cx u1 = R::Mul(y[1], c2, s2); // v = 2
    const Cx u2 = R::Mul(y[2], c1, s1); // v = 1
    const Cx u3 = R::Mul(y[3], c3, s3); // v = 3
    const Cx a = u0 + u1, b = u0 - u1, c = u2 + u3, d = u2 - u3;
    y[0] = a + c;
    y[1] = R::MinusI(b, d);
    y[2] = a - c;
    y[3] = R::PlusI(b, d);
}

inline Cx MulRecord(Cx y, const float* record, int v, bool inverse)
{
    const V wc = _mm256_load_ps(record + 16 * (v - 1)), ws = _mm256_load_ps(record + 16 * (v - 1) + 8);
    return inverse ? Rot<true>::Mul(y, wc, ws) : Rot<false>::Mul(y, wc, ws);
}

template <bool Inverse>
inline void Radix8(Cx* y, const float* record)
{
    using R = Rot<Inverse>;
    // Point q holds sub-transform rev3(q): factor v = rev3(q).
    const Cx u0 = y[0];
    const Cx u1 = MulRecord(y[1], record, 4, Inverse);
    const Cx u2 = MulRecord(y[2], record, 2, Inverse);
    const Cx u3 = MulRecord(y[3], record, 6, Inverse);
    const Cx u4 = MulRecord(y[4], record, 1, Inverse);
    const Cx u5 = MulRecord(y[5], record, 5, Inverse);
    const Cx u6 = MulRecord(y[6], record, 3, Inverse);
    const Cx u7 = MulRecord(y[7], record, 7, Inverse);
    const Cx a0 = u0 + u1, a1 = u0 - u1, a2 = u2 + u3, a3 = u2 - u3;
    const Cx a4 = u4 + u5, a5 = u4 - u5, a6 = u6 + u7, a7 = u6 - u7;
    const Cx b0 = a0 + a2, b2 = a0 - a2, b1 = R::MinusI(a1, a3), b3 = R::PlusI(a1, a3);
    const Cx b4 = a4 + a6, b6 = a4 - a6, b5 = R::MinusI(a5, a7), b7 = R::PlusI(a5, a7);
    const Cx p = R::P(b5), q = R::Q(b7);
    y[0] = b0 + b4;
    y[1] = b1 + p;
    y[2] = R::MinusI(b2, b6);
    y[3] = b3 + q;
    y[4] = b0 - b4;
    y[5] = b1 - p;
    y[6] = R::PlusI(b2, b6);
    y[7] = b3 - q;
}

// Span-4 stage: two 16-point groups per step, one per register half, with
// the one 96-byte record duplicated; quad-split in, octo-split out.
template <bool Inverse>
void SpanFourStage(float* area, int64_t n, const float* record)
{
    const V c1 = Dup(record), s1 = Dup(record + 4);
    const V c2 = Dup(record + 8), s2 = Dup(record + 12);
    const V c3 = Dup(record + 16), s3 = Dup(record + 20);
    for (int64_t g = 0; g < n; g += 32) {
        float* base = area + 2 * g;
        Cx y[4];
        for (int q = 0; q < 4; ++q) {
            const float* lo = base + 8 * q;
            const float* hi = base + 32 + 8 * q;
            y[q].re = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(lo)), _mm_load_ps(hi), 1);
            y[q].im = _mm256_insertf128_ps(_mm256_castps128_ps256(_mm_load_ps(lo + 4)), _mm_load_ps(hi + 4), 1);
        }
        Radix4<Inverse>(y, c1, s1, c2, s2, c3, s3);
        // Group g: points 0..7 (offsets 0 and 4), then 8..15; group g + 16 likewise.
        StoreOcto(base, {_mm256_permute2f128_ps(y[0].re, y[1].re, 0x20), _mm256_permute2f128_ps(y[0].im, y[1].im, 0x20)});
        StoreOcto(base + 16,
                  {_mm256_permute2f128_ps(y[2].re, y[3].re, 0x20), _mm256_permute2f128_ps(y[2].im, y[3].im, 0x20)});
        StoreOcto(base + 32,
                  {_mm256_permute2f128_ps(y[0].re, y[1].re, 0x31), _mm256_permute2f128_ps(y[0].im, y[1].im, 0x31)});
        StoreOcto(base + 48,
                  {_mm256_permute2f128_ps(y[2].re, y[3].re, 0x31), _mm256_permute2f128_ps(y[2].im, y[3].im, 0x31)});
    }
}

enum class Out { Area, Interleaved, QuadSplit };

// An octo-split block of results to the caller's array at point `point`.
template <Out K>
inline void StoreResult(float* out, Cx v)
{
    if (K == Out::Interleaved) {
        const V lo = _mm256_unpacklo_ps(v.re, v.im), hi = _mm256_unpackhi_ps(v.re, v.im);
        _mm256_storeu_ps(out, _mm256_permute2f128_ps(lo, hi, 0x20));
        _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(lo, hi, 0x31));
    } else {
        _mm256_storeu_ps(out, _mm256_permute2f128_ps(v.re, v.im, 0x20));
        _mm256_storeu_ps(out + 8, _mm256_permute2f128_ps(v.re, v.im, 0x31));
    }
}

// One octo-split stage of radix R and span `span`; each butterfly reads all
// its blocks before writing, so `out` may be the area.
template <bool Inverse, int R, Out K>
void StageOf(float* area, int64_t n, int64_t span, const float* twiddles, float* out)
{
    constexpr int64_t kRecordFloats = 16 * (R - 1);
    for (int64_t g = 0; g < n; g += R * span) {
        const float* record = twiddles;
        for (int64_t k = 0; k < span; k += 8, record += kRecordFloats) {
            Cx y[R];
            for (int q = 0; q < R; ++q)
                y[q] = LoadOcto(area + 2 * (g + q * span + k));
            if (R == 4) {
                Radix4<Inverse>(y, _mm256_load_ps(record), _mm256_load_ps(record + 8), _mm256_load_ps(record + 16),
                                _mm256_load_ps(record + 24), _mm256_load_ps(record + 32), _mm256_load_ps(record + 40));
            } else {
                Radix8<Inverse>(y, record);
            }
            for (int q = 0; q < R; ++q) {
                const int64_t point = g + q * span + k;
                if (K == Out::Area)
                    StoreOcto(area + 2 * point, y[q]);
                else
                    StoreResult<K>(out + 2 * point, y[q]);
            }
        }
    }
}

template <bool Inverse>
void Stage(float* area, int64_t n, int64_t span, int32_t radix, const float* twiddles, float* out, Out kind)
{
    if (radix == 4) {
        if (kind == Out::Area)
            StageOf<Inverse, 4, Out::Area>(area, n, span, twiddles, out);
        else if (kind == Out::Interleaved)
            StageOf<Inverse, 4, Out::Interleaved>(area, n, span, twiddles, out);
        else
            StageOf<Inverse, 4, Out::QuadSplit>(area, n, span, twiddles, out);
    } else {
        if (kind == Out::Area)
            StageOf<Inverse, 8, Out::Area>(area, n, span, twiddles, out);
        else if (kind == Out::Interleaved)
            StageOf<Inverse, 8, Out::Interleaved>(area, n, span, twiddles, out);
        else
            StageOf<Inverse, 8, Out::QuadSplit>(area, n, span, twiddles, out);
    }
}

int32_t Log2(uint64_t n)
{
    int32_t h = 0;
    while ((uint64_t(1) << h) < n)
        ++h;
    return h;
}

// The stages of the plan after the first pass; the last writes `out`.
template <bool Inverse>
void Stages(float* area, int64_t n, const float* twiddles, float* out, bool interleaved)
{
    int32_t plan[16];
    const int32_t count = NuFFTStagePlanLevel4(Log2(uint64_t(n)), plan);
    // The span-4 stage is always first and never last (n >= 64).
    SpanFourStage<Inverse>(area, n, twiddles);
    twiddles += 24;
    int64_t span = 16;
    for (int32_t s = 1; s < count; ++s) {
        const int32_t radix = plan[s];
        const bool last = s == count - 1;
        Stage<Inverse>(area, n, span, radix, twiddles, out,
                       !last ? Out::Area : (interleaved ? Out::Interleaved : Out::QuadSplit));
        twiddles += 2 * span * (radix - 1);
        span *= radix;
    }
}

template <bool Inverse>
void OneCall(const float* src, float* dst, uint64_t points, const float* twiddles, const int32_t* bitReverse,
             void* work)
{
    const int64_t n = int64_t(points);
    float* area = (dst != src && Aligned32(dst)) ? dst : static_cast<float*>(work);
    FirstPassReorder<Inverse>(src, area, n, bitReverse);
    Stages<Inverse>(area, n, twiddles, dst, true);
}

template <bool Inverse>
void StagesInPlace(float* data, uint64_t points, const float* twiddles, void* work, int32_t interleaved)
{
    const int64_t n = int64_t(points);
    float* area = Aligned32(data) ? data : static_cast<float*>(work);
    FirstPassPermuted<Inverse>(data, area, n);
    Stages<Inverse>(area, n, twiddles, data, interleaved == 1);
}

} // namespace

void NuFFTComplexForwardLevel4(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work)
{
    OneCall<false>(src, dst, points, twiddles, bitReverse, work);
}

void NuFFTComplexInverseLevel4(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work)
{
    OneCall<true>(src, dst, points, twiddles, bitReverse, work);
}

void NuFFTComplexStagesForwardLevel4(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput)
{
    StagesInPlace<false>(data, points, twiddles, work, interleavedOutput);
}

void NuFFTComplexStagesInverseLevel4(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput)
{
    StagesInPlace<true>(data, points, twiddles, work, interleavedOutput);
}

void NuFFTInverseComplexReorderLevel4(const float* src, float* dst, uint64_t points, const float* twiddles,
                                      const int32_t* bitReverse, void* work)
{
    OneCall<true>(src, dst, points, twiddles, bitReverse, work);
}

void NuFFTInverseComplexLevel4(float* data, uint64_t points, const float* twiddles, void* work, int32_t layoutFlag)
{
    StagesInPlace<true>(data, points, twiddles, work, layoutFlag == 1 ? 1 : 0);
}
