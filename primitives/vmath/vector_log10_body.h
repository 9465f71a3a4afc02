/*
 * Computes base-10 logarithms of float arrays, by table or by polynomial. Both kernels classify
 * blocks by bit pattern and send all-regular ones to four-lane code; other blocks and the tail go
 * to element functions that load, sort out special arguments and store the result themselves.
 * Subnormals are scaled up to normal floats there, go through the same formula and get a constant
 * correction. Status is written only for zero and negative arguments, the last one wins, and the
 * loop runs to the end. A scalar formula and its lane version must change together to stay
 * bit-identical.
 */
#pragma once
// Base-10 logarithm, included once per level file.

#include <emmintrin.h>

#include "primitives/vmath/vector_log10.h"

namespace {

// Table method.
constexpr uint32_t kLog10A0 = 0x3EDE0000;     // 0.43359375 = R_0
// Three significant bits, so its product with an exponent is exact; the low part is negative
// because 0.3125 exceeds log10 2.
constexpr uint32_t kLog10Log2Hi = 0x3EA00000; // 0.3125
constexpr uint32_t kLog10Log2Lo = 0xBC3BECAF;
// About 0.0016, only the excess over 1 of the linear coefficient log10(e) / 0.43359375. The term u
// itself is added separately through a and q.
constexpr uint32_t kLog10C1 = 0x3AD3D366;
constexpr uint32_t kLog10C2 = 0xBF93D797;
constexpr uint32_t kLog10C3 = 0x3FE3509F;
constexpr uint32_t kLog10C4 = 0xC04498E8;
constexpr uint32_t kLog10SubScale = 0x4B000000; // 2^23
constexpr uint32_t kLog10SubFix = 0x40DD8EDE;   // 23 log10 2

// Polynomial method.
constexpr uint32_t kLog10P1 = 0x3EDE59AF;
constexpr uint32_t kLog10P2 = 0xBE5E13BA;
constexpr uint32_t kLog10P3 = 0x3E15AA79;
constexpr uint32_t kLog10P4 = 0xBDF273ED;
constexpr uint32_t kLog10P5 = 0x3D9E345A;
constexpr uint32_t kLog10Lg2 = 0x3E9A209B;
constexpr uint32_t kLog10Split = 0x004AFB0D;       // carries into bit 23 from sqrt(2) up
constexpr uint32_t kLog10PolySubScale = 0x7E800000; // 2^126
constexpr uint32_t kLog10PolySubFix = 0xC217B818;   // -126 log10 2

constexpr uint32_t kLog10NegInf = 0xFF800000;
constexpr uint32_t kLog10NaN = 0xFFC00000;

// ---- One element, regular bits b ----

inline float NuLog10Table(uint32_t b, bool subnormal)
{
    // Rounds the fraction to the nearest 128th, giving 0 to 128. For g = 1.5, j = 64 and R =
    // 74/256, so g * R equals 111/256, which is A0, and a is exactly 0.
    const uint32_t j = (((b & 0x007F8000u) + 0x8000u) & 0x00FF0000u) >> 16;
    const NuVectorLog10TableEntry& row = NuVectorLog10Table[j];
    const float g = NuVMathFloat((b & 0x007FFFFFu) | 0x3F800000u);
    // The offset raises the exponent by one from the same pattern at which j reaches 64, matching
    // the table's halved argument from there on. 1.0 gives 0, 1.5 gives 1 and 0.5 gives -1; the
    // shift must keep the sign.
    const float kf = float(int32_t(b - 0x3F3F8000u) >> 23);
    // Nine significant bits here times eight in R make an exact product, and the 15 bits left in
    // gLo do as well.
    const float gHi = NuVMathFloat(NuVMathBits(g) & 0xFFFF8000u);
    const float gLo = g - gHi;
    const float a = gHi * row.r - NuVMathFloat(kLog10A0);
    const float q = gLo * row.r;
    const float u = q + a;
    float h = a + (NuVMathFloat(kLog10Log2Hi) * kf + row.hi);
    const float l = NuVMathFloat(kLog10Log2Lo) * kf + row.lo;
    float e = q;
    // Holds for instance when j = 0 and the exponent is 0, just at and above 1. With no low part
    // to add, q joins the high sum directly; for x = 1 every term vanishes and the result is 0.
    if (l == 0.0f) {
        h = h + q;
        e = 0.0f;
    }
    const float p = ((NuVMathFloat(kLog10C4) * u + NuVMathFloat(kLog10C3)) * u + NuVMathFloat(kLog10C2)) * u +
                    NuVMathFloat(kLog10C1);
    float y = u * p;
    // Low parts are gathered first and h is added last, so the large term is rounded in only once.
    // The subnormal correction belongs on the low side too, before h.
    y = y + l;
    y = y + e;
    if (subnormal)
        y = y - NuVMathFloat(kLog10SubFix);
    return y + h;
}

// Halves the significand from sqrt(2) up and raises the exponent to match. For 1.5 that leaves t =
// -0.25 and kf = 1, so the sum is log10 0.75 + log10 2.
inline float NuLog10Poly(uint32_t b)
{
    const uint32_t f = b & 0x007FFFFFu;
    const uint32_t s = (f + kLog10Split) & 0x00800000u;
    const uint32_t e = ((b & 0x7F800000u) + s) >> 23;
    const float kf = float(int32_t(e) - 127);
    const float t = NuVMathFloat(f | (s ^ 0x3F800000u)) - 1.0f;
    float p = NuVMathFloat(kLog10P5) * t + NuVMathFloat(kLog10P4);
    p = p * t + NuVMathFloat(kLog10P3);
    p = p * t + NuVMathFloat(kLog10P2);
    p = p * t + NuVMathFloat(kLog10P1);
    p = p * t;
    return p + kf * NuVMathFloat(kLog10Lg2);
}

// ---- Element paths (special arguments included) ----

// Zero and negative arguments get stored constants: no exception, only the status.
inline bool NuLog10ZeroOrNegative(uint32_t b, float* dst, int32_t index, int32_t* status)
{
    // Ignores the sign, so -0 also gives minus infinity.
    if ((b & 0x7FFFFFFFu) == 0) {
        NuVMathStoreBits(dst + index, kLog10NegInf);
        *status = NuSPStsSingularity;
        return true;
    }
    // The magnitude limit takes in -inf but leaves negative NaNs to the caller.
    if ((b >> 31) && (b & 0x7FFFFFFFu) <= 0x7F800000u) {
        NuVMathStoreBits(dst + index, kLog10NaN);
        *status = NuSPStsDomain;
        return true;
    }
    // False means nothing was written and the caller must still store a result.
    return false;
}

inline void NuLog10TableElement(const float* src, float* dst, int32_t index, int32_t* status)
{
    const uint32_t b = NuVMathLoadBits(src + index);
    if (NuVMathIsPositiveNormal(b)) {
        NuVMathStore(dst + index, NuLog10Table(b, false));
        return;
    }
    if (NuLog10ZeroOrNegative(b, dst, index, status))
        return;
    // Negative NaNs also arrive here, since their unsigned patterns are larger still. Whatever
    // remains below is a positive subnormal.
    if (b >= 0x7F800000u) {
        // +inf and NaNs come back bit for bit; x * 1 raises invalid for a signalling NaN.
        NuVMathStoreBits(dst + index, b);
        volatile float discard = NuVMathOpaque(NuVMathFloat(b)) * NuVMathOpaque(1.0f);
        (void)discard;
        return;
    }
    // Enough to make any subnormal normal: the smallest, 2^-149, becomes 2^-126. The product is
    // exact, and the true flag takes 23 log10 2 off again.
    const float scaled = NuVMathFloat(b) * NuVMathFloat(kLog10SubScale);
    NuVMathStore(dst + index, NuLog10Table(NuVMathBits(scaled), true));
}

inline void NuLog10PolyElement(const float* src, float* dst, int32_t index, int32_t* status)
{
    const uint32_t b = NuVMathLoadBits(src + index);
    if (NuVMathIsPositiveNormal(b)) {
        NuVMathStore(dst + index, NuLog10Poly(b));
        return;
    }
    if (NuLog10ZeroOrNegative(b, dst, index, status))
        return;
    // Multiplied before the infinity and NaN test because all remaining cases use the product:
    // infinity stays, a NaN turns quiet and a subnormal becomes normal, 2^-149 turning into 2^-23.
    const float scaled = NuVMathOpaque(NuVMathFloat(b)) * NuVMathFloat(kLog10PolySubScale);
    if (b >= 0x7F800000u) {
        NuVMathStore(dst + index, scaled); // +inf stays, a NaN comes back quiet
        return;
    }
    NuVMathStore(dst + index, NuLog10Poly(NuVMathBits(scaled)) + NuVMathFloat(kLog10PolySubFix));
}

// ---- Four lanes ----

inline __m128i NuLog10I(uint32_t v) { return _mm_set1_epi32(int32_t(v)); }
// Takes a bit pattern, not a number, so it serves for masks as well as for float constants.
inline __m128 NuLog10F(uint32_t v) { return _mm_castsi128_ps(_mm_set1_epi32(int32_t(v))); }

// Lanes whose bits are regular (positive normal): b - 0x80800000 < -2^24 signed.
inline int NuLog10RegularMask(__m128i b)
{
    // 1.0 becomes 0xBF000000 and passes; +inf gives 0xFF000000, which is not below the limit; zero
    // gives a positive number and fails. A result of 0xF means all four lanes are regular.
    return _mm_movemask_ps(
        _mm_castsi128_ps(_mm_cmplt_epi32(_mm_sub_epi32(b, NuLog10I(0x80800000u)), NuLog10I(0xFF000000u))));
}

// Regular lanes only: there is no subnormal correction, and the exponent is read straight from b.
inline __m128 NuLog10TableLanes(__m128i b)
{
    alignas(16) int32_t j[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(j),
                    _mm_srli_epi32(_mm_and_si128(_mm_add_epi32(_mm_and_si128(b, NuLog10I(0x007F8000u)),
                                                               NuLog10I(0x8000u)),
                                                 NuLog10I(0x00FF0000u)),
                                   16));
    const NuVectorLog10TableEntry* t = NuVectorLog10Table;
    const __m128 r = _mm_setr_ps(t[j[0]].r, t[j[1]].r, t[j[2]].r, t[j[3]].r);
    const __m128 tHi = _mm_setr_ps(t[j[0]].hi, t[j[1]].hi, t[j[2]].hi, t[j[3]].hi);
    const __m128 tLo = _mm_setr_ps(t[j[0]].lo, t[j[1]].lo, t[j[2]].lo, t[j[3]].lo);
    const __m128 g = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(b, NuLog10I(0x007FFFFFu)), NuLog10I(0x3F800000u)));
    const __m128 kf = _mm_cvtepi32_ps(_mm_srai_epi32(_mm_sub_epi32(b, NuLog10I(0x3F3F8000u)), 23));
    const __m128 gHi = _mm_and_ps(g, NuLog10F(0xFFFF8000u));
    const __m128 gLo = _mm_sub_ps(g, gHi);
    const __m128 a = _mm_sub_ps(_mm_mul_ps(gHi, r), NuLog10F(kLog10A0));
    const __m128 q = _mm_mul_ps(gLo, r);
    const __m128 u = _mm_add_ps(q, a);
    __m128 h = _mm_add_ps(a, _mm_add_ps(_mm_mul_ps(NuLog10F(kLog10Log2Hi), kf), tHi));
    const __m128 l = _mm_add_ps(_mm_mul_ps(NuLog10F(kLog10Log2Lo), kf), tLo);
    // Stands in for the scalar branch on l: lanes with a zero low part add q to h and drop it from
    // the later sum, the others keep it for the end.
    const __m128 lZero = _mm_cmpeq_ps(l, _mm_setzero_ps());
    h = _mm_or_ps(_mm_and_ps(lZero, _mm_add_ps(h, q)), _mm_andnot_ps(lZero, h));
    const __m128 e = _mm_andnot_ps(lZero, q);
    __m128 p = _mm_add_ps(_mm_mul_ps(NuLog10F(kLog10C4), u), NuLog10F(kLog10C3));
    p = _mm_add_ps(_mm_mul_ps(p, u), NuLog10F(kLog10C2));
    p = _mm_add_ps(_mm_mul_ps(p, u), NuLog10F(kLog10C1));
    __m128 y = _mm_mul_ps(u, p);
    y = _mm_add_ps(y, l);
    y = _mm_add_ps(y, e);
    return _mm_add_ps(y, h);
}

