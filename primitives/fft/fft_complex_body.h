#pragma once
// Complex FFT engine of levels 1 to 3 (four-lane vectors). Everything sits
// in an anonymous namespace, so each level file that includes it compiles
// its own copy with its own instruction set.
//
// Layout: the work area holds the points in the quad-split layout (per 32
// bytes four real parts, then the same four points' imaginary parts). A
// first pass forms 4-point transforms (fused with the bit reversal in the
// one-call kernels), then radix-4 and radix-8 decimation-in-time stages run
// by the level's stage plan; the last stage writes the result.
//
// Rounding: every lane runs exactly the scalar formulas of the kernels
// (twiddle products first, then one addition; the radix-8 rotations by
// e^(-i pi/4) as products by the sqrt(1/2) constant 0x3F3504F4 first, then
// sums), so the vector grouping never changes a bit of the result.

#include <pmmintrin.h>

#include <cstdint>

namespace {

using V = __m128;

inline bool Aligned16(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

inline V SignMaskOdd() { return _mm_castsi128_ps(_mm_setr_epi32(0, int32_t(0x80000000), 0, int32_t(0x80000000))); }

inline V Load(const float* p, bool aligned) { return aligned ? _mm_load_ps(p) : _mm_loadu_ps(p); }
inline void Store(float* p, V v, bool aligned)
{
    if (aligned)
        _mm_store_ps(p, v);
    else
        _mm_storeu_ps(p, v);
}

// sqrt(1/2) one unit in the last place above the nearest float.
inline V Half2() { return _mm_castsi128_ps(_mm_set1_epi32(0x3F3504F4)); }
inline V NegHalf2() { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(0xBF3504F4))); }

struct Cx {
    V re, im;
};

inline Cx operator+(Cx a, Cx b) { return {_mm_add_ps(a.re, b.re), _mm_add_ps(a.im, b.im)}; }
inline Cx operator-(Cx a, Cx b) { return {_mm_sub_ps(a.re, b.re), _mm_sub_ps(a.im, b.im)}; }

// Rotations of one direction. Forward: b - i d, b + i d, y w; the inverse
// exchanges the signs of i and multiplies by conj w.
template <bool Inverse>
struct Rot {
    // b - i d forward, b + i d inverse.
    static inline Cx MinusI(Cx b, Cx d)
    {
        if (!Inverse)
            return {_mm_add_ps(b.re, d.im), _mm_sub_ps(b.im, d.re)};
        return {_mm_sub_ps(b.re, d.im), _mm_add_ps(b.im, d.re)};
    }
    // b + i d forward, b - i d inverse.
    static inline Cx PlusI(Cx b, Cx d)
    {
        if (!Inverse)
            return {_mm_sub_ps(b.re, d.im), _mm_add_ps(b.im, d.re)};
        return {_mm_add_ps(b.re, d.im), _mm_sub_ps(b.im, d.re)};
    }
    // y w (w = wc + i ws) forward, y conj(w) inverse: products first.
    static inline Cx Mul(Cx y, V wc, V ws)
    {
        if (!Inverse)
            return {_mm_sub_ps(_mm_mul_ps(y.re, wc), _mm_mul_ps(y.im, ws)),
                    _mm_add_ps(_mm_mul_ps(y.im, wc), _mm_mul_ps(y.re, ws))};
        return {_mm_add_ps(_mm_mul_ps(y.re, wc), _mm_mul_ps(y.im, ws)),
                _mm_sub_ps(_mm_mul_ps(y.im, wc), _mm_mul_ps(y.re, ws))};
    }
    static inline Cx MulRecord(Cx y, const float* record) { return Mul(y, _mm_load_ps(record), _mm_load_ps(record + 4)); }
    // z e^(-i pi/4) forward, z e^(+i pi/4) inverse.
    static inline Cx P(Cx z)
    {
        const V s1 = _mm_mul_ps(Half2(), z.re), s2 = _mm_mul_ps(Half2(), z.im);
        if (!Inverse)
            return {_mm_add_ps(s1, s2), _mm_sub_ps(s2, s1)};
        return {_mm_sub_ps(s1, s2), _mm_add_ps(s2, s1)};
    }
    // z e^(-3i pi/4) forward, z e^(+3i pi/4) inverse.
    static inline Cx Q(Cx z)
    {
        const V s1 = _mm_mul_ps(NegHalf2(), z.re), s2 = _mm_mul_ps(NegHalf2(), z.im);
        if (!Inverse)
            return {_mm_sub_ps(s1, s2), _mm_add_ps(s2, s1)};
        return {_mm_add_ps(s1, s2), _mm_sub_ps(s2, s1)};
    }
    // Interleaved pairs: b - i d forward (b + i d inverse) and its twin.
    static inline void PairMinusPlusI(V b, V d, V& minus, V& plus)
    {
        const V n = _mm_xor_ps(_mm_shuffle_ps(d, d, _MM_SHUFFLE(2, 3, 0, 1)), SignMaskOdd()); // -i d
        if (!Inverse) {
            minus = _mm_add_ps(b, n);
            plus = _mm_sub_ps(b, n);
        } else {
            minus = _mm_sub_ps(b, n);
            plus = _mm_add_ps(b, n);
        }
    }
};

