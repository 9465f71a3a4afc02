/*
 * Computes sine and cosine of a float vector together, one quarter-turn reduction serving both
 * results. The kernel tests each block against the range limit: a block in range goes through lane
 * functions that reduce by pi/2, evaluate two polynomials, then swap and negate them by quadrant;
 * another block goes value by value through the element routine. That routine works from a 64-step
 * table of the circle and calls the big-argument reductions only from 2^17 up. An element is read
 * before its results are stored, so src may be either destination. The closing macro defines the
 * kernels and the reduction for one level.
 */
#pragma once
// Sine and cosine kernels and element routines, included once per level file.

#include <emmintrin.h>

#include "primitives/vmath/vector_sin_cos.h"

namespace {

// ---- Element routine: double-precision core and reductions ----

constexpr uint64_t kScInvPio32 = 0x40245F306DC9C883ull;
// 1.5 * 2^52: adding it rounds to an integer that can be read from the low bits of the sum,
// negative values included.
constexpr uint64_t kScShifter = 0x4338000000000000ull;
// pi/32 in three parts. The first two end in enough zero bits for their products with kd to be
// exact while |x| < 2^17, where kd needs at most 21 bits.
constexpr uint64_t kScP1 = 0x3FB921FB54400000ull;
constexpr uint64_t kScP2 = 0x3D90B4611A600000ull;
constexpr uint64_t kScP3 = 0x3B63198A2E037073ull;
// Coefficients from r^3 up for the sine and, in kScC, from r^2 up for the cosine; the leading r
// and 1 are left to NuScTableTerm.
constexpr uint64_t kScS[4] = {0xBFC5555555555555ull, 0x3F81111111111111ull, 0xBF2A01A01A01A01Aull,
                              0x3EC71DE3A556C734ull};
constexpr uint64_t kScC[4] = {0xBFE0000000000000ull, 0x3FA5555555555555ull, 0xBF56C16C16C16C17ull,
                              0x3EFA01A01A01A01Aull};
constexpr uint64_t kScFourOverPi = 0x3FF45F306DC9C883ull;
// pi/4 in four parts, used below 2^23. The leading parts of kScB are shorter, which leaves room
// for the longer multipliers above that.
constexpr uint64_t kScA[4] = {0x3FE921FB54000000ull, 0x3E010B4612000000ull, 0xBC2676733C000000ull,
                              0x3A61701B839A2520ull};
constexpr uint64_t kScB[5] = {0x3FE921FA00000000ull, 0x3EA5444300000000ull, 0xBD373DCA00000000ull,
                              0xBBF3B39A00000000ull, 0x3A845C06E0E68948ull};
// 1.5 * 2^26: adding and then subtracting it rounds a small double to a multiple of 2^-26.
constexpr uint64_t kScSplit = 0x4198000000000000ull;
constexpr uint64_t kScPio4Hi = 0x3FE921FB40000000ull;
constexpr uint64_t kScPio4Lo = 0x3E64442D18469899ull;
constexpr double kScSign[2] = {1.0, -1.0};
constexpr double kScOddAdjust[2] = {0.0, -1.0};

inline double NuScD(uint64_t bits) { return NuVMathDouble(bits); }

// floor of a finite double of modest size, from its bits.
inline int64_t NuScFloor(double v)
{
    // The cast truncates towards zero, so a negative fraction needs one step down: -2.5 becomes
    // -2, which is above v, and the result is -3.
    const int64_t t = int64_t(v);
    return double(t) > v ? t - 1 : t;
}

// Medium range: 2^17 <= |x| < 2^30, with pi/4 in four or five parts.
inline int32_t NuScReduceMedium(double ax, uint32_t e, double& head, double& tail)
{
    // Counts multiples of pi/4 and rounds odd counts up to even, so the remainder lies within
    // about pi/4 of zero. If ax * 4/pi is 200001.3, iy is 200001, kk is 200002 and qq, in quarter
    // turns, is 100001.
    const uint32_t iy = uint32_t(ax * NuScD(kScFourOverPi));
    const double kk = double(iy + (iy & 1u));
    const uint32_t qq = (iy + 1u) >> 1;
    if (e <= 1045) {
        const double t1 = ax - kk * NuScD(kScA[0]);
        const double t2 = t1 - kk * NuScD(kScA[1]);
        // c1 is what the subtraction giving t2 lost to rounding. Such losses are collected in
        // tail, so that head + tail carries more precision than one double.
        const double c1 = (t1 - t2) - kk * NuScD(kScA[1]);
        const double t3 = t2 - kk * NuScD(kScA[2]);
        const double c2 = (t2 - t3) - kk * NuScD(kScA[2]);
        head = t3;
        tail = (c1 + c2) - kk * NuScD(kScA[3]);
    } else {
        const double t1 = ax - kk * NuScD(kScB[0]);
        const double t2 = t1 - kk * NuScD(kScB[1]);
        const double c1 = (t1 - t2) - kk * NuScD(kScB[1]);
        const double t3 = t2 - kk * NuScD(kScB[2]);
        const double c2 = (t2 - t3) - kk * NuScD(kScB[2]);
        const double t4 = t3 + (c1 + c2);
        const double c3 = (t3 - t4) + (c1 + c2);
        const double t5 = t4 - kk * NuScD(kScB[3]);
        const double c4 = (t4 - t5) - kk * NuScD(kScB[3]);
        head = t5;
        tail = (c3 + c4) - kk * NuScD(kScB[4]);
    }
    return int32_t(qq);
}

// Large range, |x| >= 2^30: the argument's two halves times nine
// consecutive 25-bit pieces of 4/pi, skipping the pieces whose products are
// whole turns.
inline int32_t NuScReduceLarge(double ax, uint32_t e, double& r, double& rl)
{
    const double* T = NuVectorSinCosFourOverPi;
    // The table is scaled by 2^200, so x is scaled down by as much; from 2^30 up it stays a normal
    // double.
    const double xs = NuVMathDouble(NuVMathBitsD(ax) - (uint64_t(200) << 52));
    // Splits x into 26 and at most 27 significant bits, so that a product with a 25-bit table
    // piece fits a double exactly.
    const double xh = NuVMathDouble(NuVMathBitsD(xs) & ~((uint64_t(1) << 27) - 1));
    const double xl = xs - xh;
    // Divides by 25 with a multiply and a shift. Exact multiples fall to the lower j: e - 1052 =
    // 25 gives j = 0 and d = 25, while 26 gives j = 1 and d = 1. So d stays within 1 to 25, and j
    // + 8 reaches at most 47 for the largest double.
    const int32_t j = int32_t(((e - 1052) * 83886u) >> 21);
    const int32_t d = int32_t(e) - 1052 - 25 * j;

    const double a = T[j] * xl;
    const double b = xh * T[j + 1];
    const double s1 = a + b;
    const double e1 = b + (a - s1);
    // In units of pi/4 a full turn is 8, so dropping a multiple of 8 changes neither angle nor
    // quadrant and leaves more bits for the fraction.
    const double whole = NuVMathDouble(NuVMathBitsD(s1 + e1) & ~((uint64_t(1) << (38 - d)) - 1));
    const double f0 = s1 - whole;
    const double c = T[j + 1] * xl;
    const double s2 = f0 + c;
    const double eE = (c + (f0 - s2)) + e1;
    const double p = xh * T[j + 2];
    const double s3 = s2 + p;
    const double e2 = (p + (s2 - s3)) + eE;
    const double g = T[j + 2] * xl;
    const double h = xh * T[j + 3];
    const double v = ((s3 + e2) + g) + h;

    const int64_t n = NuScFloor(v);
    const double u0 = s3 - double(n);
    const double u1 = u0 + e2;
    double err = (u0 - u1) + e2;
    // An odd n is rounded up to the next even count, as in the medium range: 5.3 becomes u = -0.7
    // with qq = 3.
    double u = u1 + kScOddAdjust[n & 1];
    const int64_t qq = (n + 1) >> 1;

    const double more[8] = {g,
                            h,
                            T[j + 3] * xl,
                            xh * T[j + 4],
                            T[j + 4] * xl,
                            xh * T[j + 5],
                            T[j + 5] * xl + xh * T[j + 6],
                            T[j + 6] * xl + xh * T[j + 7]};
    // Adds the remaining products from the leading pieces down, catching the rounding error of
    // each addition in err.
    for (double m : more) {
        const double un = u + m;
        err = (m + (u - un)) + err;
        u = un;
    }
    const double w = xl * T[j + 7] + xh * T[j + 8];
    const double uu = u + w;
    const double t = uu * NuScD(kScSplit);
    // uh keeps few enough bits for its product with kScPio4Hi to be exact; what was cut off goes
    // into ul.
    const double uh = (uu + t) - t;
    const double ul = (w + (u - uh)) + err;
    const double x2 = NuScD(kScPio4Hi) * ul + (uh + ul) * NuScD(kScPio4Lo);
    const double r1 = uh * NuScD(kScPio4Hi);
    r = r1 + x2;
    rl = (r1 - r) + x2;
    return int32_t(qq);
}

// Works on |x| and puts the sign back at the end, on both parts and on the quadrant count.
inline int32_t NuScReduce(double x, double* out)
{
    const uint64_t bits = NuVMathBitsD(x);
    const uint32_t sigma = uint32_t(bits >> 63);
    const double ax = NuVMathDouble(bits & 0x7FFFFFFFFFFFFFFFull);
    const uint32_t e = uint32_t(bits >> 52) & 0x7FFu;
    int32_t qq;
    if (e <= 1052) {
        double head, tail;
        qq = NuScReduceMedium(ax, e, head, tail);
        const double h = head * kScSign[sigma];
        const double l = tail * kScSign[sigma];
        out[0] = h + l;
        out[1] = l + (h - out[0]);
    } else {
        double r, rl;
        qq = NuScReduceLarge(ax, e, r, rl);
        out[0] = r * kScSign[sigma];
        out[1] = rl * kScSign[sigma];
    }
    // The product is taken before the mask. A negative x negates the count modulo 4: qq = 1 gives
    // 3.
    return int32_t(uint32_t(qq) * uint32_t(1 - 2 * int32_t(sigma)) & 3u);
}

// Sine of the table angle plus r + rl by the addition formula, with sp = sin r - r and cp = cos r
// - 1. As ch is a power of two, ch * r is exact; e1 and e2 recover the rounding of a and b, and
// the small terms are summed before they join b.
inline double NuScTableTerm(const NuVectorSinCosTableEntry& t, double r, double rl, double sp, double cp)
{
    const double c = t.cl + t.ch;
    const double a = t.sh + t.ch * r;
    const double b = a + t.cl * r;
    const double d = (c - t.sh * r) * rl + t.sl;
    const double e1 = t.ch * r + (t.sh - a);
    const double e2 = t.cl * r + (a - b);
    return b + ((((c * sp + t.sh * cp) + d) + e1) + e2);
}

// Sine and cosine of a finite double (NaN passes through made quiet).
inline void NuScCore(double x, double& s, double& c)
{
    if (x != x) {
        s = c = x * x;
        return;
    }
    // Returning x itself keeps the sign of -0 in the sine.
    if (x == 0.0) {
        s = x;
        c = 1.0;
        return;
    }
    double xr = x;
    double xlo = 0.0;
    int32_t q = 0;
    if (((NuVMathBitsD(x) >> 52) & 0x7FFu) >= 1040) {
        double out[2];
        q = NuScReduce(x, out);
        xr = out[0];
        xlo = out[1];
    }
    const double t = xr * NuScD(kScInvPio32) + NuScD(kScShifter);
    const double kd = t - NuScD(kScShifter);
    const uint32_t k = uint32_t(NuVMathBitsD(t));
    const double a1 = xr - NuScD(kScP1) * kd;
    const double r = a1 - NuScD(kScP2) * kd;
    // Gathers what r lost to rounding, the third part of pi/32 and the low part from the
    // big-argument reduction.
    const double rl = (((a1 - r) - NuScD(kScP2) * kd) - NuScD(kScP3) * kd) + xlo;
    const double z = r * r;
    const double sp = ((((NuScD(kScS[3]) * z + NuScD(kScS[2])) * z + NuScD(kScS[1])) * z + NuScD(kScS[0])) * z) * r;
    const double cp = (((NuScD(kScC[3]) * z + NuScD(kScC[2])) * z + NuScD(kScC[1])) * z + NuScD(kScC[0])) * z;
    // A quarter turn is 16 table steps, and the cosine is the sine one quarter turn on. Unsigned
    // wrap-around suits negative k: with q = 0, k = -1 gives entry 63 for the sine and 15 for the
    // cosine.
    const uint32_t is = (k + 16u * uint32_t(q)) & 63u;
    const uint32_t ic = (k + 16u * uint32_t(q) + 16u) & 63u;
    s = NuScTableTerm(NuVectorSinCosTable[is], r, rl, sp, cp);
    c = NuScTableTerm(NuVectorSinCosTable[ic], r, rl, sp, cp);
}

// Element i of the kernel's vectors; name is the routine's text for the
// error routine.
inline void NuScElement(int32_t i, const float* src, float* sinDst, float* cosDst, int32_t* status,
                        const char* name)
{
    const uint32_t b = NuVMathLoadBits(src + i);
    if ((b & 0x7FFFFFFFu) == 0x7F800000u) {
        // Both results become NaN and the status is set, but the kernel carries on with the next
        // element.
        NuVMathStoreBits(sinDst + i, 0xFFC00000u);
        NuVMathStoreBits(cosDst + i, 0xFFC00000u);
        NuVectorMathError(NuSPStsDomain, i, src, src, sinDst, cosDst, name);
        *status = NuSPStsDomain;
        return;
    }
    double s, c;
    NuScCore(double(NuVMathFloat(b)), s, c);
    NuVMathStore(sinDst + i, float(s));
    NuVMathStore(cosDst + i, float(c));
}

// ---- Fast paths ----

constexpr uint32_t kScTwoOverPi = 0x3F22F983;
// 1.5 * 2^23, the single-precision shifter: the two low bits of the sum are the quarter-turn count
// modulo 4.
constexpr uint32_t kScRoundShifter = 0x4B400000;
constexpr int32_t kScRangeLimit = 0x461C4000; // 10000.0
// -pi/2 without its low part, which kScLo holds. It has 35 significant bits, so its product with a
// count, at most 6366 in this range, is exact.
constexpr uint64_t kScNegHi = 0xBFF921FB54440000ull;
constexpr uint64_t kScLo = 0x3D868C234C4C6629ull;
constexpr uint64_t kScFS[3] = {0xBFC55554527AF340ull, 0x3F811073AFCE563Full, 0xBF29943E0FBEA90Aull};
constexpr uint64_t kScFC[4] = {0xBFE0000000000000ull, 0x3FA55554A115B568ull, 0xBF56C0C33A81BD97ull,
                               0x3EF99EB9C49F772Eull};
// pi/2 in three floats. The first two are short enough for exact products with counts up to 6366;
// only the third product rounds.
constexpr uint32_t kScA11P[3] = {0x3FC90000, 0x39FDA000, 0x33A22169};
constexpr uint32_t kScA11S[2] = {0xBE2AA214, 0x3C05BF49};
constexpr uint32_t kScA11C[2] = {0xBEFFE09E, 0x3D25B7C3};

// Float bits without the sign order like integers, so 10000 itself passes, while infinities and
// NaNs fail.
inline bool NuScInRange(uint32_t b) { return int32_t(b & 0x7FFFFFFFu) <= kScRangeLimit; }

// Picks sine and cosine of quadrant k from the two polynomial values.
inline void NuScQuadrant(uint32_t k, float sp, float cp, float& s, float& c)
{
    // Odd quadrants swap the two values; the sine is negated for k = 2 and 3, the cosine for k = 1
    // and 2. The shift moves bit 1 onto the sign bit.
    const uint32_t sBits = NuVMathBits((k & 1u) ? cp : sp) ^ ((k & 2u) << 30);
    const uint32_t cBits = NuVMathBits((k & 1u) ? sp : cp) ^ (((k + 1u) & 2u) << 30);
    s = NuVMathFloat(sBits);
    c = NuVMathFloat(cBits);
}

// One tail element of NuVectorSinCos: reduced from |x|, the sine's sign
// applied at the end.
inline void NuScFastSingle(float x, float& s, float& c)
{
    // Sine is odd and cosine even, so only the sine gets the sign back; x = -0 thus gives a sine
    // of -0.
    const uint32_t sign = NuVMathBits(x) & 0x80000000u;
    const float ax = NuVMathFloat(NuVMathBits(x) & 0x7FFFFFFFu);
    const float p = ax * NuVMathFloat(kScTwoOverPi);
    const float t = p + NuVMathFloat(kScRoundShifter);
    const float nf = t - NuVMathFloat(kScRoundShifter);
    const uint32_t k = NuVMathBits(t) & 3u;
    const double nd = nf;
    const double r = (nd * NuScD(kScNegHi) + double(ax)) - nd * NuScD(kScLo);
    const double z = r * r;
    const double sv = (((NuScD(kScFS[2]) * z + NuScD(kScFS[1])) * z + NuScD(kScFS[0])) * z) * r + r;
    const double cv = (((NuScD(kScFC[3]) * z + NuScD(kScFC[2])) * z + NuScD(kScFC[1])) * z + NuScD(kScFC[0])) * z + 1.0;
    NuScQuadrant(k, float(sv), float(cv), s, c);
    s = NuVMathFloat(NuVMathBits(s) ^ sign);
}

// Reduces x with its sign, unlike NuScFastSingle. For x = -1.5 the count is -1, t has the bits
// 0x4B3FFFFF and k is 3, so the sine is -cos(r) with r near 0.071.
inline void NuScA11Single(float x, float& s, float& c)
{
    const float p = x * NuVMathFloat(kScTwoOverPi);
    const float t = p + NuVMathFloat(kScRoundShifter);
    const float nf = t - NuVMathFloat(kScRoundShifter);
    const uint32_t k = NuVMathBits(t) & 3u;
    const float r = ((x - nf * NuVMathFloat(kScA11P[0])) - nf * NuVMathFloat(kScA11P[1])) - nf * NuVMathFloat(kScA11P[2]);
    const float z = r * r;
    const float sv = ((NuVMathFloat(kScA11S[1]) * z + NuVMathFloat(kScA11S[0])) * z + 1.0f) * r;
    const float cv = (NuVMathFloat(kScA11C[1]) * z + NuVMathFloat(kScA11C[0])) * z + 1.0f;
    NuScQuadrant(k, sv, cv, s, c);
}

// Lane form of NuScQuadrant. t must still contain the shifter, because the count is read from its
// low bits. The and, andnot and or make the selection, as SSE2 has no blend.
inline void NuScQuadrantLanes(__m128 t, __m128 sp, __m128 cp, __m128& s, __m128& c)
{
    const __m128i k = _mm_and_si128(_mm_castps_si128(t), _mm_set1_epi32(3));
    const __m128i one = _mm_set1_epi32(1);
    const __m128 swap = _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(k, one), one));
    const __m128 sinSign = _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(k, _mm_set1_epi32(2)), 30));
    const __m128 cosSign =
        _mm_castsi128_ps(_mm_slli_epi32(_mm_and_si128(_mm_add_epi32(k, one), _mm_set1_epi32(2)), 30));
    s = _mm_xor_ps(_mm_or_ps(_mm_and_ps(swap, cp), _mm_andnot_ps(swap, sp)), sinSign);
    c = _mm_xor_ps(_mm_or_ps(_mm_and_ps(swap, sp), _mm_andnot_ps(swap, cp)), cosSign);
}

