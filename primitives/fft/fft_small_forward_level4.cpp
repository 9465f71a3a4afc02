// Forward straight-line kernels of level 4 (see fft_small_forward_body.h);
// the same groupings as the four-lane levels, but for word 5 of the order-3
// real kernels, formed as 0 - (s1 - s3) so that it is never -0.

#include "primitives/fft/fft_small_avx.h"
#include "primitives/fft/fft_small_forward_body.h"

namespace {

// Computes forward transforms at level 4, mostly by calling shared bodies, with its own
// eight-sample real kernel and its own kernels of orders 0 and 1. The real kernel splits the
// samples into half-distance sums, which give the even bins, and differences, which give the odd
// ones. The factor goes into those sums and differences, so nothing later may scale again. Output
// is packed as bin 0, bin 4, then re/im of bins 1 to 3, written after all input is loaded.
void RealOrder3Level4(const float* src, float* dst, float f, bool scaled)
{
    float x[8], s[4], d[4];
    Load(src, x, 8);
    for (int n = 0; n < 4; ++n) {
        s[n] = x[n] + x[n + 4];
        d[n] = x[n] - x[n + 4];
        if (scaled) {
            s[n] *= f;
            d[n] *= f;
        }
    }
    float x0, x4;
    C x2;
    Even8(s, x0, x4, x2);
    // Must follow Even8, since it replaces the imaginary part of x2. With s[1] == s[3] the
    // difference is +0, and 0 - 0 stays +0 where a plain negation would give -0.
    x2.im = 0.0f - (s[1] - s[3]);
    const C u0 = {d[0], -d[2]};
    const C u1 = Rotate45Diff(d[1], d[3]);
    // One rotated value serves both odd bins: bin 1 is u0 + u1 and bin 3 the conjugate of u0 - u1.
    const C x1 = u0 + u1, x3 = Conj(u0 - u1);
    dst[0] = x0;
    dst[1] = x4;
    dst[2] = x1.re;
    dst[3] = x1.im;
    dst[4] = x2.re;
    dst[5] = x2.im;
    dst[6] = x3.re;
    dst[7] = x3.im;
}

} // namespace

void NuFFTRealOrder0Level4(const float* s, float* d, float) { d[0] = s[0]; }
// Both samples are read before either store, so s and d may be the same array. Input {3, 1} gives
// {4, 2}.
void NuFFTRealOrder1Level4(const float* s, float* d, float)
{
    const float a = s[0], b = s[1];
    d[1] = a - b;
    d[0] = a + b;
}
void NuFFTRealOrder0ScaledLevel4(const float* s, float* d, float f) { d[0] = s[0] * f; }
// The factor multiplies the finished sum and difference: {3, 1} with f = 0.5 gives {2, 1}.
void NuFFTRealOrder1ScaledLevel4(const float* s, float* d, float f)
{
    const float a = s[0], b = s[1];
    d[1] = (a - b) * f;
    d[0] = (a + b) * f;
}
void NuFFTComplexOrder0Level4(const float* s, float* d, float)
{
    const float re = s[0], im = s[1];
    d[0] = re;
    d[1] = im;
}
// Two points as re/im pairs; all four floats are held in locals first, which keeps in-place use
// correct.
void NuFFTComplexOrder1Level4(const float* s, float* d, float)
{
    const float a = s[0], b = s[1], c = s[2], e = s[3];
    d[2] = a - c;
    d[3] = b - e;
    d[0] = a + c;
    d[1] = b + e;
}
void NuFFTComplexOrder0ScaledLevel4(const float* s, float* d, float f)
{
    const float re = s[0], im = s[1];
    d[0] = re * f;
    d[1] = im * f;
}
void NuFFTComplexOrder1ScaledLevel4(const float* s, float* d, float f)
{
    const float a = s[0], b = s[1], c = s[2], e = s[3];
    d[2] = (a - c) * f;
    d[3] = (b - e) * f;
    d[0] = (a + c) * f;
    d[1] = (b + e) * f;
}

void NuFFTRealForwardOrder2Level4(const float* s, float* d, float f) { RealOrder2(s, d, f, false); }
void NuFFTRealForwardScaledOrder2Level4(const float* s, float* d, float f) { RealOrder2(s, d, f, true); }
// Order 3 uses the local kernel instead of the shared RealOrder3, which keeps word 5 from becoming
// -0.
void NuFFTRealForwardOrder3Level4(const float* s, float* d, float f) { RealOrder3Level4(s, d, f, false); }
void NuFFTRealForwardScaledOrder3Level4(const float* s, float* d, float f) { RealOrder3Level4(s, d, f, true); }
void NuFFTRealForwardOrder4Level4(const float* s, float* d, float f) { RealOrder4(s, d, f, false); }
void NuFFTRealForwardScaledOrder4Level4(const float* s, float* d, float f) { RealOrder4(s, d, f, true); }
void NuFFTRealForwardOrder5Level4(const float* s, float* d, float f) { RealOrder5(s, d, f, false); }
void NuFFTRealForwardScaledOrder5Level4(const float* s, float* d, float f) { RealOrder5(s, d, f, true); }
void NuFFTComplexForwardOrder2Level4(const float* s, float* d, float f) { ComplexFour(s, d, f, false); }
void NuFFTComplexForwardScaledOrder2Level4(const float* s, float* d, float f) { ComplexFour(s, d, f, true); }
void NuFFTComplexForwardOrder3Level4(const float* s, float* d, float f) { ComplexEight(s, d, f, false); }
void NuFFTComplexForwardScaledOrder3Level4(const float* s, float* d, float f) { ComplexEight(s, d, f, true); }
void NuFFTComplexForwardOrder4Level4(const float* s, float* d, float f) { ComplexSixteen(s, d, f, false); }
void NuFFTComplexForwardScaledOrder4Level4(const float* s, float* d, float f) { ComplexSixteen(s, d, f, true); }
void NuFFTComplexForwardOrder5Level4(const float* s, float* d, float f) { ComplexThirtyTwo(s, d, f, false); }
void NuFFTComplexForwardScaledOrder5Level4(const float* s, float* d, float f) { ComplexThirtyTwo(s, d, f, true); }