// Lane version of NuLog10Poly; subnormals would need the scaling and the correction that only
// NuLog10PolyElement applies.
inline __m128 NuLog10PolyLanes(__m128i b)
{
    const __m128i f = _mm_and_si128(b, NuLog10I(0x007FFFFFu));
    const __m128i s = _mm_and_si128(_mm_add_epi32(f, NuLog10I(kLog10Split)), NuLog10I(0x00800000u));
    const __m128i e = _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(b, NuLog10I(0x7F800000u)), s), 23);
    const __m128 kf = _mm_cvtepi32_ps(_mm_sub_epi32(e, NuLog10I(127)));
    const __m128 t =
        _mm_sub_ps(_mm_castsi128_ps(_mm_or_si128(f, _mm_xor_si128(s, NuLog10I(0x3F800000u)))), _mm_set1_ps(1.0f));
    __m128 p = _mm_add_ps(_mm_mul_ps(NuLog10F(kLog10P5), t), NuLog10F(kLog10P4));
    p = _mm_add_ps(_mm_mul_ps(p, t), NuLog10F(kLog10P3));
    p = _mm_add_ps(_mm_mul_ps(p, t), NuLog10F(kLog10P2));
    p = _mm_add_ps(_mm_mul_ps(p, t), NuLog10F(kLog10P1));
    p = _mm_mul_ps(p, t);
    return _mm_add_ps(p, _mm_mul_ps(kf, NuLog10F(kLog10Lg2)));
}