// Reduction and both polynomials for two lanes. The sine ends as (p + 1) * r where NuScFastSingle
// forms p * r + r, so the two doubles can differ in their last bits.
inline void NuScPolyPair(__m128d x, __m128d nf, __m128d& s, __m128d& c)
{
    const __m128d r = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(nf, _mm_set1_pd(NuScD(kScNegHi))), x),
                                 _mm_mul_pd(nf, _mm_set1_pd(NuScD(kScLo))));
    const __m128d z = _mm_mul_pd(r, r);
    const __m128d one = _mm_set1_pd(1.0);
    __m128d sp = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(NuScD(kScFS[2])), z), _mm_set1_pd(NuScD(kScFS[1])));
    sp = _mm_add_pd(_mm_mul_pd(sp, z), _mm_set1_pd(NuScD(kScFS[0])));
    sp = _mm_add_pd(_mm_mul_pd(sp, z), one);
    s = _mm_mul_pd(sp, r);
    __m128d cp = _mm_add_pd(_mm_mul_pd(_mm_set1_pd(NuScD(kScFC[3])), z), _mm_set1_pd(NuScD(kScFC[2])));
    cp = _mm_add_pd(_mm_mul_pd(cp, z), _mm_set1_pd(NuScD(kScFC[1])));
    cp = _mm_add_pd(_mm_mul_pd(cp, z), _mm_set1_pd(NuScD(kScFC[0])));
    c = _mm_add_pd(_mm_mul_pd(cp, z), one);
}