inline Cx LoadBlock(const float* p) { return {_mm_load_ps(p), _mm_load_ps(p + 4)}; }
inline void StoreBlock(float* p, Cx v)
{
    _mm_store_ps(p, v.re);
    _mm_store_ps(p + 4, v.im);
}

// A block of results to `out`: interleaved pairs or the quad-split block.
inline void StoreResult(float* out, Cx v, bool interleave, bool aligned)
{
    if (interleave) {
        Store(out, _mm_unpacklo_ps(v.re, v.im), aligned);
        Store(out + 4, _mm_unpackhi_ps(v.re, v.im), aligned);
    } else {
        Store(out, v.re, aligned);
        Store(out + 4, v.im, aligned);
    }
}

// 4-point transforms of two point sets side by side: a, c, p, d hold, as
// interleaved pairs, the inputs of block `lo` (lanes 0, 1) and of block `hi`
// (lanes 2, 3). Block t gets (a + c) + (p + d), (a - c) - i (p - d),
// (a + c) - (p + d), (a - c) + i (p - d) (inverse: signs of i exchanged).
template <bool Inverse>
inline void FourPoint(V a, V c, V p, V d, float* lo, float* hi)
{
    const V s1 = _mm_add_ps(a, c), d1 = _mm_sub_ps(a, c);
    const V s2 = _mm_add_ps(p, d), d2 = _mm_sub_ps(p, d);
    const V y0 = _mm_add_ps(s1, s2), y2 = _mm_sub_ps(s1, s2);
    V y1, y3;
    Rot<Inverse>::PairMinusPlusI(d1, d2, y1, y3);
    const V t0 = _mm_unpacklo_ps(y0, y1), t1 = _mm_unpacklo_ps(y2, y3);
    const V t2 = _mm_unpackhi_ps(y0, y1), t3 = _mm_unpackhi_ps(y2, y3);
    _mm_store_ps(lo, _mm_movelh_ps(t0, t1));
    _mm_store_ps(lo + 4, _mm_movehl_ps(t1, t0));
    _mm_store_ps(hi, _mm_movelh_ps(t2, t3));
    _mm_store_ps(hi + 4, _mm_movehl_ps(t3, t2));
}

// First pass of the one-call kernels: block b gets the 4-point transform of
// the source points r, r + N/4, r + N/2, r + 3N/4, r = rev(4b); block b and
// block b + N/8 come from the adjacent points r and r + 1.
template <bool Inverse, bool Aligned>
void FirstPassReorderOf(const float* src, float* area, int64_t n, const int32_t* bitReverse)
{
    constexpr bool aligned = Aligned;
    const int64_t quarter = n / 2; // floats in a quarter of the points
    const int64_t eighth = n / 8;
    for (int64_t b = 0; b < eighth; ++b) {
        const int64_t r = b == 0 ? 0 : bitReverse[2 * b];
        const float* s = src + 2 * r;
        FourPoint<Inverse>(Load(s, aligned), Load(s + 2 * quarter, aligned), Load(s + quarter, aligned),
                           Load(s + 3 * quarter, aligned), area + 8 * b, area + 8 * (b + eighth));
    }
}

template <bool Inverse>
void FirstPassReorder(const float* src, float* area, int64_t n, const int32_t* bitReverse)
{
    if (Aligned16(src))
        FirstPassReorderOf<Inverse, true>(src, area, n, bitReverse);
    else
        FirstPassReorderOf<Inverse, false>(src, area, n, bitReverse);
}

// First pass of the stage kernels on permuted data, two blocks per step;
// each step reads its 64 bytes before writing, so area may be data.
template <bool Inverse>
void FirstPassPermuted(const float* data, float* area, int64_t n)
{
    const bool aligned = Aligned16(data);
    for (int64_t b = 0; b < n / 4; b += 2) {
        const float* s = data + 8 * b;
        const V v0 = Load(s, aligned), v1 = Load(s + 4, aligned); // block b: y0 y1, y2 y3
        const V w0 = Load(s + 8, aligned), w1 = Load(s + 12, aligned);
        FourPoint<Inverse>(_mm_movelh_ps(v0, w0), _mm_movehl_ps(w0, v0), _mm_movelh_ps(v1, w1),
                           _mm_movehl_ps(w1, v1), area + 8 * b, area + 8 * b + 8);
    }
}

