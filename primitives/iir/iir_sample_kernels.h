#pragma once
// One-sample IIR kernels for samples other than real float, through states
// with float taps (16-bit, complex float, complex 16-bit) or double taps. Level 1 (SSE3)
// holds them; levels 2 and 3 are identical copies; levels 0 and 4 have none.
//
// Real-tap states: direct form (Taps b0..bN a1..aN, DelayLine d[0..N]) or
// biquad cascade (SectionTaps b0 b1 b2 0 A1 A2 0 0 per section, A = -a).
// Complex-tap states hold interleaved (re, im) floats in Taps (direct form:
// b0..bN a1..aN; biquad: b0 b1 b2 a1 a2 per section) and DelayLine, and the
// prepared vector taps in SectionTaps (16-byte aligned):
//   direct form, read from order 4 on: head (b0.re b0.re -b0.im b0.im), then
//     per tap pair j, j+1 the rows (bj.re bj.re bk.re bk.re)
//     (-bj.im bj.im -bk.im bk.im) (-aj.re -aj.im -ak.re -ak.im)
//     (aj.im -aj.re ak.im -ak.re), k = j + 1, 16 floats per pair;
//   biquad, read from 5 sections on: per section the rows
//     (b0.re b0.im -b0.im b0.re) (b1.re b1.im b2.re b2.im)
//     (-b1.im b1.re -b2.im b2.re) (-a1.re -a1.im -a2.re -a2.im)
//     (a1.im -a1.re a2.im -a2.re).
// Integer outputs are scaled by 2^-s, rounded to nearest even and saturated
// (a NaN gives -32768). Keep forms also store the unscaled output. Input and
// output may be one location. Nothing is checked.

#include <cstdint>

#include "primitives/iir/iir_state.h"

// 2^-s in float by exponent arithmetic; exact for -127 <= s <= 126.
float NuIIRScaleFactorFloat(int32_t s);
// 2^-s in double; exact for -1023 <= s <= 1022.
double NuIIRScaleFactorDouble(int32_t s);
// The float 16-bit output form: v = y * f, rounded, saturated, NaN -> -32768.
int16_t NuIIRFloatToInt16Scaled(float y, float f);
// The double forms: v = y * f clamped in double (a NaN gives the upper
// limit), then rounded to nearest even.
int16_t NuIIRDoubleToInt16Scaled(double y, double f);
int32_t NuIIRDoubleToInt32Scaled(double y, double f);

using NuIIRSampleInt16ScaledFn = void(const int16_t* input, int16_t* output, NuIIRState* state, int32_t s);
using NuIIRSampleInt16ScaledKeepFn = void(const int16_t* input, int16_t* output, float* keep, NuIIRState* state,
                                          int32_t s);
using NuIIRSampleComplexFloatFn = void(const float* input, float* output, NuIIRState* state);
using NuIIRSampleComplexInt16ScaledFn = void(const int16_t* input, int16_t* output, NuIIRState* state,
                                             int32_t s);
using NuIIRSampleComplexInt16ScaledKeepFn = void(const int16_t* input, int16_t* output, float* keep,
                                                 NuIIRState* state, int32_t s);

#define NU_IIR_SAMPLE_FLOAT_FAMILY(L)                                                                         \
    NuIIRSampleInt16ScaledFn NuIIRFilterSampleBiquadFloatOnInt16Scaled##L;                                    \
    NuIIRSampleInt16ScaledFn NuIIRFilterSampleDirectFloatOnInt16Scaled##L;                                    \
    NuIIRSampleInt16ScaledKeepFn NuIIRFilterSampleDirectFloatOnInt16ScaledKeep##L;                            \
    NuIIRSampleComplexFloatFn NuIIRFilterSampleDirectFloatOnComplexFloat##L;                                  \
    NuIIRSampleComplexFloatFn NuIIRFilterSampleBiquadFloatOnComplexFloat##L;                                  \
    NuIIRSampleComplexInt16ScaledFn NuIIRFilterSampleDirectFloatOnComplexInt16Scaled##L;                      \
    NuIIRSampleComplexInt16ScaledKeepFn NuIIRFilterSampleDirectFloatOnComplexInt16ScaledKeep##L;              \
    NuIIRSampleComplexInt16ScaledFn NuIIRFilterSampleBiquadFloatOnComplexInt16Scaled##L;