// Counts quarter turns in single precision, then widens x and the count by halves, because the
// reduction needs double precision to keep its accuracy up to the range limit.
inline void NuScFastLanes(__m128 x, __m128& s, __m128& c)
{
    const __m128 shifter = _mm_set1_ps(NuVMathFloat(kScRoundShifter));
    const __m128 p = _mm_mul_ps(x, _mm_set1_ps(NuVMathFloat(kScTwoOverPi)));
    const __m128 t = _mm_add_ps(p, shifter);
    const __m128 nf = _mm_sub_ps(t, shifter);
    __m128d s0, c0, s1, c1;
    NuScPolyPair(_mm_cvtps_pd(x), _mm_cvtps_pd(nf), s0, c0);
    NuScPolyPair(_mm_cvtps_pd(_mm_movehl_ps(x, x)), _mm_cvtps_pd(_mm_movehl_ps(nf, nf)), s1, c1);
    const __m128 sp = _mm_movelh_ps(_mm_cvtpd_ps(s0), _mm_cvtpd_ps(s1));
    const __m128 cp = _mm_movelh_ps(_mm_cvtpd_ps(c0), _mm_cvtpd_ps(c1));
    NuScQuadrantLanes(t, sp, cp, s, c);
}

// Takes the same steps as NuScA11Single; change both together, or block and tail results would
// drift apart.
inline void NuScA11Lanes(__m128 x, __m128& s, __m128& c)
{
    const __m128 shifter = _mm_set1_ps(NuVMathFloat(kScRoundShifter));
    const __m128 p = _mm_mul_ps(x, _mm_set1_ps(NuVMathFloat(kScTwoOverPi)));
    const __m128 t = _mm_add_ps(p, shifter);
    const __m128 nf = _mm_sub_ps(t, shifter);
    __m128 r = _mm_sub_ps(x, _mm_mul_ps(nf, _mm_set1_ps(NuVMathFloat(kScA11P[0]))));
    r = _mm_sub_ps(r, _mm_mul_ps(nf, _mm_set1_ps(NuVMathFloat(kScA11P[1]))));
    r = _mm_sub_ps(r, _mm_mul_ps(nf, _mm_set1_ps(NuVMathFloat(kScA11P[2]))));
    const __m128 z = _mm_mul_ps(r, r);
    const __m128 one = _mm_set1_ps(1.0f);
    __m128 sp = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(NuVMathFloat(kScA11S[1])), z), _mm_set1_ps(NuVMathFloat(kScA11S[0])));
    sp = _mm_mul_ps(_mm_add_ps(_mm_mul_ps(sp, z), one), r);
    __m128 cp = _mm_add_ps(_mm_mul_ps(_mm_set1_ps(NuVMathFloat(kScA11C[1])), z), _mm_set1_ps(NuVMathFloat(kScA11C[0])));
    cp = _mm_add_ps(_mm_mul_ps(cp, z), one);
    NuScQuadrantLanes(t, sp, cp, s, c);
}

