// The public one-sample double-tap kernels, defined alike at levels 1 to 3.
// Included at file scope after the body, with NU_IIR_LEVEL_SUFFIX set.

#define NU_IIR_SD_CAT2(a, b) a##b
// The extra step lets NU_IIR_LEVEL_SUFFIX expand before ## joins it; joining directly would put
// the macro's own name into the function name.
#define NU_IIR_SD_CAT(a, b) NU_IIR_SD_CAT2(a, b)
// With the suffix Level2, a base of Foo becomes FooLevel2, so each level gets its own set of
// symbols from the same text.
#define NU_IIR_SD_NAME(base) NU_IIR_SD_CAT(base, NU_IIR_LEVEL_SUFFIX)

// The sample is read before the result is stored, so in and out may be the same address.
void NU_IIR_SD_NAME(NuIIRFilterSampleBiquadDoubleOnDouble)(const double* in, double* out, NuIIRStateDouble* st)
{
    *out = BiquadRealD(*in, st);
}
// The result is multiplied by 2^-s, clamped to the 16-bit range, then rounded to nearest, ties to
// even in the default rounding mode. With s = 1 a result of 5 becomes 2.5 and is stored as 2. A
// negative s scales up: 20000 with s = -1 becomes 40000 and is stored as 32767.
void NU_IIR_SD_NAME(NuIIRFilterSampleBiquadDoubleOnInt16Scaled)(const int16_t* in, int16_t* out,
                                                                NuIIRStateDouble* st, int32_t s)
{
    *out = NuIIRDoubleToInt16Scaled(BiquadRealD(double(*in), st), NuIIRScaleFactorDouble(s));
}
// A NaN result is stored as 2147483647, because the failed comparison in the conversion picks the
// upper limit.
void NU_IIR_SD_NAME(NuIIRFilterSampleBiquadDoubleOnInt32Scaled)(const int32_t* in, int32_t* out,
                                                                NuIIRStateDouble* st, int32_t s)
{
    *out = NuIIRDoubleToInt32Scaled(BiquadRealD(double(*in), st), NuIIRScaleFactorDouble(s));
}
// The direct form reads Taps while the cascade reads SectionTaps, so the state must be filled for
// the form that is called.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnDouble)(const double* in, double* out, NuIIRStateDouble* st)
{
    *out = DirectRealD(*in, st);
}
// Clamping affects only the stored sample. The delay line has already been updated from the
// unscaled result, so a saturated output does not feed back into later ones.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnInt32Scaled)(const int32_t* in, int32_t* out,
                                                                NuIIRStateDouble* st, int32_t s)
{
    *out = NuIIRDoubleToInt32Scaled(DirectRealD(double(*in), st), NuIIRScaleFactorDouble(s));
}
// keep receives the result before scaling, clamping and rounding: for a result of 5 with s = 1,
// keep gets 5.0 and out gets 2.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnInt32ScaledKeep)(const int32_t* in, int32_t* out, double* keep,
                                                                    NuIIRStateDouble* st, int32_t s)
{
    // Held in a local because each filter call advances the delay line; a second call for the
    // second store would count the sample twice.
    const double y = DirectRealD(double(*in), st);
    *keep = y;
    *out = NuIIRDoubleToInt32Scaled(y, NuIIRScaleFactorDouble(s));
}
// The delay line stays in the scale of the input, independent of s, so s can change between
// samples without disturbing the filter.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnInt16Scaled)(const int16_t* in, int16_t* out,
                                                                NuIIRStateDouble* st, int32_t s)
{
    *out = NuIIRDoubleToInt16Scaled(DirectRealD(double(*in), st), NuIIRScaleFactorDouble(s));
}
// When the result is NaN, keep holds the NaN while out holds 32767, so only keep shows that it
// happened.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnInt16ScaledKeep)(const int16_t* in, int16_t* out, double* keep,
                                                                    NuIIRStateDouble* st, int32_t s)
{
    const double y = DirectRealD(double(*in), st);
    *keep = y;
    *out = NuIIRDoubleToInt16Scaled(y, NuIIRScaleFactorDouble(s));
}

