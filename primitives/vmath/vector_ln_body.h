/*
 * Computes ln x over float arrays by a table method or a polynomial method, both driven by one
 * loop template. The loop tests eight bit patterns at a time and hands normal positive ones to a
 * lane function; the matching element function takes the rest, sorting out zeros, negatives,
 * infinities, NaNs and denormals. Lane and element functions come in pairs that must keep the same
 * operations in the same order, because the loop's grouping decides which one an argument meets.
 * Zero and negative arguments set a status without stopping the loop, and the last one set is
 * returned.
 */
#pragma once
// Natural logarithm kernels, included once per level file.

#include <emmintrin.h>

#include "primitives/vmath/vector_ln.h"

namespace {

// ---- Table method ----

constexpr uint32_t kLnLn2Hi = 0x3F317000;
// The high part of ln 2 has 12 significant bits, so its product with any exponent here, at most
// 149 in size, is exact; this is the remainder.
constexpr uint32_t kLnLn2Lo = 0x3805FDF4;
// These three are -1/2, 1/3 and -1/4, the series of ln(1 + u) without its linear term.
constexpr uint32_t kLnP0 = 0xBF000000;
constexpr uint32_t kLnP1 = 0x3EAAAAAB;
constexpr uint32_t kLnP2 = 0xBE800000;
// Keeps 9 fraction bits of z. Their product with the table's short reciprocal is then exact, and
// so is the low product.
constexpr uint32_t kLnSplitMask = 0x7FFFC000;
// 0.9921875, and 1.015625 below.
constexpr uint32_t kLnWindowLow = 0x3F7E0000; // both bounds excluded
constexpr uint32_t kLnWindowHigh = 0x3F820000;
constexpr uint32_t kLnTableNaN = 0x7FFC0000;

// bits: a positive normal pattern; eShift is subtracted from its exponent
// (23 for a normalised denormal); window: the argument lies strictly inside
// the window where the low product joins the exact high sum.
inline float NuLnTableNormal(uint32_t bits, int32_t eShift, bool window)
{
    // A denormal arrives multiplied by 2^23, and eShift takes that factor out again.
    const float e = float(int32_t(bits >> 23) - 127 - eShift);
    const float z = NuVMathFloat((bits & 0x007FFFFFu) | 0x3F800000u);
    // Rounds the top 7 fraction bits to the nearest 64th, giving 0 to 64. For z = 1.5 they are 64,
    // so j = 32, R = 171/256 and a = 1/512.
    const uint32_t j = (((bits >> 16) & 0x7Fu) + 1) >> 1;
    const NuVectorLnTableEntry& t = NuVectorLnTable[j];
    const float zHi = NuVMathFloat(NuVMathBits(z) & kLnSplitMask);
    const float zLo = z - zHi;
    const float a = zHi * t.r - 1.0f;
    const float c = zLo * t.r;
    // All terms are multiples of 2^-17 and the sum stays below 128 in size, so it fits 24 bits and
    // nothing is rounded.
    float high = (e * NuVMathFloat(kLnLn2Hi) + t.hi) + a;
    float cLow = c;
    // Near 1 the exponent and table terms largely cancel and the logarithm is small, so c is added
    // to high directly instead of passing through the rounded low sum.
    if (window) {
        high = high + c;
        cLow = 0.0f;
    }
    const float low = e * NuVMathFloat(kLnLn2Lo) + t.lo;
    // u feeds only the higher terms; its linear part reaches the result through a in high and
    // through c.
    const float u = a + c;
    float p = u * NuVMathFloat(kLnP2);
    p = p + NuVMathFloat(kLnP1);
    p = p * u;
    p = p + NuVMathFloat(kLnP0);
    p = p * u;
    p = p * u;
    // Small terms first and high last, so the large sum is rounded only once. Regrouping would
    // change result bits and break the match with NuLnTableLanes.
    return ((p + low) + cLow) + high;
}

inline float NuLnTableElement(uint32_t b, int32_t& status)
{
    if (NuVMathIsPositiveNormal(b))
        return NuLnTableNormal(b, 0, b > kLnWindowLow && b < kLnWindowHigh);
    // Catches both signs of zero. It must come before the denormal branch, whose bit search would
    // never find a set bit in zero.
    if ((b & 0x7FFFFFFFu) == 0) {
        status = NuSPStsSingularity;
        return NuVMathFloat(0xFF800000u);
    }
    if (b < 0x00800000u) {
        // Positive denormal: shift its leading bit to the implicit place,
        // which is the argument times 2^23 as a normal float.
        int32_t k = 22;
        while (((b >> k) & 1u) == 0)
            --k;
        // The XOR removes the leading bit and the OR writes the new exponent. For b = 1, k is 0
        // and the result is 0x00800000, or 2^-126; with eShift = 23 the exponent becomes -149.
        const uint32_t scaled = ((b << (23 - k)) ^ 0x00800000u) | (uint32_t(k + 1) << 23);
        return NuLnTableNormal(scaled, 23, false);
    }
    // The subtraction wraps positive patterns to values above the limit and turns negative ones
    // into their magnitude, so one comparison separates infinity and NaNs from negative numbers.
    if (b - 0x80000000u > 0x7F800000u)
        return NuVMathFloat(b); // +inf and NaN of either sign, bits unchanged
    status = NuSPStsDomain;
    return NuVMathFloat(kLnTableNaN);
}

// Four positive normal lanes.
inline __m128 NuLnTableLanes(__m128i b)
{
    alignas(16) int32_t j[4];
    const __m128i idx = _mm_srli_epi32(
        _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(b, 16), _mm_set1_epi32(0x7F)), _mm_set1_epi32(1)), 1);
    _mm_store_si128(reinterpret_cast<__m128i*>(j), idx);
    const NuVectorLnTableEntry& t0 = NuVectorLnTable[j[0]];
    const NuVectorLnTableEntry& t1 = NuVectorLnTable[j[1]];
    const NuVectorLnTableEntry& t2 = NuVectorLnTable[j[2]];
    const NuVectorLnTableEntry& t3 = NuVectorLnTable[j[3]];
    const __m128 r = _mm_setr_ps(t0.r, t1.r, t2.r, t3.r);
    const __m128 hi = _mm_setr_ps(t0.hi, t1.hi, t2.hi, t3.hi);
    const __m128 lo = _mm_setr_ps(t0.lo, t1.lo, t2.lo, t3.lo);

    const __m128 e = _mm_cvtepi32_ps(_mm_sub_epi32(_mm_srli_epi32(b, 23), _mm_set1_epi32(127)));
    const __m128 z = _mm_castsi128_ps(
        _mm_or_si128(_mm_and_si128(b, _mm_set1_epi32(0x007FFFFF)), _mm_set1_epi32(0x3F800000)));
    const __m128 zHi = _mm_and_ps(z, _mm_castsi128_ps(_mm_set1_epi32(int32_t(kLnSplitMask))));
    const __m128 zLo = _mm_sub_ps(z, zHi);
    const __m128 a = _mm_sub_ps(_mm_mul_ps(zHi, r), _mm_set1_ps(1.0f));
    const __m128 c = _mm_mul_ps(zLo, r);
    __m128 high = _mm_add_ps(_mm_add_ps(_mm_mul_ps(e, _mm_set1_ps(NuVMathFloat(kLnLn2Hi))), hi), a);
    // Signed comparisons suffice because every lane holds a positive pattern.
    const __m128 window = _mm_castsi128_ps(
        _mm_and_si128(_mm_cmpgt_epi32(b, _mm_set1_epi32(int32_t(kLnWindowLow))),
                      _mm_cmplt_epi32(b, _mm_set1_epi32(int32_t(kLnWindowHigh)))));
    // Selects per lane what the scalar code does with a branch: inside the window high takes c and
    // cLow becomes zero, elsewhere c stays separate.
    high = _mm_or_ps(_mm_and_ps(window, _mm_add_ps(high, c)), _mm_andnot_ps(window, high));
    const __m128 cLow = _mm_andnot_ps(window, c);
    const __m128 low = _mm_add_ps(_mm_mul_ps(e, _mm_set1_ps(NuVMathFloat(kLnLn2Lo))), lo);
    const __m128 u = _mm_add_ps(a, c);
    __m128 p = _mm_mul_ps(u, _mm_set1_ps(NuVMathFloat(kLnP2)));
    p = _mm_add_ps(p, _mm_set1_ps(NuVMathFloat(kLnP1)));
    p = _mm_mul_ps(p, u);
    p = _mm_add_ps(p, _mm_set1_ps(NuVMathFloat(kLnP0)));
    p = _mm_mul_ps(p, u);
    p = _mm_mul_ps(p, u);
    return _mm_add_ps(_mm_add_ps(_mm_add_ps(p, low), cLow), high);
}