template <bool Inverse>
inline void Radix4(Cx* y, const float* record)
{
    using R = Rot<Inverse>;
    const Cx u0 = y[0];
    const Cx u1 = R::MulRecord(y[1], record + 8);  // v = 2
    const Cx u2 = R::MulRecord(y[2], record);      // v = 1
    const Cx u3 = R::MulRecord(y[3], record + 16); // v = 3
    const Cx a = u0 + u1, b = u0 - u1, c = u2 + u3, d = u2 - u3;
    y[0] = a + c;
    y[1] = R::MinusI(b, d);
    y[2] = a - c;
    y[3] = R::PlusI(b, d);
}

template <bool Inverse>
inline void Radix8(Cx* y, const float* record)
{
    using R = Rot<Inverse>;
    // Point q holds sub-transform rev3(q): factor v = rev3(q).
    const Cx u0 = y[0];
    const Cx u1 = R::MulRecord(y[1], record + 24); // v = 4
    const Cx u2 = R::MulRecord(y[2], record + 8);  // v = 2
    const Cx u3 = R::MulRecord(y[3], record + 40); // v = 6
    const Cx u4 = R::MulRecord(y[4], record);      // v = 1
    const Cx u5 = R::MulRecord(y[5], record + 32); // v = 5
    const Cx u6 = R::MulRecord(y[6], record + 16); // v = 3
    const Cx u7 = R::MulRecord(y[7], record + 48); // v = 7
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

// Where the last stage writes: interleaved pairs, quad-split blocks, or
// split arrays (real parts to `re`, imaginary parts to `im`).
struct Output {
    enum Kind { Interleaved, QuadSplit, SplitArrays } kind;
    float* re;
    float* im;
    bool aligned;
};

inline Output InterleavedOrQuad(float* out, bool interleave)
{
    return {interleave ? Output::Interleaved : Output::QuadSplit, out, nullptr, Aligned16(out)};
}

// One stage of radix R and span `span` over n points in the work area; the
// last stage writes `out`.
template <bool Inverse, int R, bool Last, Output::Kind K, bool AlignedOut>
void StageOf(float* area, int64_t n, int64_t span, const float* twiddles, const Output& out)
{
    constexpr int64_t kRecordFloats = 8 * (R - 1);
    for (int64_t g = 0; g < n; g += R * span) {
        float* base = area + 2 * g;
        const float* record = twiddles;
        for (int64_t k = 0; k < span; k += 4, record += kRecordFloats) {
            Cx y[R];
            for (int q = 0; q < R; ++q)
                y[q] = LoadBlock(base + 2 * (q * span + k));
            if (R == 4)
                Radix4<Inverse>(y, record);
            else
                Radix8<Inverse>(y, record);
            for (int q = 0; q < R; ++q) {
                const int64_t point = g + q * span + k;
                if (!Last) {
                    StoreBlock(area + 2 * point, y[q]);
                } else if (K == Output::SplitArrays) {
                    Store(out.re + point, y[q].re, AlignedOut);
                    Store(out.im + point, y[q].im, AlignedOut);
                } else {
                    StoreResult(out.re + 2 * point, y[q], K == Output::Interleaved, AlignedOut);
                }
            }
        }
    }
}

template <bool Inverse, int R>
void LastStage(float* area, int64_t n, int64_t span, const float* twiddles, const Output& out)
{
    switch (out.kind) {
    case Output::Interleaved:
        if (out.aligned)
            StageOf<Inverse, R, true, Output::Interleaved, true>(area, n, span, twiddles, out);
        else
            StageOf<Inverse, R, true, Output::Interleaved, false>(area, n, span, twiddles, out);
        break;
    case Output::QuadSplit:
        if (out.aligned)
            StageOf<Inverse, R, true, Output::QuadSplit, true>(area, n, span, twiddles, out);
        else
            StageOf<Inverse, R, true, Output::QuadSplit, false>(area, n, span, twiddles, out);
        break;
    default:
        if (out.aligned)
            StageOf<Inverse, R, true, Output::SplitArrays, true>(area, n, span, twiddles, out);
        else
            StageOf<Inverse, R, true, Output::SplitArrays, false>(area, n, span, twiddles, out);
        break;
    }
}

template <bool Inverse>
void Stage(float* area, int64_t n, int64_t span, int32_t radix, const float* twiddles, const Output& out, bool last)
{
    if (radix == 4) {
        if (last)
            LastStage<Inverse, 4>(area, n, span, twiddles, out);
        else
            StageOf<Inverse, 4, false, Output::QuadSplit, true>(area, n, span, twiddles, out);
    } else {
        if (last)
            LastStage<Inverse, 8>(area, n, span, twiddles, out);
        else
            StageOf<Inverse, 8, false, Output::QuadSplit, true>(area, n, span, twiddles, out);
    }
}

// The stages of the plan after the first pass.
template <bool Inverse>
void Stages(float* area, int64_t n, const int32_t* plan, int32_t count, const float* twiddles, const Output& out)
{
    int64_t span = 4;
    for (int32_t s = 0; s < count; ++s) {
        const int32_t radix = plan[s];
        Stage<Inverse>(area, n, span, radix, twiddles, out, s == count - 1);
        twiddles += (span / 4) * 8 * (radix - 1);
        span *= radix;
    }
}

// 8 points: E and O, the 4-point transforms of the even and odd points,
// joined with the constant factors of 2 pi k/8.
template <bool Inverse>
void Direct8(const float* src, float* dst)
{
    alignas(16) float area[16];
    // Lanes 0, 1 carry x0 x4 x2 x6 (E), lanes 2, 3 x1 x5 x3 x7 (O).
    FourPoint<Inverse>(_mm_loadu_ps(src), _mm_loadu_ps(src + 8), _mm_loadu_ps(src + 4), _mm_loadu_ps(src + 12),
                       area, area + 8);
    const Cx e = LoadBlock(area), o = LoadBlock(area + 8);
    // cos and -sin of 2 pi k/8: (1, h, 0, -h) and (0, -h, -1, -h).
    const V cosines = _mm_castsi128_ps(_mm_setr_epi32(0x3F800000, 0x3F3504F4, 0, int32_t(0xBF3504F4)));
    const V sines = _mm_castsi128_ps(_mm_setr_epi32(0, int32_t(0xBF3504F4), int32_t(0xBF800000), int32_t(0xBF3504F4)));
    const Cx t = Rot<Inverse>::Mul(o, cosines, sines);
    const Cx lo = e + t, hi = e - t;
    _mm_storeu_ps(dst, _mm_unpacklo_ps(lo.re, lo.im));
    _mm_storeu_ps(dst + 4, _mm_unpackhi_ps(lo.re, lo.im));
    _mm_storeu_ps(dst + 8, _mm_unpacklo_ps(hi.re, hi.im));
    _mm_storeu_ps(dst + 12, _mm_unpackhi_ps(hi.re, hi.im));
}

// 16 points in registers and a local area: the 4-point transforms of the
// four subsequences x[r], x[r+4], x[r+8], x[r+12], then one radix-4 step with
// the first record of the table.
template <bool Inverse>
void Direct16(const float* src, float* dst, const float* twiddles)
{
    alignas(16) float area[32];
    for (int b = 0; b < 2; ++b) {
        const float* s = src + 2 * (b == 0 ? 0 : 2);
        FourPoint<Inverse>(_mm_loadu_ps(s), _mm_loadu_ps(s + 16), _mm_loadu_ps(s + 8), _mm_loadu_ps(s + 24),
                           area + 8 * b, area + 8 * (b + 2));
    }
    // The area now holds every input; the last stage may write over src.
    Stage<Inverse>(area, 16, 4, 4, twiddles, InterleavedOrQuad(dst, true), true);
}

// One-call kernel: natural order in, natural order out, interleaved.
template <bool Inverse>
void OneCall(const float* src, float* dst, int64_t n, const float* twiddles, const int32_t* bitReverse, void* work,
             const int32_t* plan, int32_t count, bool direct16)
{
    if (n == 8) {
        Direct8<Inverse>(src, dst);
        return;
    }
    if (n == 16 && direct16) {
        Direct16<Inverse>(src, dst, twiddles);
        return;
    }
    float* area = (dst != src && Aligned16(dst)) ? dst : static_cast<float*>(work);
    FirstPassReorder<Inverse>(src, area, n, bitReverse);
    Stages<Inverse>(area, n, plan, count, twiddles, InterleavedOrQuad(dst, true));
}

// Stage kernel: bit-reversed data in place, interleaved output for 1.
template <bool Inverse>
void StagesInPlace(float* data, int64_t n, const float* twiddles, void* work, int32_t interleaved,
                   const int32_t* plan, int32_t count)
{
    float* area = Aligned16(data) ? data : static_cast<float*>(work);
    FirstPassPermuted<Inverse>(data, area, n);
    Stages<Inverse>(area, n, plan, count, twiddles, InterleavedOrQuad(data, interleaved == 1));
}

// ---- Split-array twins: the same arithmetic with the data in two arrays ----

// 4-point transforms of four point sets, lane t: inputs a, c, p, d as real
// and imaginary vectors; lane t's four results go to block blocks[t].
template <bool Inverse>
inline void FourPointLanes(Cx a, Cx c, Cx p, Cx d, float* const* blocks)
{
    using R = Rot<Inverse>;
    const Cx s1 = a + c, d1 = a - c, s2 = p + d, d2 = p - d;
    Cx y0 = s1 + s2, y2 = s1 - s2, y1 = R::MinusI(d1, d2), y3 = R::PlusI(d1, d2);
    _MM_TRANSPOSE4_PS(y0.re, y1.re, y2.re, y3.re);
    _MM_TRANSPOSE4_PS(y0.im, y1.im, y2.im, y3.im);
    StoreBlock(blocks[0], {y0.re, y0.im});
    StoreBlock(blocks[1], {y1.re, y1.im});
    StoreBlock(blocks[2], {y2.re, y2.im});
    StoreBlock(blocks[3], {y3.re, y3.im});
}

template <bool Inverse>
void SplitDirect8(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm)
{
    alignas(16) float pairs[16];
    for (int i = 0; i < 8; ++i) {
        pairs[2 * i] = srcRe[i];
        pairs[2 * i + 1] = srcIm[i];
    }
    alignas(16) float out[16];
    Direct8<Inverse>(pairs, out);
    for (int i = 0; i < 8; ++i) {
        dstRe[i] = out[2 * i];
        dstIm[i] = out[2 * i + 1];
    }
}

template <bool Inverse>
void SplitOneCall(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm, int64_t n,
                  const float* twiddles, const int32_t* bitReverse, void* work, const int32_t* plan, int32_t count)
{
    if (n == 8) {
        SplitDirect8<Inverse>(srcRe, srcIm, dstRe, dstIm);
        return;
    }
    auto* area = static_cast<float*>(work);
    const bool aligned = Aligned16(srcRe) && Aligned16(srcIm);
    const int64_t quarter = n / 4;
    for (int64_t u = 0; u < n / 16; ++u) {
        const int64_t r = u == 0 ? 0 : 2 * int64_t(bitReverse[4 * u]);
        auto at = [&](int64_t offset) {
            return Cx{Load(srcRe + r + offset, aligned), Load(srcIm + r + offset, aligned)};
        };
        float* const blocks[4] = {area + 8 * u, area + 8 * (u + n / 8), area + 8 * (u + n / 16),
                                  area + 8 * (u + 3 * n / 16)};
        FourPointLanes<Inverse>(at(0), at(2 * quarter), at(quarter), at(3 * quarter), blocks);
    }
    const Output out = {Output::SplitArrays, dstRe, dstIm, Aligned16(dstRe) && Aligned16(dstIm)};
    Stages<Inverse>(area, n, plan, count, twiddles, out);
}

template <bool Inverse>
void SplitStages(float* re, float* im, int64_t n, const float* twiddles, void* work, const int32_t* plan,
                 int32_t count)
{
    auto* area = static_cast<float*>(work);
    for (int64_t b = 0; b < n / 4; b += 4) {
        // Lane t: block b + t, whose points y0..y3 are a, c, p, d.
        Cx y[4];
        for (int t = 0; t < 4; ++t)
            y[t] = {_mm_loadu_ps(re + 4 * (b + t)), _mm_loadu_ps(im + 4 * (b + t))};
        _MM_TRANSPOSE4_PS(y[0].re, y[1].re, y[2].re, y[3].re);
        _MM_TRANSPOSE4_PS(y[0].im, y[1].im, y[2].im, y[3].im);
        float* const blocks[4] = {area + 8 * b, area + 8 * (b + 1), area + 8 * (b + 2), area + 8 * (b + 3)};
        FourPointLanes<Inverse>(y[0], y[1], y[2], y[3], blocks);
    }
    const Output out = {Output::SplitArrays, re, im, Aligned16(re) && Aligned16(im)};
    Stages<Inverse>(area, n, plan, count, twiddles, out);
}

inline int32_t Log2(int64_t n)
{
    int32_t h = 0;
    while ((int64_t(1) << h) < n)
        ++h;
    return h;
}

} // namespace