// ---- Kernels ----

// Whole blocks of Block elements over len - len % Block, then the tail one by one.
template <int Block>
inline NuSPStatus NuLog10TableKernel(const float* src, float* dst, int32_t len)
{
    if (!dst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    NuVMathFPControl fp;
    constexpr int kGroups = Block / 4;
    int32_t status = NuSPStsOk;
    // For Block = 16 and len = 37, two blocks cover 32 elements and 5 are left for the tail. Block
    // must be a multiple of 4.
    const int32_t whole = len - len % Block;
    int32_t i = 0;
    for (; i < whole; i += Block) {
        __m128i b[kGroups];
        int regular = 0xF;
        for (int g = 0; g < kGroups; ++g) {
            b[g] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4 * g));
            // ANDing the masks leaves 0xF only if every lane of every group is regular.
            regular &= NuLog10RegularMask(b[g]);
        }
        if (regular == 0xF) {
            __m128 y[kGroups];
            for (int g = 0; g < kGroups; ++g)
                y[g] = NuLog10TableLanes(b[g]);
            // Stored only after all groups are loaded and computed, so dst may equal src.
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(dst + i + 4 * g, y[g]);
        } else {
            // Exactly this block goes element by element, so later blocks keep their positions,
            // unlike in NuLog10PolyKernel.
            for (int32_t m = i; m < i + Block; ++m)
                NuLog10TableElement(src, dst, m, &status);
        }
    }
    for (; i < len; ++i)
        NuLog10TableElement(src, dst, i, &status);
    return NuSPStatus(status);
}

// Blocks of 8 while 8 remain; after a special block, single elements until
// the remaining count is a multiple of 8 again.
inline NuSPStatus NuLog10PolyKernel(const float* src, float* dst, int32_t len)
{
    if (!dst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    NuVMathFPControl fp;
    int32_t status = NuSPStsOk;
    int32_t i = 0;
    while (len - i >= 8) {
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        if ((NuLog10RegularMask(b0) & NuLog10RegularMask(b1)) == 0xF) {
            const __m128 y0 = NuLog10PolyLanes(b0);
            const __m128 y1 = NuLog10PolyLanes(b1);
            _mm_storeu_ps(dst + i, y0);
            _mm_storeu_ps(dst + i + 4, y1);
            i += 8;
        } else {
            // With len = 13 and a zero in the first block, elements 0 to 4 go singly and the next
            // block starts at 5. The test sits at the end so that a remainder already divisible by
            // 8 still advances.
            do {
                NuLog10PolyElement(src, dst, i, &status);
                ++i;
            } while ((len - i) % 8 != 0);
        }
    }
    for (; i < len; ++i)
        NuLog10PolyElement(src, dst, i, &status);
    return NuSPStatus(status);
}

} // namespace