// Double-tap states. Real kinds read Taps/DelayLine/Order (direct form) or
// SectionTaps b0 b0 b1 b2 A1 A2 per section (biquad). Complex kinds read
// every tap from SectionTaps as entries (t.re, t.im, t.im, t.re): direct
// form b0, then bj and -aj for j = 1..N; biquad b0 b1 b2 -a1 -a2 per section.
using NuIIRSampleDoubleFn = void(const double* input, double* output, NuIIRStateDouble* state);
using NuIIRSampleDInt16Fn = void(const int16_t* input, int16_t* output, NuIIRStateDouble* state, int32_t s);
using NuIIRSampleDInt16KeepFn = void(const int16_t* input, int16_t* output, double* keep, NuIIRStateDouble* state,
                                     int32_t s);
using NuIIRSampleDInt32Fn = void(const int32_t* input, int32_t* output, NuIIRStateDouble* state, int32_t s);
using NuIIRSampleDInt32KeepFn = void(const int32_t* input, int32_t* output, double* keep, NuIIRStateDouble* state,
                                     int32_t s);
using NuIIRSampleDComplexFloatFn = void(const float* input, float* output, NuIIRStateDouble* state);
using NuIIRSampleDComplexFloatKeepFn = void(const float* input, float* output, double* keep,
                                            NuIIRStateDouble* state);

#define NU_IIR_SAMPLE_DOUBLE_FAMILY(L)                                                                        \
    NuIIRSampleDoubleFn NuIIRFilterSampleBiquadDoubleOnDouble##L;                                             \
    NuIIRSampleDInt16Fn NuIIRFilterSampleBiquadDoubleOnInt16Scaled##L;                                        \
    NuIIRSampleDInt32Fn NuIIRFilterSampleBiquadDoubleOnInt32Scaled##L;                                        \
    NuIIRSampleDoubleFn NuIIRFilterSampleDirectDoubleOnDouble##L;                                             \
    NuIIRSampleDInt32Fn NuIIRFilterSampleDirectDoubleOnInt32Scaled##L;                                        \
    NuIIRSampleDInt32KeepFn NuIIRFilterSampleDirectDoubleOnInt32ScaledKeep##L;                                \
    NuIIRSampleDInt16Fn NuIIRFilterSampleDirectDoubleOnInt16Scaled##L;                                        \
    NuIIRSampleDInt16KeepFn NuIIRFilterSampleDirectDoubleOnInt16ScaledKeep##L;                                \
    NuIIRSampleDoubleFn NuIIRFilterSampleDirectDoubleOnComplexDouble##L;                                      \
    NuIIRSampleDoubleFn NuIIRFilterSampleBiquadDoubleOnComplexDouble##L;                                      \
    NuIIRSampleDInt32Fn NuIIRFilterSampleDirectDoubleOnComplexInt32Scaled##L;                                 \
    NuIIRSampleDInt32KeepFn NuIIRFilterSampleDirectDoubleOnComplexInt32ScaledKeep##L;                         \
    NuIIRSampleDInt32Fn NuIIRFilterSampleBiquadDoubleOnComplexInt32Scaled##L;                                 \
    NuIIRSampleDInt16Fn NuIIRFilterSampleDirectDoubleOnComplexInt16Scaled##L;                                 \
    NuIIRSampleDInt16KeepFn NuIIRFilterSampleDirectDoubleOnComplexInt16ScaledKeep##L;                         \
    NuIIRSampleDInt16Fn NuIIRFilterSampleBiquadDoubleOnComplexInt16Scaled##L;                                 \
    NuIIRSampleDComplexFloatFn NuIIRFilterSampleDirectDoubleOnComplexFloat##L;                                \
    NuIIRSampleDComplexFloatKeepFn NuIIRFilterSampleDirectDoubleOnComplexFloatKeep##L;                        \
    NuIIRSampleDComplexFloatFn NuIIRFilterSampleBiquadDoubleOnComplexFloat##L;

NU_IIR_SAMPLE_DOUBLE_FAMILY(Level1)
NU_IIR_SAMPLE_DOUBLE_FAMILY(Level2)
NU_IIR_SAMPLE_DOUBLE_FAMILY(Level3)
#undef NU_IIR_SAMPLE_DOUBLE_FAMILY

NU_IIR_SAMPLE_FLOAT_FAMILY(Level1)
NU_IIR_SAMPLE_FLOAT_FAMILY(Level2)
NU_IIR_SAMPLE_FLOAT_FAMILY(Level3)
#undef NU_IIR_SAMPLE_FLOAT_FAMILY