// ---- Polynomial method ----

constexpr uint32_t kLnC1 = 0x3F7FFD83;
constexpr uint32_t kLnC2 = 0xBEFFACF8;
constexpr uint32_t kLnC3 = 0x3EAC4F2A;
constexpr uint32_t kLnC4 = 0xBE8B912B;
constexpr uint32_t kLnC5 = 0x3E3623C0;
constexpr uint32_t kLnLn2 = 0x3F317218;
// Added to the fraction bits, this carries into bit 23 exactly when they are 0x3504F3 or more,
// that is, from sqrt(2) up.
constexpr uint32_t kLnSqrt2Offset = 0x004AFB0D;
constexpr uint32_t kLnTwo126 = 0x7E800000;
constexpr uint32_t kLnDenormalShift = 0xC2AEAC50; // -126 ln 2
constexpr uint32_t kLnPolyNaN = 0xFFC00000;

inline float NuLnPolyNormal(uint32_t b)
{
    const uint32_t fBits = b & 0x007FFFFFu;
    const uint32_t xExp = b & 0x7F800000u;
    // s is the exponent carry, and it also halves w. For 1.5, s is set, w = 0.75, f = -0.25 and e
    // = 1, which gives ln 0.75 + ln 2.
    const uint32_t s = (fBits + kLnSqrt2Offset) & 0x00800000u;
    const uint32_t k = (xExp + s) >> 23;
    const float w = NuVMathFloat(fBits | (s ^ 0x3F800000u));
    const float f = w - 1.0f;
    // Converts k to float without an integer conversion: the OR builds 2^23 + k, and subtracting
    // 2^23 + 127 leaves the unbiased exponent.
    const float e = NuVMathFloat(k | 0x4B000000u) - 8388735.0f;
    float p = NuVMathFloat(kLnC5) * f + NuVMathFloat(kLnC4);
    p = p * f + NuVMathFloat(kLnC3);
    p = p * f + NuVMathFloat(kLnC2);
    p = p * f + NuVMathFloat(kLnC1);
    p = p * f;
    return p + e * NuVMathFloat(kLnLn2);
}