// False as soon as one lane is too large, infinite or NaN.
inline bool NuScLanesInRange(__m128 x)
{
    const __m128i mag = _mm_and_si128(_mm_castps_si128(x), _mm_set1_epi32(0x7FFFFFFF));
    return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(mag, _mm_set1_epi32(kScRangeLimit)))) == 0;
}

// Block 4 or 8; A11 picks the single-precision fast path.
template <int Block, bool A11>
inline NuSPStatus NuScKernel(const float* src, float* sinDst, float* cosDst, int32_t len, const char* name)
{
    if (!cosDst || !sinDst || !src)
        return NuSPStsNullPtr;
    if (len < 1)
        return NuSPStsSizeErr;
    constexpr int kGroups = Block / 4;
    NuVMathFPControl fp;
    int32_t status = NuSPStsOk;
    // Rounded to the block size: len = 13 gives three blocks and one tail element with blocks of
    // 4, one block and five tail elements with blocks of 8.
    const int32_t whole = len - len % Block;
    int32_t i = 0;
    for (; i < whole; i += Block) {
        __m128 x[kGroups];
        bool pass = true;
        for (int g = 0; g < kGroups; ++g) {
            x[g] = _mm_loadu_ps(src + i + 4 * g);
            pass = NuScLanesInRange(x[g]) && pass;
        }
        if (pass) {
            __m128 s[kGroups], c[kGroups];
            for (int g = 0; g < kGroups; ++g) {
                if (A11)
                    NuScA11Lanes(x[g], s[g], c[g]);
                else
                    NuScFastLanes(x[g], s[g], c[g]);
            }
            // The sources of the block are already in x, so these stores may overwrite src.
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(sinDst + i + 4 * g, s[g]);
            for (int g = 0; g < kGroups; ++g)
                _mm_storeu_ps(cosDst + i + 4 * g, c[g]);
        } else {
            // One lane out of range sends the whole block here, so its ordinary neighbours are
            // computed by the table method as well.
            for (int32_t m = i; m < i + Block; ++m)
                NuScElement(m, src, sinDst, cosDst, &status, name);
        }
    }
    for (; i < len; ++i) {
        const float x = NuVMathLoad(src + i);
        // Tail elements are judged singly, so one special value does not affect the others.
        if (!NuScInRange(NuVMathBits(x))) {
            NuScElement(i, src, sinDst, cosDst, &status, name);
            continue;
        }
        float s, c;
        if (A11)
            NuScA11Single(x, s, c);
        else
            NuScFastSingle(x, s, c);
        NuVMathStore(sinDst + i, s);
        NuVMathStore(cosDst + i, c);
    }
    return NuSPStatus(status);
}

// Texts that NuScElement hands to NuVectorMathError along with a domain error.
constexpr const char kScNameAccurate[] = "sSinCos_HA";
constexpr const char kScNameA11[] = "sSinCos_A11";

} // namespace

// Defines the kernels and the reduction of one level (1 to 4).
#define NU_DEFINE_SIN_COS_LEVEL(N)                                                                        \
    NuSPStatus NuVectorSinCosLevel##N(const float* src, float* sinDst, float* cosDst, int32_t len)       \
    {                                                                                                     \
        return NuScKernel<8, false>(src, sinDst, cosDst, len, kScNameAccurate);                           \
    }                                                                                                     \
    NuSPStatus NuVectorSinCosA11Level##N(const float* src, float* sinDst, float* cosDst, int32_t len)    \
    {                                                                                                     \
        return NuScKernel<8, true>(src, sinDst, cosDst, len, kScNameA11);                                 \
    }                                                                                                     \
    int32_t NuVectorSinCosReduceLevel##N(double x, double* out) { return NuScReduce(x, out); }
