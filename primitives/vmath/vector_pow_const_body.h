/*
 * Raises floats to one exponent, splitting the work between a vector fast path and a scalar
 * routine that knows the special values. The kernel serves small whole exponents by
 * multiplication; otherwise it computes t = y ln x for a block, tests the bases and t, and either
 * exponentiates the block or hands it over element by element. Nothing of a block is stored before
 * the test, because the scalar routine reads src again and dst may be src. The two-vector power
 * kernel uses the same helpers and passes 1 as the exponent to get ln x.
 */
#pragma once
// Power with a constant exponent, included once per level file.

#include <emmintrin.h>

#include "primitives/vmath/vector_pow_const.h"

namespace {

constexpr uint64_t kPowLn2 = 0x3FE62E42FEFA39EFull;
// ln(1 + r) is approximated as r + C2 r^2 + C3 r^3, with C2 close to -1/2 and C3 close to 1/3.
constexpr uint64_t kPowC3 = 0x3FD55555555512C8ull;
constexpr uint64_t kPowC2 = 0xBFDFFFFFFFFFCAAEull;
constexpr uint64_t kPowK = 0x40671547652B82FEull; // 128 / ln 2
// 1.5 * 2^52: adding it rounds a double of modest size to an integer, which then sits in the low
// bits of the sum in two's complement.
constexpr uint64_t kPowShifter = 0x4338000000000000ull;
constexpr uint64_t kPowG = 0x3F762E42FEFA39EFull; // ln 2 / 128
constexpr uint32_t kPowFastLimit = 0x4055D55C;    // upper word of |t|
constexpr uint64_t kPowSixth = 0x3FC5555555555555ull;
// Upper word of |t| near 708.4; up to it the scale 2^q in NuPowGeneral stays a normal double.
constexpr uint32_t kPowSlowLimit = 0x4086232B;
constexpr uint64_t kPowSubnormalScale = 0x420226AF33B1FDC1ull; // e^23
// A finite double far above the float range, so that narrowing it gives infinity.
constexpr uint64_t kPowOverflowValue = 0x7F8000007F800000ull;
constexpr uint32_t kPowNaN = 0xFFC00000;

inline double NuPowD(uint64_t bits) { return NuVMathDouble(bits); }

// Magnitudes order like these integers; infinities and NaNs give 0x7FF00000 or more and so exceed
// both limits.
inline uint32_t NuPowUpperAbs(double t) { return uint32_t(NuVMathBitsD(t) >> 32) & 0x7FFFFFFFu; }

// ---- Fast path ----

// y * ln x for a positive normal x with bits b.
inline double NuPowFastT(uint32_t b, double yd)
{
    // w is the significand in [1, 2) and e the power of two. For x = 6, w = 1.5 and e = 2; the
    // nine top fraction bits are 256, so j = 128, c = 1.5, r = 0 and ln x is 2 ln 2 plus the
    // table's ln.
    const double w = NuVMathDouble((uint64_t(b & 0x007FFFFFu) << 29) | 0x3FF0000000000000ull);
    const double e = double(int32_t(b >> 23) - 127);
    // Rounds the fraction to 1/256, keeping |w - c| within 1/512. j runs from 0 to 256 inclusive,
    // so the table needs 257 entries.
    const uint32_t j = (((b >> 14) & 0x1FFu) + 1) >> 1;
    const double c = 1.0 + double(int32_t(j)) * 0.00390625;
    const NuVectorPowLogEntry& t = NuVectorPowLogTable[j];
    const double r = (w - c) * t.reciprocal;
    const double p = ((r * NuPowD(kPowC3) + NuPowD(kPowC2)) * r) * r;
    const double lnx = (r + p) + (e * NuPowD(kPowLn2) + t.ln);
    return yd * lnx;
}

// e^t as 2^q * 2^(j/128) * e^rf, where j = n & 127. For t = 1, n = 185, q = 1 and j = 57, leaving
// rf near -0.0018. Callers must first check t against kPowFastLimit: that holds q between -126 and
// 125, so the exponent field q + 127 stays that of a normal float.
inline float NuPowFastExp(double t)
{
    const double z = t * NuPowD(kPowK) + NuPowD(kPowShifter);
    const double nd = z - NuPowD(kPowShifter);
    const int32_t n = int32_t(uint32_t(NuVMathBitsD(z)));
    const float rf = float(t - nd * NuPowD(kPowG));
    // The shift rounds down, so negative n splits correctly too: n = -1 gives q = -1 and entry
    // 127.
    const int32_t q = n >> 7;
    const NuVectorExpEntry& e = NuVectorExpTable[n & 127];
    const float s = NuVMathFloat(uint32_t(q + 127) << 23);
    // lo acts as a relative correction: the result is hi * (1 + lo + rf + rf^2 / 2), with hi
    // itself added last.
    const float u = e.lo + rf;
    float v = rf * rf;
    v = v * 0.5f;
    v = v + u;
    v = v * e.hi;
    v = v + e.hi;
    return v * s;
}

// Four lanes of y * ln x as two pairs of doubles (lanes that are not
// positive normal give values the caller's test rejects).
inline void NuPowFastTLanes(__m128 x, __m128d yd, __m128d& t0, __m128d& t1)
{
    // Follows NuPowFastT step for step. Change both together, or a result would depend on whether
    // its element falls in a block or in the tail.
    const __m128i b = _mm_castps_si128(x);
    const __m128 wf = _mm_castsi128_ps(_mm_or_si128(_mm_and_si128(b, _mm_set1_epi32(0x007FFFFF)),
                                                    _mm_set1_epi32(0x3F800000)));
    const __m128i ei = _mm_sub_epi32(_mm_srli_epi32(b, 23), _mm_set1_epi32(127));
    // j = (nine top fraction bits + 1) / 2, at most 256 for any pattern.
    alignas(16) int32_t j[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(j),
                    _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(_mm_srli_epi32(b, 14), _mm_set1_epi32(0x1FF)),
                                                 _mm_set1_epi32(1)),
                                   1));
    const __m128d ln2 = _mm_set1_pd(NuPowD(kPowLn2));
    const __m128d c3 = _mm_set1_pd(NuPowD(kPowC3));
    const __m128d c2 = _mm_set1_pd(NuPowD(kPowC2));
    const __m128d step = _mm_set1_pd(0.00390625);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128 wHi = _mm_movehl_ps(wf, wf);
    const __m128i eHi = _mm_shuffle_epi32(ei, _MM_SHUFFLE(3, 2, 3, 2));
    for (int half = 0; half < 2; ++half) {
        const int a = 2 * half;
        const __m128d w = _mm_cvtps_pd(half ? wHi : wf);
        const __m128d e = _mm_cvtepi32_pd(half ? eHi : ei);
        const __m128d jd = _mm_set_pd(double(j[a + 1]), double(j[a]));
        const __m128d c = _mm_add_pd(one, _mm_mul_pd(jd, step));
        const __m128d rec = _mm_set_pd(NuVectorPowLogTable[j[a + 1]].reciprocal, NuVectorPowLogTable[j[a]].reciprocal);
        const __m128d lnc = _mm_set_pd(NuVectorPowLogTable[j[a + 1]].ln, NuVectorPowLogTable[j[a]].ln);
        const __m128d r = _mm_mul_pd(_mm_sub_pd(w, c), rec);
        const __m128d p = _mm_mul_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(r, c3), c2), r), r);
        const __m128d lnx = _mm_add_pd(_mm_add_pd(r, p), _mm_add_pd(_mm_mul_pd(e, ln2), lnc));
        (half ? t1 : t0) = _mm_mul_pd(yd, lnx);
    }
}

