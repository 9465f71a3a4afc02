/*
 * Computes e^x over float arrays in two ways, with a table and a quadratic or with a cubic and no
 * table. Each kernel checks its arguments, then range-tests whole blocks: a block that passes goes
 * through the SSE2 lanes, and any other block and the tail go element by element. The lane code
 * repeats the scalar formula step for step, so change both together or a result will depend on its
 * neighbours. Overflow, underflow, infinities and NaNs are handled in scalar code alone. An
 * overflow or underflow sets the status but does not stop the loop, and a later one overwrites an
 * earlier one.
 */
#pragma once
// Exponential kernels, included once per level file.

#include <emmintrin.h>

#include "primitives/vmath/vector_exp.h"

namespace {

// ---- NuVectorExp ----

constexpr uint32_t kExpC = 0x4338AA3B;       // 128 / ln 2
// Adding this rounds a small float to an integer n and leaves n in the low bits of the sum. The
// pattern's own low 20 bits are zero, so those bits read directly as n in two's complement.
constexpr uint32_t kExpShifter = 0x4B300000; // 1.375 * 2^23
// So few bits that k times this is exact for every k used here (at most 16384 in size). It is
// slightly above ln 2 / 128, hence the negative low part.
constexpr uint32_t kExpLhi = 0x3BB18000;     // ln 2 / 128, high part (9 bits)
constexpr uint32_t kExpLlo = 0xB5DE8083;     // ln 2 / 128, low part
// About 87.3365. Below this size h stays within -126 to 126, so the scale is a normal float.
constexpr uint32_t kExpRangeLimit = 0x42AEAC50;
constexpr uint32_t kExpOverflowLimit = 0x42B17218;
constexpr uint32_t kExpZeroLimit = 0xC2CE8ED1;
constexpr uint32_t kExpUnderflowLimit = 0xC2AEAC50; // -87.3365478515625
constexpr uint64_t kExpInvLn2 = 0x3FF71547652B82FEull;
constexpr uint64_t kExpDShifter = 0x4338000000000000ull;
constexpr uint64_t kExpCd[7] = {0x3FF00000002614FFull, 0x3FE62E430C7E922Cull, 0x3FCEBFBDADCB0CA8ull,
                                0x3FAC6AED4B951D00ull, 0x3F83B2DBBC0F45AEull, 0x3F55F456A8A729ECull,
                                0x3F241D33371366F6ull};

// The vector formula on one argument; h = 128 (only just below the overflow
// limit) has no float power of two and scales by 2^127 and then 2.
inline float NuExpFormula(float x)
{
    // Writes x as (128h + j) ln 2 / 128 + r. For x = 1 the product is 184.66, so n = 185, j = 57,
    // h = 1 and r is about -0.0018.
    float t = x * NuVMathFloat(kExpC);
    t = t + NuVMathFloat(kExpShifter);
    const float k = t - NuVMathFloat(kExpShifter);
    const float r = (x - k * NuVMathFloat(kExpLhi)) - k * NuVMathFloat(kExpLlo);
    const uint32_t tb = NuVMathBits(t);
    const NuVectorExpEntry& e = NuVectorExpTable[tb & 127u];
    float p = r * r;
    p = p * 0.5f;
    const float q = e.lo + r;
    p = p + q;
    // Together with the next line this forms hi * (1 + lo + r + r^2 / 2); adding hi last keeps the
    // rounding error of the small terms small.
    p = p * e.hi;
    p = p + e.hi;
    // The shift rounds towards minus infinity, matching the mask above: n = -185 gives j = 71 and
    // h = -2. What is left of the shifter lies above the low 9 bits and falls out in the shift by
    // 23.
    const uint32_t hBiased = (tb >> 7) + 127u;
    if ((hBiased & 0x1FFu) == 255u)
        return (p * NuVMathFloat(0x7F000000u)) * 2.0f;
    return p * NuVMathFloat(hBiased << 23);
}

// Results below the smallest normal float: 2^(x / ln 2) in double precision,
// rounded once to float.
inline float NuExpSubnormal(float x)
{
    const double shifter = NuVMathDouble(kExpDShifter);
    const double xd = x;
    const double y = xd * NuVMathDouble(kExpInvLn2);
    const double s = y + shifter; // its low bits hold n, the integer nearest y
    // Recovers f = y - n, at most about half in size. For x = -90, y is about -129.84, n = -130
    // and f is about 0.16.
    const double f = (shifter - s) + y;
    const double q = f * f;
    // Degree-6 polynomial for 2^f, split into odd and even powers of f; the constant term goes
    // with the odd part.
    const double a = ((NuVMathDouble(kExpCd[5]) * q + NuVMathDouble(kExpCd[3])) * q + NuVMathDouble(kExpCd[1])) * f +
                     NuVMathDouble(kExpCd[0]);
    const double b = ((NuVMathDouble(kExpCd[6]) * q + NuVMathDouble(kExpCd[4])) * q + NuVMathDouble(kExpCd[2])) * q;
    const double p = b + a;
    // The shifter's low 32 bits are zero, so the low word of s is n itself. For n = -130 the
    // biased exponent is 893, a normal double, and the scaling stays exact until the final
    // conversion.
    const uint64_t scale = uint64_t(uint32_t(NuVMathBitsD(s)) + 1023u) << 52;
    return float(p * NuVMathDouble(scale));
}

// Writes status only on overflow or underflow of a finite argument; otherwise the caller's value
// stays. The order of tests matters, since the later pattern comparisons assume NaN and infinity
// are gone.
inline float NuExpElement(float x, int32_t& status)
{
    const uint32_t b = NuVMathBits(x);
    const uint32_t ab = b & 0x7FFFFFFFu;
    if (ab > 0x7F800000u)
        return x + x;
    if (ab == 0x7F800000u)
        return (b >> 31) ? 0.0f : x;
    if (ab < kExpRangeLimit)
        return NuExpFormula(x);
    if (b >> 31) {
        status = NuSPStsUnderflow;
        // Among negative floats a larger unsigned pattern means a more negative value, so this
        // catches x at or below about -103.279.
        if (b >= kExpZeroLimit) {
            // A run-time product, so the underflow and inexact flags are raised.
            volatile float tiny = NuVMathFloat(0x00800000u);
            return tiny * tiny;
        }
        return NuExpSubnormal(x);
    }
    if (b >= kExpOverflowLimit) {
        status = NuSPStsOverflow;
        // Multiplied at run time for the same reason as tiny above: the product overflows to
        // infinity and raises the flags.
        volatile float huge = NuVMathFloat(0x7F000000u);
        return huge * huge;
    }
    return NuExpFormula(x);
}

// Requires every lane to be below kExpRangeLimit in size. That is why the h = 128 case of
// NuExpFormula has no counterpart here.
inline __m128 NuExpLanes(__m128 x)
{
    const __m128 shifter = _mm_set1_ps(NuVMathFloat(kExpShifter));
    __m128 t = _mm_mul_ps(x, _mm_set1_ps(NuVMathFloat(kExpC)));
    t = _mm_add_ps(t, shifter);
    const __m128 k = _mm_sub_ps(t, shifter);
    const __m128 r = _mm_sub_ps(_mm_sub_ps(x, _mm_mul_ps(k, _mm_set1_ps(NuVMathFloat(kExpLhi)))),
                                _mm_mul_ps(k, _mm_set1_ps(NuVMathFloat(kExpLlo))));
    const __m128i tb = _mm_castps_si128(t);
    alignas(16) int32_t j[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(j), _mm_and_si128(tb, _mm_set1_epi32(127)));
    // Each entry is one 8-byte (hi, lo) load; shuffles separate the halves.
    const __m128 e01 = _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&NuVectorExpTable[j[0]]))),
                                    reinterpret_cast<const __m64*>(&NuVectorExpTable[j[1]]));
    const __m128 e23 = _mm_loadh_pi(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&NuVectorExpTable[j[2]]))),
                                    reinterpret_cast<const __m64*>(&NuVectorExpTable[j[3]]));
    const __m128 hi = _mm_shuffle_ps(e01, e23, _MM_SHUFFLE(2, 0, 2, 0));
    const __m128 lo = _mm_shuffle_ps(e01, e23, _MM_SHUFFLE(3, 1, 3, 1));
    __m128 p = _mm_mul_ps(r, r);
    p = _mm_mul_ps(p, _mm_set1_ps(0.5f));
    const __m128 q = _mm_add_ps(lo, r);
    p = _mm_add_ps(p, q);
    p = _mm_mul_ps(p, hi);
    p = _mm_add_ps(p, hi);
    const __m128i scale = _mm_slli_epi32(_mm_add_epi32(_mm_srli_epi32(tb, 7), _mm_set1_epi32(127)), 23);
    return _mm_mul_ps(p, _mm_castsi128_ps(scale));
}

