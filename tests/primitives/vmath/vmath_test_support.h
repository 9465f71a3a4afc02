/*
 * Works out in plain scalar steps what each vector kernel should return, so that a test can
 * compare results bit for bit or in ulps. Bit casts carry constants and results as raw patterns.
 * The functions ending in Any sort an argument by its bits, answer special values themselves and
 * hand ordinary ones to a formula function. They write status only in exceptional cases, so the
 * caller must initialise it. The formulas rely on round-to-nearest with denormals kept, which the
 * fixture sets up after forcing the level under test.
 */
#pragma once
// Shared pieces of the vector mathematics tests: a fixture per forced level,
// plain scalar models of the kernels' arithmetic, ulp measures and a few
// vector builders.

#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "primitives/dispatch/cpu_level.h"
#include "primitives/vmath/vector_ln.h"
#include "primitives/vmath/vmath.h"
#include "tests/primitives/dispatch/sp_test_support.h"

namespace nu_vmath_test {

// Comparing bit patterns tells -0 from +0 and lets a NaN equal itself, neither of which a float
// comparison does.
inline uint32_t B(float f) { return NuSPBits(f); }
inline float F(uint32_t u) { return NuSPFloat(u); }
inline uint64_t BD(double d) { return NuSPBits(d); }
inline double D(uint64_t u) { return NuSPDouble(u); }

// Levels count as ordered: a processor of level 3 also runs 0 to 2. If the feature mask cannot be
// read, only level 0 is accepted.
inline bool LevelRunnable(int32_t level)
{
    uint64_t mask = 0;
    if (!NuSPGetFeatureMask(&mask))
        return level == 0;
    return level <= NuSPLevelFromFeatureMask(mask);
}

// Parameter: the forced level. Runs with MXCSR 0x1F80 and restores both.
class LevelTest : public ::testing::TestWithParam<int32_t> {
protected:
    void SetUp() override
    {
        // The skip returns from here before anything is forced, so both pointers stay null and the
        // resets in TearDown do nothing.
        if (!LevelRunnable(GetParam()))
            GTEST_SKIP() << "processor cannot run level " << GetParam();
        m_level.reset(new NuSPScopedLevel(GetParam()));
        m_mxcsr.reset(new NuSPScopedMXCSR());
    }
    void TearDown() override
    {
        // Released in the reverse order of SetUp.
        m_mxcsr.reset();
        m_level.reset();
    }
    int32_t Level() const { return GetParam(); }

private:
    std::unique_ptr<NuSPScopedLevel> m_level;
    std::unique_ptr<NuSPScopedMXCSR> m_mxcsr;
};

// Gives cases names such as Level3 in place of a bare index.
inline std::string LevelName(const ::testing::TestParamInfo<int32_t>& info)
{
    return "Level" + std::to_string(info.param);
}

// Instantiates all five levels on every machine; SetUp then skips those the processor cannot run.
// The fixture's parameter must be int32_t, as LevelName takes that type.
#define NU_VMATH_LEVELS(Fixture) \
    INSTANTIATE_TEST_SUITE_P(Levels, Fixture, ::testing::Values(0, 1, 2, 3, 4), nu_vmath_test::LevelName)

// ---- Error measures ----

// Spacing of floats at the magnitude of v (subnormal spacing below 2^-126).
inline double FloatUlp(double v)
{
    const double a = std::fabs(v);
    if (a < std::ldexp(1.0, -126))
        return std::ldexp(1.0, -149);
    int e = 0;
    std::frexp(a, &e); // a = m * 2^e, 0.5 <= m < 1
    // A double may lie beyond the float range; the cap holds the spacing at 2^104, that of the
    // largest finite floats.
    if (e > 128)
        e = 128;
    // For v = 1, frexp gives 0.5 * 2^1, so e = 1 and the spacing is 2^-23.
    return std::ldexp(1.0, e - 24);
}

// Measured in the spacing at want, not at got. Two equal infinities give NaN, so compare those by
// their bits.
inline double UlpError(float got, double want) { return std::fabs(double(got) - want) / FloatUlp(want); }

// Sine and cosine of a float argument |x| < 2^31, reduced by pi/2 in four
// parts in long double (each product exact), so the reference does not
// depend on the C library's own reduction of large arguments.
inline void RefSinCos(float xf, double& s, double& c)
{
    // The leading parts end in zero bits to leave room for n: the first has 27 significant bits
    // and n at most 31, so the product needs 58. This counts on a long double with a 64-bit
    // significand.
    const long double pio2[4] = {0xC90FDAA000000000p-63L, 0x885A308C00000000p-93L, 0x9898CC5000000000p-124L,
                                 0xB80DC1CD129024E0p-155L};
    const long double x = xf;
    const long double n = std::nearbyint(x * 0.636619772367581343075535053490057448L);
    long double r = x;
    for (long double p : pio2)
        r -= n * p;
    const long double sr = std::sin(r), cr = std::cos(r);
    // fmod keeps the sign of n, so 4 is added before masking. For n = -1 this gives 3, which
    // selects sin = -cr and cos = sr.
    const int q = int(std::fmod(n, 4.0L) + 4.0L) & 3;
    const long double sv[4] = {sr, cr, -sr, -cr}, cv[4] = {cr, -sr, -cr, sr};
    s = double(sv[q]);
    c = double(cv[q]);
}

// ---- Plain scalar models (every operation rounded in the written order) ----

// Natural logarithm, table method, positive normal bits; shift lowers the
// exponent (a normalised denormal).
inline float ModelLnTable(uint32_t b, int32_t shift = 0, bool windowAllowed = true)
{
    const float e = float(int32_t(b >> 23) - 127 - shift);
    const float z = F((b & 0x7FFFFF) | 0x3F800000);
    // Rounds the fraction to the nearest 1/64, so j runs from 0 to 64 inclusive. For z = 1.5 the
    // top seven bits are 64, and (64 + 1) >> 1 = 32.
    const uint32_t j = (((b >> 16) & 0x7F) + 1) >> 1;
    const float row[3] = {NuVectorLnTable[j].r, NuVectorLnTable[j].hi, NuVectorLnTable[j].lo};
    // Keeps nine fraction bits of z; the subtraction that yields zLo is then exact.
    const float zHi = F(B(z) & 0x7FFFC000);
    const float zLo = z - zHi;
    const float a = zHi * row[0] - 1.0f;
    const float c = zLo * row[0];
    // The multiplier of e ends in twelve zero bits, so the product with so small an integer is
    // exact; the remainder of that term goes into L.
    float T = (e * F(0x3F317000) + row[1]) + a;
    float cLow = c;
    // Close to 1 the terms nearly cancel, so c joins T before the final sum. cLow is then cleared,
    // or c would count twice.
    if (windowAllowed && b > 0x3F7E0000 && b < 0x3F820000) {
        T = T + c;
        cLow = 0.0f;
    }
    const float L = e * F(0x3805FDF4) + row[2];
    const float u = a + c;
    float p = u * F(0xBE800000);
    p = p + F(0x3EAAAAAB);
    p = p * u;
    p = p + F(0xBF000000);
    p = p * u;
    p = p * u;
    // Adds the small terms first and T last. Another grouping rounds differently and breaks bit
    // equality.
    return ((p + L) + cLow) + T;
}

// The table method on any argument, with its status.
inline float ModelLnTableAny(float x, int32_t& status)
{
    const uint32_t b = B(x);
    // As unsigned numbers, patterns with the sign bit set lie above this range, so one pair of
    // comparisons picks the positive normals.
    if (b >= 0x00800000 && b <= 0x7F7FFFFF)
        return ModelLnTable(b);
    if ((b & 0x7FFFFFFF) == 0) {
        status = 18;
        return F(0xFF800000);
    }
    if (b < 0x00800000) {
        // Finds the leading one bit of a positive denormal. The loop ends because zero has already
        // returned.
        int k = 22;
        while (!((b >> k) & 1))
            --k;
        // Shifts the leading one into the implicit position and stores k + 1 as the exponent.
        // Pattern 0x00000001 has k = 0 and becomes 0x00800000; with shift 23 the exponent is 1 -
        // 127 - 23 = -149, as 2^-149 requires.
        return ModelLnTable(((b << (23 - k)) ^ 0x00800000) | (uint32_t(k + 1) << 23), 23, false);
    }
    // Positive infinity and NaNs of either sign come back unchanged and without a status; negative
    // numbers and negative infinity fall through to the domain result.
    if ((b & 0x7FFFFFFF) >= 0x7F800000 && !((b & 0x7FFFFFFF) == 0x7F800000 && (b >> 31)))
        return x;
    status = 19;
    return F(0x7FFC0000);
}

inline float ModelLnPolyNormal(uint32_t b)
{
    const uint32_t fb = b & 0x007FFFFF;
    // The addition carries into bit 23 once the fraction reaches 0x3504F3, that is a mantissa of
    // about sqrt(2). Such mantissas are halved and their exponent raised by one, which keeps f
    // near zero. For 1.5, f = 0.75 - 1 = -0.25 and e = 1.
    const uint32_t s = (fb + 0x004AFB0D) & 0x00800000;
    const uint32_t k = ((b & 0x7F800000) + s) >> 23;
    const float f = F(fb | (s ^ 0x3F800000)) - 1.0f;
    // Placing k in the low bits of 2^23 makes the float 8388608 + k, so the subtraction leaves k -
    // 127 without an integer conversion.
    const float e = F(k | 0x4B000000) - 8388735.0f;
    float p = F(0x3E3623C0) * f + F(0xBE8B912B);
    p = p * f + F(0x3EAC4F2A);
    p = p * f + F(0xBEFFACF8);
    p = p * f + F(0x3F7FFD83);
    p = p * f;
    return p + e * F(0x3F317218);
}

inline float ModelLnPolyAny(float x, int32_t& status)
{
    const uint32_t b = B(x);
    if (b >= 0x00800000 && b <= 0x7F7FFFFF)
        return ModelLnPolyNormal(b);
    if ((b & 0x7FFFFFFF) == 0) {
        status = 18;
        return F(0xFF800000);
    }
    // Tested before the NaN case, with an upper limit that lets negative NaNs pass on to it.
    if ((b >> 31) && (b & 0x7FFFFFFF) <= 0x7F800000) {
        status = 19;
        return F(0xFFC00000);
    }
    // Unlike ModelLnTableAny, this sets the quiet bit: 0x7F800001 becomes 0x7FC00001.
    if ((b & 0x7FFFFFFF) >= 0x7F800000)
        return F(b == 0x7F800000 ? 0x7F800000 : (b | 0x00400000));
    // Scaling by 2^126 makes the denormal normal, and the added constant takes the logarithm of
    // that scale off again. With denormals-are-zero set, the product would be zero.
    return ModelLnPolyNormal(B(x * F(0x7E800000))) + F(0xC2AEAC50);
}

// Exponential, accurate form (arguments that pass the range test, and the
// range just below the overflow limit).
inline float ModelExpFormula(float x)
{
    float t = x * F(0x4338AA3B);
    // Floats of this size are one apart, so adding and then subtracting the constant rounds to an
    // integer under round-to-nearest.
    t = t + F(0x4B300000);
    const float k = t - F(0x4B300000);
    const float r = (x - k * F(0x3BB18000)) - k * F(0xB5DE8083);
    const int32_t ki = int32_t(k);
    // Splits ki into 128 * h + j with j never negative. For x = -1, ki = -185, j = 71 and h = -2.
    const uint32_t j = uint32_t(ki) & 127;
    const int32_t h = ki >> 7;
    const float row[2] = {NuVectorExpTable[j].hi, NuVectorExpTable[j].lo};
    float p = r * r;
    p = p * 0.5f;
    const float q = row[1] + r;
    p = p + q;
    p = p * row[0];
    p = p + row[0];
    // Exponent field 255 would encode infinity, so the scale 2^128 is applied as 2^127 and then 2.
    if (h == 128)
        return (p * F(0x7F000000)) * 2.0f;
    return p * F(uint32_t(h + 127) << 23);
}

// Works in double so that the result is rounded to the coarse denormal spacing just once, in the
// final conversion.
inline float ModelExpSubnormal(float x)
{
    const double xd = x;
    const double y = xd * D(0x3FF71547652B82FE);
    const double s = y + D(0x4338000000000000);
    const double n = s - D(0x4338000000000000);
    const double f = (D(0x4338000000000000) - s) + y;
    const double Q = f * f;
    const double A = ((D(0x3F55F456A8A729EC) * Q + D(0x3FAC6AED4B951D00)) * Q + D(0x3FE62E430C7E922C)) * f +
                     D(0x3FF00000002614FF);
    const double Bv = ((D(0x3F241D33371366F6) * Q + D(0x3F83B2DBBC0F45AE)) * Q + D(0x3FCEBFBDADCB0CA8)) * Q;
    const double P = Bv + A;
    return float(P * std::ldexp(1.0, int(n)));
}

inline float ModelExpAny(float x, int32_t& status)
{
    const uint32_t b = B(x);
    const uint32_t a = b & 0x7FFFFFFF;
    if (a > 0x7F800000)
        return F(b | 0x00400000);
    if (a == 0x7F800000)
        return (b >> 31) ? 0.0f : x;
    if (a < 0x42AEAC50)
        return ModelExpFormula(x);
    // Status 17 is set even where the result is a nonzero denormal. For negative floats a larger
    // pattern means a lower value, so the next test picks arguments too low for any nonzero
    // result.
    if (b >> 31) {
        status = 17;
        return b >= 0xC2CE8ED1 ? 0.0f : ModelExpSubnormal(x);
    }
    if (b >= 0x42B17218) {
        status = 12;
        return F(0x7F800000);
    }
    return ModelExpFormula(x);
}

inline float ModelExpA11Any(float x, int32_t& status)
{
    const uint32_t b = B(x);
    if ((b & 0x7FFFFFFF) < 0x42AE8000) {
        float t = x * F(0x3FB8AA3B);
        // Subtracting a negative constant is the same rounding trick as in ModelExpFormula. Here k
        // counts whole powers of two, so no table is needed.
        t = t - F(0xCB400000);
        const float k = t + F(0xCB400000);
        const float r = x - k * F(0x3F317218);
        const float p = ((F(0x3E2AAA8D) * r + F(0x3F00F657)) * r + F(0x3F80017A)) * r + F(0x3F800000);
        return p * F(uint32_t(int32_t(k) + 127) << 23);
    }
    // The status is settled before the value. The upper bounds leave out infinities and NaNs,
    // which raise none.
    if (b >= 0x42B17218 && b <= 0x7F7FFFFF)
        status = 12;
    if (b >= 0xC2AEAC50 && b <= 0xFF7FFFFF)
        status = 17;
    if (std::isnan(x))
        return x;
    // Between these cutoffs the double formula runs and the conversion to float produces infinity,
    // denormals or zero. For x = 100, n = 144 and the value exceeds the float range.
    if (x >= 160.0f)
        return F(0x7F800000);
    if (x < -160.0f)
        return 0.0f;
    const double xd = x;
    const double y = xd * D(0x3FF71547652B82FE) - D(0xC338000000000000);
    const double n = y + D(0xC338000000000000);
    const double rd = xd - n * D(0x3FE62E42FEFA39EF);
    const uint64_t d[7] = {0x3FF00000002662E5, 0x3FF0000009CEF2EE, 0x3FDFFFFFAA729C2F, 0x3FC5554092D1E188,
                           0x3FA55589D9BC30D4, 0x3F8126DBD49CFE0B, 0x3F56AB8CDD691A9D};
    double P = D(d[6]);
    for (int c = 5; c >= 0; --c)
        P = P * rd + D(d[c]);
    return float(P * std::ldexp(1.0, int(n)));
}

// Sine and cosine quadrant choice.
inline void ModelQuadrant(uint32_t k, float s, float c, float& sinOut, float& cosOut)
{
    // Row k gives sine and cosine after k quarter turns; k must be 0 to 3.
    const float neg[4][2] = {{s, c}, {c, -s}, {-s, -c}, {-c, s}};
    sinOut = neg[k][0];
    cosOut = neg[k][1];
}

// Fast path of NuVectorSinCos; tail = the one-element form (from |x|).
inline void ModelSinCosFast(float x, bool tail, float& s, float& c)
{
    const float ax = tail ? std::fabs(x) : x;
    const float p = ax * F(0x3F22F983);
    // The constant is 1.5 * 2^23, so the low bits of t hold the rounded quotient modulo 4, for
    // negative values too. For x = 2, nf = 1 and k = 1, so the sine is taken from C.
    const float t = p + 12582912.0f;
    const float nf = t - 12582912.0f;
    const uint32_t k = B(t) & 3;
    const double nd = nf;
    const double r = (nd * D(0xBFF921FB54440000) + double(ax)) - nd * D(0x3D868C234C4C6629);
    const double z = r * r;
    const double S3 = D(0xBF29943E0FBEA90A), S2 = D(0x3F811073AFCE563F), S1 = D(0xBFC55554527AF340);
    // Both forms are the same polynomial but round differently, so the tail form cannot stand in
    // for the other.
    const double S = tail ? (((S3 * z + S2) * z + S1) * z) * r + r : (((S3 * z + S2) * z + S1) * z + 1.0) * r;
    const double C =
        (((D(0x3EF99EB9C49F772E) * z + D(0xBF56C0C33A81BD97)) * z + D(0x3FA55554A115B568)) * z + D(0xBFE0000000000000)) * z +
        1.0;
    ModelQuadrant(k, float(S), float(C), s, c);
    // The tail worked on |x|, so the sign returns here, to the sine only because cosine is even.
    // signbit also catches -0.
    if (tail && std::signbit(x))
        s = -s;
}

inline void ModelSinCosA11Fast(float x, float& s, float& c)
{
    const float p = x * F(0x3F22F983);
    const float t = p + 12582912.0f;
    const float nf = t - 12582912.0f;
    const uint32_t k = B(t) & 3;
    // Three successive subtractions in single precision replace the double reduction of
    // ModelSinCosFast; merging them would lose low bits of r.
    const float r = ((x - nf * F(0x3FC90000)) - nf * F(0x39FDA000)) - nf * F(0x33A22169);
    const float z = r * r;
    const float S = ((F(0x3C05BF49) * z + F(0xBE2AA214)) * z + 1.0f) * r;
    const float C = (F(0x3D25B7C3) * z + F(0xBEFFE09E)) * z + 1.0f;
    ModelQuadrant(k, S, C, s, c);
}

// The instruction returns an approximation whose exact bits may differ between processors, so
// expected values must be computed on the machine under test, not stored.
inline float ModelEstimate(float x) { return _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(x))); }

