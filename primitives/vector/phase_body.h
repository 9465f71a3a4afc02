/*
 * Computes atan2 on four pairs at a time with SSE and defines one level's external functions
 * through a macro. The interleaved and the split row loop both feed NuPhaseGroup, which runs a
 * rational arctangent on all four lanes and then overwrites the flagged lanes from an integer
 * table. A remainder of one to three pairs takes the same path on padded copies. Each row ends by
 * clearing two MXCSR flags. The helpers sit in an unnamed namespace, so every including source
 * file has private copies.
 */
#pragma once
// Phase kernels of levels 1 to 4, included once per level.

#include <xmmintrin.h>

#include "primitives/vector/lane_access.h"
#include "primitives/vector/phase.h"

namespace {

// Coefficients of u*(1 + P1*q + P2*q^2 + P3*q^3) / (1 + Q1*q + Q2*q^2 + Q3*q^3) with q = u*u. At u
// = 1 this is 2.4092998 / 3.0676157 = 0.785398, that is pi/4.
constexpr uint32_t kNuPhaseP1 = 0x3F8F63D4; // 1.12023401
constexpr uint32_t kNuPhaseP2 = 0x3E8F9E4B; // 0.280504555
constexpr uint32_t kNuPhaseP3 = 0x3C0C443B; // 0.00856118929
constexpr uint32_t kNuPhaseQ1 = 0x3FBA0E7D; // 1.45356715
constexpr uint32_t kNuPhaseQ2 = 0x3F10A5DF; // 0.565030992
constexpr uint32_t kNuPhaseQ3 = 0x3D48C6AB; // 0.0490175895
// Angles are kept as bit patterns because NuPhaseSpecial ORs a sign bit into them as integers,
// while NuPhaseGroup spreads them over lanes with NuBitsPs.
constexpr uint32_t kNuPhaseHalfPi = 0x3FC90FDB;
constexpr uint32_t kNuPhasePi = 0x40490FDB;
constexpr uint32_t kNuPhaseThreeQuarterPi = 0x4016CBE4;
constexpr uint32_t kNuPhaseQuarterPi = 0x3F490FDB;
// rcpps flushes results below the normal float range to zero. This bound stays short of that:
// 1/1e36 is 1e-36, the smallest normal float about 1.2e-38.
constexpr uint32_t kNuPhaseDivideExactly = 0x7B4097CE; // the float nearest 1e36
constexpr uint32_t kNuSignBit = 0x80000000u;
constexpr uint32_t kNuInfBits = 0x7F800000u;

inline __m128 NuBitsPs(uint32_t bits) { return _mm_castsi128_ps(_mm_set1_epi32(static_cast<int>(bits))); }

inline __m128 NuSelect(__m128 mask, __m128 ifSet, __m128 ifClear)
{
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, ifClear));
}

// 1/x from the estimate and one Newton step: r*(2 - x*r).
inline __m128 NuRefinedReciprocal(__m128 x)
{
    const __m128 r = _mm_rcp_ps(x);
    return _mm_mul_ps(r, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(x, r)));
}

// The table value of a pair with a zero, infinite or NaN real part, or an
// infinite or NaN imaginary part.
inline uint32_t NuPhaseSpecial(uint32_t re, uint32_t im)
{
    // Ordinary pairs must not come here: (1, 1) would fall through to the last line and give pi/2.
    const uint32_t reAbs = re & ~kNuSignBit, imAbs = im & ~kNuSignBit, sign = im & kNuSignBit;
    // The NaN tests come first, so the later ones see only zeros, infinities and finite values. If
    // both parts are NaN, the real one is returned.
    if (reAbs > kNuInfBits)
        return reAbs;
    if (imAbs > kNuInfBits)
        return imAbs;
    if (reAbs == 0)
        return imAbs == 0 ? 0u : (kNuPhaseHalfPi | sign);
    if (reAbs == kNuInfBits) {
        const bool negative = (re & kNuSignBit) != 0;
        if (imAbs == kNuInfBits)
            return (negative ? kNuPhaseThreeQuarterPi : kNuPhaseQuarterPi) | sign;
        return negative ? (kNuPhasePi | sign) : 0u;
    }
    return kNuPhaseHalfPi | sign; // finite non-zero real part, infinite imaginary part
}