inline float NuLnPolyElement(uint32_t b, int32_t& status)
{
    // Adding zero changes no nonzero result, so this still agrees with NuLnPolyLanes, which leaves
    // it out.
    if (NuVMathIsPositiveNormal(b))
        return NuLnPolyNormal(b) + 0.0f;
    if ((b & 0x7FFFFFFFu) == 0) {
        status = NuSPStsSingularity;
        return NuVMathFloat(0xFF800000u);
    }
    if (b - 0x80000000u <= 0x7F800000u) {
        status = NuSPStsDomain; // negative number or -inf
        return NuVMathFloat(kLnPolyNaN);
    }
    // Zeros and negatives are gone by now, so an empty sign and exponent field means a positive
    // denormal.
    if (b & 0xFF800000u)
        return NuVMathFloat(b) * NuVMathFloat(kLnTwo126); // +inf, or NaN made quiet
    // An exact product: 2^-149 becomes 2^-23. It relies on denormal inputs being honoured rather
    // than read as zero, unlike the table method, which shifts bits.
    const float scaled = NuVMathFloat(b) * NuVMathFloat(kLnTwo126);
    return NuLnPolyNormal(NuVMathBits(scaled)) + NuVMathFloat(kLnDenormalShift);
}

// Requires positive normal lanes; it has neither the rescaling nor the correction that a denormal
// needs.
inline __m128 NuLnPolyLanes(__m128i b)
{
    const __m128i fBits = _mm_and_si128(b, _mm_set1_epi32(0x007FFFFF));
    const __m128i xExp = _mm_and_si128(b, _mm_set1_epi32(0x7F800000));
    const __m128i s = _mm_and_si128(_mm_add_epi32(fBits, _mm_set1_epi32(int32_t(kLnSqrt2Offset))),
                                    _mm_set1_epi32(0x00800000));
    const __m128i k = _mm_srli_epi32(_mm_add_epi32(xExp, s), 23);
    const __m128 w = _mm_castsi128_ps(_mm_or_si128(fBits, _mm_xor_si128(s, _mm_set1_epi32(0x3F800000))));
    const __m128 f = _mm_sub_ps(w, _mm_set1_ps(1.0f));
    const __m128 e = _mm_sub_ps(_mm_castsi128_ps(_mm_or_si128(k, _mm_set1_epi32(0x4B000000))),
                                _mm_set1_ps(8388735.0f));
    __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(NuVMathFloat(kLnC5)), f), _mm_set1_ps(NuVMathFloat(kLnC4)));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(NuVMathFloat(kLnC3)));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(NuVMathFloat(kLnC2)));
    p = _mm_add_ps(_mm_mul_ps(p, f), _mm_set1_ps(NuVMathFloat(kLnC1)));
    p = _mm_mul_ps(p, f);
    return _mm_add_ps(p, _mm_mul_ps(e, _mm_set1_ps(NuVMathFloat(kLnLn2))));
}