// Lanes whose |t| is within the fast-path limit.
inline int NuPowFastMask(__m128d t0, __m128d t1)
{
    // Gathers the upper words of the four doubles in lane order. With the sign cleared the signed
    // compare orders them correctly, and a NaN or infinite t counts as too large.
    const __m128i hi = _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(t0), _mm_castpd_ps(t1), _MM_SHUFFLE(3, 1, 3, 1)));
    const __m128i mag = _mm_and_si128(hi, _mm_set1_epi32(0x7FFFFFFF));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(mag, _mm_set1_epi32(int32_t(kPowFastLimit))))) ^ 0xF;
}

// Lane form of NuPowFastExp, under the same limit on t: the reduction runs in double, two lanes at
// a time, the polynomial in single.
inline __m128 NuPowFastExpLanes(__m128d t0, __m128d t1)
{
    const __m128d k = _mm_set1_pd(NuPowD(kPowK));
    const __m128d shifter = _mm_set1_pd(NuPowD(kPowShifter));
    const __m128d g = _mm_set1_pd(NuPowD(kPowG));
    const __m128d z0 = _mm_add_pd(_mm_mul_pd(t0, k), shifter);
    const __m128d z1 = _mm_add_pd(_mm_mul_pd(t1, k), shifter);
    const __m128d r0 = _mm_sub_pd(t0, _mm_mul_pd(_mm_sub_pd(z0, shifter), g));
    const __m128d r1 = _mm_sub_pd(t1, _mm_mul_pd(_mm_sub_pd(z1, shifter), g));
    const __m128 rf = _mm_movelh_ps(_mm_cvtpd_ps(r0), _mm_cvtpd_ps(r1));
    const __m128i n = _mm_castps_si128(_mm_shuffle_ps(_mm_castpd_ps(z0), _mm_castpd_ps(z1), _MM_SHUFFLE(2, 0, 2, 0)));
    alignas(16) int32_t j[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(j), _mm_and_si128(n, _mm_set1_epi32(127)));
    const __m128 hi = _mm_setr_ps(NuVectorExpTable[j[0]].hi, NuVectorExpTable[j[1]].hi, NuVectorExpTable[j[2]].hi,
                                  NuVectorExpTable[j[3]].hi);
    const __m128 lo = _mm_setr_ps(NuVectorExpTable[j[0]].lo, NuVectorExpTable[j[1]].lo, NuVectorExpTable[j[2]].lo,
                                  NuVectorExpTable[j[3]].lo);
    const __m128 s = _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(_mm_srai_epi32(n, 7), _mm_set1_epi32(127)), 23));
    const __m128 u = _mm_add_ps(lo, rf);
    __m128 v = _mm_mul_ps(rf, rf);
    v = _mm_mul_ps(v, _mm_set1_ps(0.5f));
    v = _mm_add_ps(v, u);
    v = _mm_mul_ps(v, hi);
    v = _mm_add_ps(v, hi);
    return _mm_mul_ps(v, s);
}