// Corrected-estimate square root of a positive normal x.
inline float ModelSqrtCorrected(float x)
{
    // Cutting y and xh to nine significant bits makes y * y and xh * y exact.
    const float y = F(B(ModelEstimate(x)) & 0xFFFF8000);
    const float xh = F(B(x) & 0xFFFF8000);
    const float xl = x - xh;
    const float y2 = y * y;
    const float t = xh * y2 - 1.0f;
    const float u = y2 * xl;
    // e is x * y^2 - 1, the relative error of the estimate; p * e then follows the series of (1 +
    // e)^(-1/2) - 1.
    const float e = u + t;
    const float p = (F(0xBEA00000) * e + F(0x3EC00000)) * e + F(0xBF000000);
    return (((p * e) * y) * x + xl * y) + xh * y;
}

// Power with a constant exponent: t = y ln x of the fast path.
inline double ModelPowT(float x, float y)
{
    const uint32_t b = B(x);
    const double w = 1.0 + double(b & 0x7FFFFF) / 8388608.0;
    const double e = double(int32_t(b >> 23) - 127);
    // Rounds the fraction to the nearest 1/256, giving j from 0 to 256. For x = 1.5, j = 128, c =
    // 1.5 and r = 0.
    const uint32_t j = (((b >> 14) & 0x1FF) + 1) >> 1;
    const double c = 1.0 + double(j) / 256.0;
    const NuVectorPowLogEntry& row = NuVectorPowLogTable[j];
    const double r = (w - c) * row.reciprocal;
    const double P = ((r * D(0x3FD55555555512C8) + D(0xBFDFFFFFFFFFCAAE)) * r) * r;
    return double(y) * ((r + P) + (e * D(0x3FE62E42FEFA39EF) + row.ln));
}