// Sign-cleared patterns of all four lanes below limit.
inline __m128i NuExpInRange(__m128i b, uint32_t limit)
{
    // Once the sign is cleared, signed integer order equals float order. Infinities and NaNs have
    // patterns from 0x7F800000 up, so they fail without a test of their own.
    return _mm_cmplt_epi32(_mm_and_si128(b, _mm_set1_epi32(0x7FFFFFFF)), _mm_set1_epi32(int32_t(limit)));
}

// Block must be a multiple of 4. Null pointers are reported before a bad length, and neither error
// writes to dst.
template <int Block>
inline NuSPStatus NuExpKernel(const float* src, float* dst, int32_t len)
{
    if (!dst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    constexpr int kGroups = Block / 4;
    NuVMathFPControl fp;
    int32_t status = NuSPStsOk;
    // With Block = 16 and len = 20, one block is tried and the last 4 elements are done singly.
    const int32_t whole = len - len % Block;
    int32_t i = 0;
    for (; i < whole; i += Block) {
        __m128 x[kGroups];
        __m128i pass = _mm_set1_epi32(-1);
        for (int g = 0; g < kGroups; ++g) {
            x[g] = _mm_loadu_ps(src + i + 4 * g);
            pass = _mm_and_si128(pass, NuExpInRange(_mm_castps_si128(x[g]), kExpRangeLimit));
        }
        if (_mm_movemask_ps(_mm_castsi128_ps(pass)) == 0xF) {
            __m128 r[kGroups];
            for (int g = 0; g < kGroups; ++g)
                r[g] = NuExpLanes(x[g]);
            // Stores start only after the whole block is loaded and computed, so dst may equal
            // src.
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(dst + i + 4 * g, r[g]);
        } else {
            for (int32_t m = i; m < i + Block; ++m)
                NuVMathStore(dst + m, NuExpElement(NuVMathLoad(src + m), status));
        }
    }
    for (; i < len; ++i)
        NuVMathStore(dst + i, NuExpElement(NuVMathLoad(src + i), status));
    return NuSPStatus(status);
}

// ---- NuVectorExpA11, levels 1 to 4 ----

constexpr uint32_t kExpA11InvLn2 = 0x3FB8AA3B;
// Subtracting this negative value adds 1.5 * 2^23, which leaves the rounded integer in the low
// bits of t; adding it back gives that integer as a float.
constexpr uint32_t kExpA11NegShifter = 0xCB400000; // -1.5 * 2^23
constexpr uint32_t kExpA11Ln2 = 0x3F317218;
constexpr uint32_t kExpA11A[4] = {0x3F800000, 0x3F80017A, 0x3F00F657, 0x3E2AAA8D};
// 87.25, low enough that the rounded exponent stays within -126 to 126.
constexpr uint32_t kExpA11RangeLimit = 0x42AE8000;
constexpr int32_t kExpA11UpperClamp = 0x43200000; // 160 as a signed pattern
constexpr float kExpA11LowerClamp = -160.0f;
constexpr uint64_t kExpA11DNegShifter = 0xC338000000000000ull;
constexpr uint64_t kExpA11DLn2 = 0x3FE62E42FEFA39EFull;
constexpr uint64_t kExpA11D[7] = {0x3FF00000002662E5ull, 0x3FF0000009CEF2EEull, 0x3FDFFFFFAA729C2Full,
                                  0x3FC5554092D1E188ull, 0x3FA55589D9BC30D4ull, 0x3F8126DBD49CFE0Bull,
                                  0x3F56AB8CDD691A9Dull};

// Reduces by whole multiples of ln 2, in one step and without a table. For x = 1, k = 1 and r is
// about 0.307; the cubic gives about 1.359 and the scale 2 brings it to about 2.718.
inline float NuExpA11Cubic(float x)
{
    float t = x * NuVMathFloat(kExpA11InvLn2);
    t = t - NuVMathFloat(kExpA11NegShifter);
    const float k = t + NuVMathFloat(kExpA11NegShifter);
    const float r = x - k * NuVMathFloat(kExpA11Ln2);
    const float p = ((NuVMathFloat(kExpA11A[3]) * r + NuVMathFloat(kExpA11A[2])) * r + NuVMathFloat(kExpA11A[1])) * r +
                    NuVMathFloat(kExpA11A[0]);
    // The shifter's bits in t all lie above bit 8 and are shifted out, leaving only the exponent k
    // + 127.
    return p * NuVMathFloat((NuVMathBits(t) + 127u) << 23);
}

// Same reduction in double precision, for arguments outside the cubic's range. The conversion to
// float yields the subnormal or infinite result by itself.
inline float NuExpA11Wide(float x)
{
    const uint32_t b = NuVMathBits(x);
    const double negShifter = NuVMathDouble(kExpA11DNegShifter);
    const double xd = x;
    double y = xd * NuVMathDouble(kExpInvLn2);
    y = y - negShifter;
    const double n = y + negShifter;
    const double rd = xd - n * NuVMathDouble(kExpA11DLn2);
    double p = NuVMathDouble(kExpA11D[6]);
    for (int c = 5; c >= 0; --c)
        p = p * rd + NuVMathDouble(kExpA11D[c]);
    // Valid only while the exponent fits: at x = 160 it is 1254, at -160 it is 792. Far larger
    // arguments wrap around to a meaningless scale, which the clamps below replace.
    const double e = p * NuVMathDouble((NuVMathBitsD(y) + 1023u) << 52);
    float v = float(e);
    // The signed comparison leaves negative arguments out but lets positive NaN patterns in, so
    // the NaN test must stay last.
    if (int32_t(b) >= kExpA11UpperClamp)
        v = NuVMathFloat(0x7F800000u);
    if (x < kExpA11LowerClamp)
        v = 0.0f;
    if (x != x)
        v = x;
    return v;
}

inline float NuExpA11Element(float x, int32_t& status)
{
    const uint32_t b = NuVMathBits(x);
    if ((b & 0x7FFFFFFFu) < kExpA11RangeLimit)
        return NuExpA11Cubic(x);
    const float v = NuExpA11Wide(x);
    // Status comes from the argument's pattern, not from the result. Infinities and NaNs lie
    // outside both ranges and set none; 88.0 takes the wide path but sets none either.
    if (b >= kExpOverflowLimit && b <= 0x7F7FFFFFu)
        status = NuSPStsOverflow;
    else if (b >= kExpUnderflowLimit && b <= 0xFF7FFFFFu)
        status = NuSPStsUnderflow;
    return v;
}

// Vector form of NuExpA11Cubic; lanes at or beyond kExpA11RangeLimit would get a wrong scale.
inline __m128 NuExpA11Lanes(__m128 x)
{
    const __m128 negShifter = _mm_set1_ps(NuVMathFloat(kExpA11NegShifter));
    __m128 t = _mm_mul_ps(x, _mm_set1_ps(NuVMathFloat(kExpA11InvLn2)));
    t = _mm_sub_ps(t, negShifter);
    const __m128 k = _mm_add_ps(t, negShifter);
    const __m128 r = _mm_sub_ps(x, _mm_mul_ps(k, _mm_set1_ps(NuVMathFloat(kExpA11Ln2))));
    __m128 p = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(NuVMathFloat(kExpA11A[3])), r), _mm_set1_ps(NuVMathFloat(kExpA11A[2])));
    p = _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(NuVMathFloat(kExpA11A[1])));
    p = _mm_add_ps(_mm_mul_ps(p, r), _mm_set1_ps(NuVMathFloat(kExpA11A[0])));
    const __m128i scale = _mm_slli_epi32(_mm_add_epi32(_mm_castps_si128(t), _mm_set1_epi32(127)), 23);
    return _mm_mul_ps(p, _mm_castsi128_ps(scale));
}