// Subtracting 0x00800000 wraps +0 and positive subnormals to large values, so one unsigned test
// below 0x7F000000 rejects them along with negatives, infinities and NaNs. Flipping the top bit
// gets that test from a signed compare, as SSE2 has no unsigned one.
inline int NuPowNormalMask(__m128 x)
{
    const __m128i shifted = _mm_xor_si128(_mm_sub_epi32(_mm_castps_si128(x), _mm_set1_epi32(0x00800000)),
                                          _mm_set1_epi32(int32_t(0x80000000u)));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(shifted, _mm_set1_epi32(int32_t(0xFF000000u)))));
}

// ---- Element routine ----

enum class NuPowIntKind { NotInteger, Even, Odd };

// Finds whether y is whole, and its parity, from its bits. For y = 3 the shift is 22 and m is
// 0xC00000: the low 22 bits are clear and m >> 22 is 3, so Odd. For 2.5 the bit 0x200000 remains
// below the point.
inline NuPowIntKind NuPowClassify(float y)
{
    const uint32_t b = NuVMathBits(y) & 0x7FFFFFFFu;
    if (b < 0x3F800000u || b >= 0x7F800000u)
        return NuPowIntKind::NotInteger; // |y| < 1, infinite or NaN
    if (b >= 0x4B800000u)
        return NuPowIntKind::Even; // |y| >= 2^24
    const uint32_t shift = 23u - ((b >> 23) - 127u);
    const uint32_t m = (b & 0x007FFFFFu) | 0x00800000u;
    if (m & ((1u << shift) - 1u))
        return NuPowIntKind::NotInteger;
    return ((m >> shift) & 1u) ? NuPowIntKind::Odd : NuPowIntKind::Even;
}