// Complex samples: parts interleaved, real first.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnComplexDouble)(const double* in, double* out,
                                                                  NuIIRStateDouble* st)
{
    // Both parts are copied before out is written, which allows filtering in place.
    const Cdv y = DirectComplexD({in[0], in[1]}, st);
    out[0] = y.re, out[1] = y.im;
}
// A complex section uses 20 taps and four delay values, against six and two for a real one, so the
// state must be laid out for complex samples.
void NU_IIR_SD_NAME(NuIIRFilterSampleBiquadDoubleOnComplexDouble)(const double* in, double* out,
                                                                  NuIIRStateDouble* st)
{
    const Cdv y = BiquadComplexD({in[0], in[1]}, st);
    out[0] = y.re, out[1] = y.im;
}
// Both parts share one factor but are clamped separately, so when just one saturates the ratio
// between them changes.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnComplexInt32Scaled)(const int32_t* in, int32_t* out,
                                                                       NuIIRStateDouble* st, int32_t s)
{
    const Cdv y = DirectComplexD({double(in[0]), double(in[1])}, st);
    const double f = NuIIRScaleFactorDouble(s);
    out[0] = NuIIRDoubleToInt32Scaled(y.re, f), out[1] = NuIIRDoubleToInt32Scaled(y.im, f);
}
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnComplexInt32ScaledKeep)(const int32_t* in, int32_t* out,
                                                                           double* keep, NuIIRStateDouble* st,
                                                                           int32_t s)
{
    const Cdv y = DirectComplexD({double(in[0]), double(in[1])}, st);
    // Two doubles are written here, real part first, still unscaled.
    keep[0] = y.re, keep[1] = y.im;
    const double f = NuIIRScaleFactorDouble(s);
    out[0] = NuIIRDoubleToInt32Scaled(y.re, f), out[1] = NuIIRDoubleToInt32Scaled(y.im, f);
}
// The cascade passes unrounded doubles from section to section; scaling and rounding happen once,
// after the last one.
void NU_IIR_SD_NAME(NuIIRFilterSampleBiquadDoubleOnComplexInt32Scaled)(const int32_t* in, int32_t* out,
                                                                       NuIIRStateDouble* st, int32_t s)
{
    const Cdv y = BiquadComplexD({double(in[0]), double(in[1])}, st);
    const double f = NuIIRScaleFactorDouble(s);
    out[0] = NuIIRDoubleToInt32Scaled(y.re, f), out[1] = NuIIRDoubleToInt32Scaled(y.im, f);
}
// With s = 0, a result of (40000, 100) is stored as (32767, 100).
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnComplexInt16Scaled)(const int16_t* in, int16_t* out,
                                                                       NuIIRStateDouble* st, int32_t s)
{
    const Cdv y = DirectComplexD({double(in[0]), double(in[1])}, st);
    const double f = NuIIRScaleFactorDouble(s);
    out[0] = NuIIRDoubleToInt16Scaled(y.re, f), out[1] = NuIIRDoubleToInt16Scaled(y.im, f);
}
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnComplexInt16ScaledKeep)(const int16_t* in, int16_t* out,
                                                                           double* keep, NuIIRStateDouble* st,
                                                                           int32_t s)
{
    const Cdv y = DirectComplexD({double(in[0]), double(in[1])}, st);
    // Taken before the factor is applied, so a caller can rescale from keep without running the
    // filter again.
    keep[0] = y.re, keep[1] = y.im;
    const double f = NuIIRScaleFactorDouble(s);
    out[0] = NuIIRDoubleToInt16Scaled(y.re, f), out[1] = NuIIRDoubleToInt16Scaled(y.im, f);
}
void NU_IIR_SD_NAME(NuIIRFilterSampleBiquadDoubleOnComplexInt16Scaled)(const int16_t* in, int16_t* out,
                                                                       NuIIRStateDouble* st, int32_t s)
{
    const Cdv y = BiquadComplexD({double(in[0]), double(in[1])}, st);
    const double f = NuIIRScaleFactorDouble(s);
    out[0] = NuIIRDoubleToInt16Scaled(y.re, f), out[1] = NuIIRDoubleToInt16Scaled(y.im, f);
}
// Filtering is done in double and narrowed only at the store; there is no scale factor and no
// clamp to a range.
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnComplexFloat)(const float* in, float* out, NuIIRStateDouble* st)
{
    const Cdv y = DirectComplexD({double(in[0]), double(in[1])}, st);
    out[0] = float(y.re), out[1] = float(y.im);
}
void NU_IIR_SD_NAME(NuIIRFilterSampleDirectDoubleOnComplexFloatKeep)(const float* in, float* out, double* keep,
                                                                     NuIIRStateDouble* st)
{
    const Cdv y = DirectComplexD({double(in[0]), double(in[1])}, st);
    // Stored before narrowing, so keep has the full double result where out has it rounded to
    // float.
    keep[0] = y.re, keep[1] = y.im;
    out[0] = float(y.re), out[1] = float(y.im);
}
void NU_IIR_SD_NAME(NuIIRFilterSampleBiquadDoubleOnComplexFloat)(const float* in, float* out, NuIIRStateDouble* st)
{
    const Cdv y = BiquadComplexD({double(in[0]), double(in[1])}, st);
    out[0] = float(y.re), out[1] = float(y.im);
}

#undef NU_IIR_SD_NAME
#undef NU_IIR_SD_CAT
#undef NU_IIR_SD_CAT2