inline bool ModelPowFastTakes(float x, float y)
{
    const uint32_t b = B(x);
    if (b < 0x00800000 || b > 0x7F7FFFFF)
        return false;
    // The high word without its sign orders doubles by magnitude, so one integer test bounds |t|
    // and also refuses infinity and NaN. ModelPowFast makes no such check, so ask here first.
    return (uint32_t(BD(ModelPowT(x, y)) >> 32) & 0x7FFFFFFF) <= 0x4055D55C;
}

inline float ModelPowFast(float x, float y)
{
    const double t = ModelPowT(x, y);
    const double z = t * D(0x40671547652B82FE) + D(0x4338000000000000);
    const double nd = z - D(0x4338000000000000);
    const int32_t n = int32_t(nd);
    // The reduction is done in double and narrowed once; the steps after it are in float.
    const float rf = float(t - nd * D(0x3F762E42FEFA39EF));
    const int32_t q = n >> 7;
    const NuVectorExpEntry& row = NuVectorExpTable[n & 127];
    const float u = row.lo + rf;
    float v = rf * rf;
    v = v * 0.5f;
    v = v + u;
    v = v * row.hi;
    v = v + row.hi;
    return v * F(uint32_t(q + 127) << 23);
}

// The general case of the element routine (finite nonzero x and y, x > 0 or
// y an integer); odd: x < 0 with an odd integer y.
inline float ModelPowGeneral(float x, float y, bool odd)
{
    // The sign of x is dropped here and comes back through odd in the last line.
    double a = std::fabs(double(x));
    double k = 0.0;
    if (std::fabs(x) < F(0x00800000)) {
        // The factor is e^23, so subtracting k = 23 from the logarithm undoes it.
        a *= D(0x420226AF33B1FDC1);
        k = 23.0;
    }
    int ex = 0;
    const double m = std::frexp(a, &ex); // a = m 2^ex, m in [0.5, 1)
    const double w = m * 2.0;
    const double e = double(ex - 1);
    // a is a double, so the top nine fraction bits start at bit 43, not 14 as in ModelPowT.
    const uint32_t j = uint32_t(((BD(a) >> 43) & 0x1FF) + 1) >> 1;
    const double c = 1.0 + double(j) / 256.0;
    const NuVectorPowLogEntry& row = NuVectorPowLogTable[j];
    const double r = (w - c) * row.reciprocal;
    const double P = ((r * D(0x3FD55555555512C8) + D(0xBFDFFFFFFFFFCAAE)) * r) * r;
    const double t = double(y) * (((r + P) + (e * D(0x3FE62E42FEFA39EF) + row.ln)) - k);
    double E;
    if ((uint32_t(BD(t) >> 32) & 0x7FFFFFFF) > 0x4086232B) {
        // The large value is a finite double beyond the float range; it becomes infinity only in
        // the conversion, after the sign is applied.
        E = t < 0 ? 0.0 : D(0x7F8000007F800000);
    } else {
        const double z = t * D(0x40671547652B82FE) + D(0x4338000000000000);
        const double nd = z - D(0x4338000000000000);
        const int32_t n = int32_t(nd);
        const double rr = t - nd * D(0x3F762E42FEFA39EF);
        const int32_t q = n >> 7;
        const double p = ((rr * D(0x3FC5555555555555) + 0.5) * rr) * rr + rr;
        // Builds 2^(n/128) by joining an exponent field with table bits, so table entries must
        // leave the exponent and sign bits clear. The bound on t keeps q + 1023 within the normal
        // exponents.
        const double S = D((uint64_t(q + 1023) << 52) | NuVectorPowFractionTable[n & 127]);
        E = S + p * S;
    }
    return float(E * (odd ? -1.0 : 1.0));
}