// Phases of four pairs given as real and imaginary lanes.
inline void NuPhaseGroup(__m128 re, __m128 im, float* d)
{
    const __m128 sign = NuBitsPs(kNuSignBit), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const __m128 neg = _mm_cmplt_ps(re, zero);
    const __m128 s = _mm_and_ps(im, sign);
    __m128 a = _mm_andnot_ps(sign, re);
    const __m128 b = _mm_andnot_ps(sign, im);
    const __m128 inf = NuBitsPs(kNuInfBits);
    const __m128 aZero = _mm_cmpeq_ps(a, zero);
    // The negated compares are also true for NaN, so one test catches infinite and NaN lanes. Bit
    // k of the result is lane k.
    const int special =
        _mm_movemask_ps(_mm_or_ps(aZero, _mm_or_ps(_mm_cmpnlt_ps(a, inf), _mm_cmpnlt_ps(b, inf))));
    // A real part of 1 keeps the division below from raising the divide-by-zero flag, which
    // NuPhaseClearFlags leaves alone. The lane's result is replaced from the table anyway.
    a = NuSelect(aZero, one, a);

    __m128 t;
    // One large lane switches all four to division, so the low bits of a result can depend on the
    // other pairs in its group.
    if (_mm_movemask_ps(_mm_cmpnlt_ps(a, NuBitsPs(kNuPhaseDivideExactly))))
        t = _mm_div_ps(b, a);
    else
        t = _mm_mul_ps(b, NuRefinedReciprocal(a));

    const __m128 above = _mm_cmpnle_ps(t, one); // t > 1, or NaN
    const int anyAbove = _mm_movemask_ps(above);
    const __m128 u = anyAbove ? NuSelect(above, NuRefinedReciprocal(t), t) : t;

    const __m128 q = _mm_mul_ps(u, u);
    __m128 num = _mm_add_ps(_mm_mul_ps(NuBitsPs(kNuPhaseP3), q), NuBitsPs(kNuPhaseP2));
    num = _mm_add_ps(_mm_mul_ps(num, q), NuBitsPs(kNuPhaseP1));
    num = _mm_mul_ps(u, _mm_add_ps(_mm_mul_ps(num, q), one));
    __m128 den = _mm_add_ps(_mm_mul_ps(NuBitsPs(kNuPhaseQ3), q), NuBitsPs(kNuPhaseQ2));
    den = _mm_add_ps(_mm_mul_ps(den, q), NuBitsPs(kNuPhaseQ1));
    den = _mm_add_ps(_mm_mul_ps(den, q), one);
    __m128 theta = _mm_mul_ps(num, NuRefinedReciprocal(den));

    // The foldings are undone in reverse order. For (-1, 2): t = 2, u = 0.5, theta = 0.4636, then
    // pi/2 - 0.4636 = 1.1071, then pi - 1.1071 = 2.0344.
    if (anyAbove)
        theta = NuSelect(above, _mm_sub_ps(NuBitsPs(kNuPhaseHalfPi), theta), theta);
    theta = NuSelect(neg, _mm_sub_ps(NuBitsPs(kNuPhasePi), theta), theta);
    // A finite theta is not negative here, so ORing in the sign of im negates it: (-1, -2) gives
    // -2.0344.
    theta = _mm_or_ps(theta, s);

    if (!special) {
        _mm_storeu_ps(d, theta);
        return;
    }
    alignas(16) uint32_t reBits[4], imBits[4], result[4];
    _mm_store_ps(reinterpret_cast<float*>(reBits), re);
    _mm_store_ps(reinterpret_cast<float*>(imBits), im);
    _mm_store_ps(reinterpret_cast<float*>(result), theta);
    for (int k = 0; k < 4; ++k) {
        const uint32_t bits = (special >> k) & 1 ? NuPhaseSpecial(reBits[k], imBits[k]) : result[k];
        std::memcpy(d + k, &bits, sizeof bits);
    }
}