inline NuSPStatus NuExpA11Kernel(const float* src, float* dst, int32_t len)
{
    if (!dst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    NuVMathFPControl fp;
    int32_t status = NuSPStsOk;
    const int32_t whole = len - len % 8;
    int32_t i = 0;
    for (; i < whole; i += 8) {
        const __m128 x0 = _mm_loadu_ps(src + i);
        const __m128 x1 = _mm_loadu_ps(src + i + 4);
        const __m128i pass = _mm_and_si128(NuExpInRange(_mm_castps_si128(x0), kExpA11RangeLimit),
                                           NuExpInRange(_mm_castps_si128(x1), kExpA11RangeLimit));
        // One failing lane sends all eight elements to the scalar path, where those in range still
        // use the cubic and so keep the same result.
        if (_mm_movemask_ps(_mm_castsi128_ps(pass)) == 0xF) {
            const __m128 r0 = NuExpA11Lanes(x0);
            const __m128 r1 = NuExpA11Lanes(x1);
            _mm_storeu_ps(dst + i, r0);
            _mm_storeu_ps(dst + i + 4, r1);
        } else {
            for (int32_t m = i; m < i + 8; ++m)
                NuVMathStore(dst + m, NuExpA11Element(NuVMathLoad(src + m), status));
        }
    }
    for (; i < len; ++i)
        NuVMathStore(dst + i, NuExpA11Element(NuVMathLoad(src + i), status));
    return NuSPStatus(status);
}

} // namespace