// ---- Vector builders ----

// Uniform floats in [lo, hi).
inline std::vector<float> Uniform(size_t n, float lo, float hi, uint32_t seed)
{
    // A fixed seed repeats the same vector on each run, though another standard library may map
    // the generator's output differently.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(lo, hi);
    std::vector<float> v(n);
    for (float& f : v)
        f = dist(rng);
    return v;
}

// Positive normal floats spread over every binade.
inline std::vector<float> PositiveNormals(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    // Draws bit patterns, not values: each binade holds 2^23 patterns and so is equally likely. A
    // draw uniform in value would land almost wholly in the top few.
    std::uniform_int_distribution<uint32_t> dist(0x00800000u, 0x7F7FFFFFu);
    std::vector<float> v(n);
    for (float& f : v)
        f = F(dist(rng));
    return v;
}

// Runs fn(src, dst, len) on a copy in place and into a separate vector and
// reports whether the results and statuses match bit for bit.
template <typename Fn>
inline ::testing::AssertionResult InPlaceMatches(Fn fn, const std::vector<float>& src)
{
    std::vector<float> out(src.size()), inPlace(src);
    const int32_t s1 = fn(src.data(), out.data(), int32_t(src.size()));
    // Source and destination are the same pointer, so a kernel that reads an element after
    // overwriting it shows up as a mismatch.
    const int32_t s2 = fn(inPlace.data(), inPlace.data(), int32_t(src.size()));
    if (s1 != s2)
        return ::testing::AssertionFailure() << "status " << s1 << " vs in place " << s2;
    for (size_t i = 0; i < src.size(); ++i)
        if (B(out[i]) != B(inPlace[i]))
            return ::testing::AssertionFailure() << "element " << i << ": " << std::hex << B(out[i]) << " vs in place "
                                                 << B(inPlace[i]);
    return ::testing::AssertionSuccess();
}

} // namespace nu_vmath_test