inline void NuPhasePairs(const float* s, float* d)
{
    // v0 holds re0 im0 re1 im1 and v1 re2 im2 re3 im3; the shuffles gather the even and the odd
    // positions.
    const __m128 v0 = _mm_loadu_ps(s), v1 = _mm_loadu_ps(s + 4);
    NuPhaseGroup(_mm_shuffle_ps(v0, v1, _MM_SHUFFLE(2, 0, 2, 0)), _mm_shuffle_ps(v0, v1, _MM_SHUFFLE(3, 1, 3, 1)), d);
}

// Only the invalid-operation and underflow flags, and only when one is set.
inline void NuPhaseClearFlags()
{
    // Keeps the compiler from moving the result stores past the flag handling.
    asm volatile("" ::: "memory");
    const unsigned csr = _mm_getcsr();
    // Bit 0 is invalid operation, bit 4 underflow. Flags that were already set before the kernel
    // ran are cleared too.
    if (csr & 0x11u)
        _mm_setcsr(csr & ~0x11u);
}

inline void NuPhase32fc(const float* s, float* d, int32_t len)
{
    for (; len >= 4; len -= 4, s += 8, d += 4)
        NuPhasePairs(s, d);
    if (len > 0) {
        // Filler pairs (1, 1) are never special and never force exact division.
        alignas(16) float group[8] = {1, 1, 1, 1, 1, 1, 1, 1};
        float out[4];
        std::memcpy(group, s, sizeof(float) * 2 * len);
        NuPhasePairs(group, out);
        std::memcpy(d, out, sizeof(float) * len);
    }
    NuPhaseClearFlags();
}

inline void NuPhaseReIm32f(const float* re, const float* im, float* d, int64_t len)
{
    for (; len >= 4; len -= 4, re += 4, im += 4, d += 4)
        NuPhaseGroup(_mm_loadu_ps(re), _mm_loadu_ps(im), d);
    if (len > 0) {
        alignas(16) float r[4] = {1, 1, 1, 1}, i[4] = {1, 1, 1, 1};
        float out[4];
        std::memcpy(r, re, sizeof(float) * len);
        std::memcpy(i, im, sizeof(float) * len);
        NuPhaseGroup(_mm_load_ps(r), _mm_load_ps(i), out);
        std::memcpy(d, out, sizeof(float) * len);
    }
    NuPhaseClearFlags();
}

} // namespace

// The kernels check nothing; only the status function rejects null pointers, then counts below 1,
// before it calls its own level's kernel.
#define NU_DEFINE_PHASE_LEVEL(L)                                                                     \
    void NuVectorPhase32fcLevel##L(const float* source, float* destination, int32_t len)             \
    {                                                                                                \
        NuPhase32fc(source, destination, len);                                                       \
    }                                                                                                \
    void NuVectorPhaseReIm32fLevel##L(const float* re, const float* im, float* destination, int64_t len) \
    {                                                                                                \
        NuPhaseReIm32f(re, im, destination, len);                                                    \
    }                                                                                                \
    NuSPStatus NuVectorPhaseLevel##L(const float* source, float* destination, int32_t n)             \
    {                                                                                                \
        if (!source || !destination)                                                                 \
            return NuSPStsNullPtr;                                                                   \
        if (n < 1)                                                                                   \
            return NuSPStsSizeErr;                                                                   \
        NuVectorPhase32fcLevel##L(source, destination, n);                                           \
        return NuSPStsOk;                                                                            \
    }