// ---- Shared loop ----

// All four lanes positive normal.
inline bool NuLnLanesNormal(__m128i b)
{
    // Does an unsigned range test with a signed comparison. 1.0 becomes 0xBF000000 and passes;
    // +inf becomes exactly 0xFF000000 and fails; zero wraps round to 0x7F800000 and fails.
    const __m128i shifted = _mm_xor_si128(_mm_sub_epi32(b, _mm_set1_epi32(0x00800000)),
                                          _mm_set1_epi32(int32_t(0x80000000u)));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(shifted, _mm_set1_epi32(int32_t(0xFF000000u))))) == 0xF;
}

// Blocks of 8; a block that is not all positive normal starts the element
// path, which runs until the remaining count is a multiple of 8 again.
template <typename Lanes, typename Element>
inline NuSPStatus NuLnKernel(const float* src, float* dst, int32_t len, Lanes lanes, Element element)
{
    if (!src || !dst)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    NuVMathFPControl fp;
    int32_t status = NuSPStsOk;
    int32_t i = 0;
    // Both loads precede both stores, so dst may equal src.
    while (len - i >= 8) {
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        if (NuLnLanesNormal(b0) && NuLnLanesNormal(b1)) {
            const __m128 r0 = lanes(b0);
            const __m128 r1 = lanes(b1);
            _mm_storeu_ps(dst + i, r0);
            _mm_storeu_ps(dst + i + 4, r1);
            i += 8;
            continue;
        }
        // Must run at least once: with 16 left the count is already a multiple of 8, and a test at
        // the top would never advance. With 13 left, 5 elements go singly and the next block
        // starts at a remainder of 8.
        do {
            const float r = element(NuVMathLoadBits(src + i), status);
            NuVMathStore(dst + i, r);
            ++i;
        } while ((len - i) % 8 != 0);
    }
    // Reached with elements left only if no block failed, since a failed block already brings the
    // remainder to a multiple of 8.
    for (; i < len; ++i) {
        const float r = element(NuVMathLoadBits(src + i), status);
        NuVMathStore(dst + i, r);
    }
    return NuSPStatus(status);
}

inline NuSPStatus NuLnTableKernel(const float* src, float* dst, int32_t len)
{
    return NuLnKernel(src, dst, len, NuLnTableLanes, NuLnTableElement);
}

// Special results differ from the table kernel: a negative argument gives another NaN pattern, and
// a signalling NaN comes back quiet instead of unchanged.
inline NuSPStatus NuLnPolyKernel(const float* src, float* dst, int32_t len)
{
    return NuLnKernel(src, dst, len, NuLnPolyLanes, NuLnPolyElement);
}

} // namespace