// x^y for finite nonzero x and y, x positive or y an integer, in double
// precision, rounded once.
inline float NuPowGeneral(float x, float y, bool odd)
{
    double a = x < 0.0f ? 0.0 - double(x) : double(x);
    double k = 0.0;
    if ((NuVMathBits(x) & 0x7F800000u) == 0) {
        // Scaling by e^23 adds 23 to the logarithm; k takes it off again before y multiplies it.
        a = a * NuPowD(kPowSubnormalScale);
        k = 23.0;
    }
    const uint64_t ab = NuVMathBitsD(a);
    const double w = NuVMathDouble((ab & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    const double e = double(int32_t((ab >> 52) & 0x7FFu) - 1023);
    const uint32_t j = uint32_t(((ab >> 43) & 0x1FFu) + 1) >> 1;
    const double c = 1.0 + double(int32_t(j)) * 0.00390625;
    const NuVectorPowLogEntry& tab = NuVectorPowLogTable[j];
    const double r = (w - c) * tab.reciprocal;
    const double p = ((r * NuPowD(kPowC3) + NuPowD(kPowC2)) * r) * r;
    const double lna = (r + p) + (e * NuPowD(kPowLn2) + tab.ln);
    const double t = double(y) * (lna - k);
    double big;
    if (NuPowUpperAbs(t) > kPowSlowLimit) {
        // The sign factor at the end still applies, giving -0 or -infinity for an odd power of a
        // negative base.
        big = t < 0.0 ? 0.0 : NuPowD(kPowOverflowValue);
    } else {
        const double z = t * NuPowD(kPowK) + NuPowD(kPowShifter);
        const double nd = z - NuPowD(kPowShifter);
        const int32_t n = int32_t(uint32_t(NuVMathBitsD(z)));
        const double rr = t - nd * NuPowD(kPowG);
        const int32_t q = n >> 7;
        const double pp = ((rr * NuPowD(kPowSixth) + 0.5) * rr) * rr + rr;
        // The table gives the fraction bits of 2^(j/128) and the exponent field carries q, so an
        // or joins them.
        const double s = NuVMathDouble((uint64_t(uint32_t(q + 1023)) << 52) | NuVectorPowFractionTable[n & 127]);
        big = s + pp * s;
    }
    return float(big * (odd ? -1.0 : 1.0));
}

// Raises the invalid flag through a 0/0 whose value is dropped, so dst keeps the result stored
// before the call.
inline void NuPowDomain(const float* src, float* dst, int32_t index, int32_t* status)
{
    *status = NuSPStsDomain;
    NuVectorMathError(NuSPStsDomain, index, src, src, dst, dst, "");
}

// Reads src[index] before writing dst[index]. The status is touched only in domain cases, so an
// earlier error survives later good elements.
inline void NuPowConstElement(const float* src, float y, float* dst, int32_t index, int32_t* status)
{
    const uint32_t xb = NuVMathLoadBits(src + index);
    const float x = NuVMathFloat(xb);
    const uint32_t yb = NuVMathBits(y);
    const uint32_t xa = xb & 0x7FFFFFFFu;
    const uint32_t ya = yb & 0x7FFFFFFFu;
    const NuPowIntKind kind = NuPowClassify(y);
    const bool yInteger = kind != NuPowIntKind::NotInteger;
    const bool odd = kind == NuPowIntKind::Odd;
    const bool xNegative = (xb >> 31) != 0;
    const bool yNegative = (yb >> 31) != 0;

    // A negative base enters only with a whole exponent, and an odd one negates the result: (-2)^3
    // is computed as -(2^3).
    if (ya != 0 && ya < 0x7F800000u && xa != 0 && xa < 0x7F800000u && (!xNegative || yInteger)) {
        NuVMathStore(dst + index, NuPowGeneral(x, y, xNegative && odd));
        return;
    }
    // The order of the tests matters: y = 0 or x = 1 gives 1 even if the other is NaN, and a NaN
    // base then wins over a NaN exponent.
    const uint32_t inf = 0x7F800000u;
    uint32_t result;
    bool domain = false;
    if (ya == 0 || xb == 0x3F800000u)
        result = 0x3F800000u;
    else if (xb == 0xBF800000u && ya == inf)
        result = 0x3F800000u;
    else if (xa > inf)
        result = xb;
    else if (ya > inf)
        result = yb;
    else if (xa == 0 && yb == 0xFF800000u) {
        // Must precede the |x| < 1 branch, which would give the same infinity without the domain
        // report.
        result = inf;
        domain = true;
    } else if (xa > 0x3F800000u && ya == inf)
        result = yNegative ? 0u : inf;
    else if (xa < 0x3F800000u && ya == inf)
        result = yNegative ? inf : 0u;
    else if (xb == inf)
        result = yNegative ? 0u : inf;
    else if (xb == 0) {
        result = yNegative ? inf : 0u;
        domain = yNegative;
    } else if (xb == 0xFF800000u)
        result = yNegative ? (odd ? 0x80000000u : 0u) : (odd ? 0xFF800000u : inf);
    else if (xb != 0x80000000u) {
        result = kPowNaN; // negative finite base, exponent not an integer
        domain = true;
    } else if (!yNegative)
        result = odd ? 0x80000000u : 0u;
    else {
        // -0 to a negative power: (-0)^-3 is -infinity, (-0)^-2 is +infinity.
        result = odd ? 0xFF800000u : inf;
        domain = true;
    }
    NuVMathStoreBits(dst + index, result);
    if (domain)
        NuPowDomain(src, dst, index, status);
}

// ---- Kernel ----

template <int Block, bool A11>
inline NuSPStatus NuPowConstKernel(const float* src, float y, float* dst, int32_t len)
{
    if (!dst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    NuVMathFPControl fp;
    // A multiple of 8 even for blocks of 4, so the tail starts at the same index for both sizes:
    // len = 13 leaves five elements.
    const int32_t whole = len - len % 8;
    const uint32_t yb = NuVMathBits(y);
    // The bits of 2.0f, 3.0f and 4.0f. Multiplication handles zeros, negatives, infinities and
    // NaNs as well, so this path needs no special cases and reports no domain error.
    if (yb == 0x40000000u || (A11 && (yb == 0x40400000u || yb == 0x40800000u))) {
        for (int32_t i = 0; i < len; ++i) {
            const float x = NuVMathLoad(src + i);
            const float x2 = x * x;
            NuVMathStore(dst + i, yb == 0x40000000u ? x2 : yb == 0x40400000u ? x2 * x : x2 * x2);
        }
        return NuSPStsOk;
    }
    constexpr int kGroups = Block / 4;
    int32_t status = NuSPStsOk;
    const double yd = y;
    const __m128d ydv = _mm_set1_pd(yd);
    int32_t i = 0;
    for (; i < whole; i += Block) {
        __m128d t[kGroups][2];
        bool pass = true;
        for (int g = 0; g < kGroups; ++g) {
            const __m128 x = _mm_loadu_ps(src + i + 4 * g);
            NuPowFastTLanes(x, ydv, t[g][0], t[g][1]);
            // Both masks are needed: a small exponent can bring the meaningless t of a negative
            // base within the limit.
            pass = (NuPowNormalMask(x) & NuPowFastMask(t[g][0], t[g][1])) == 0xF && pass;
        }
        if (pass) {
            __m128 r[kGroups];
            for (int g = 0; g < kGroups; ++g)
                r[g] = NuPowFastExpLanes(t[g][0], t[g][1]);
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(dst + i + 4 * g, r[g]);
        } else {
            // One failing lane sends the whole block here; its ordinary elements are then computed
            // in double precision, so their last bits may differ from the fast path's.
            for (int32_t m = i; m < i + Block; ++m)
                NuPowConstElement(src, y, dst, m, &status);
        }
    }
    for (; i < len; ++i) {
        const uint32_t b = NuVMathLoadBits(src + i);
        if (NuVMathIsPositiveNormal(b)) {
            const double t = NuPowFastT(b, yd);
            if (NuPowUpperAbs(t) <= kPowFastLimit) {
                NuVMathStore(dst + i, NuPowFastExp(t));
                continue;
            }
        }
        NuPowConstElement(src, y, dst, i, &status);
    }
    // NuSPStsDomain if at least one element was a domain case; the rest are computed all the same.
    return NuSPStatus(status);
}

} // namespace
