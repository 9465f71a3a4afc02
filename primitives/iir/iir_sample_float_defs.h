// The public one-sample float-tap kernels, defined alike at levels 1 to 3.
// Included at file scope after the body, with NU_IIR_LEVEL_SUFFIX set.

#define NU_IIR_SF_CAT2(a, b) a##b
// Needed so that the suffix macro is expanded before it is pasted onto the base name.
#define NU_IIR_SF_CAT(a, b) NU_IIR_SF_CAT2(a, b)
#define NU_IIR_SF_NAME(base) NU_IIR_SF_CAT(base, NU_IIR_LEVEL_SUFFIX)

// Every 16-bit input converts to float exactly. A NaN result is stored as -32768 here, whereas the
// double-tap kernels store 32767.
void NU_IIR_SF_NAME(NuIIRFilterSampleBiquadFloatOnInt16Scaled)(const int16_t* input, int16_t* output,
                                                               NuIIRState* state, int32_t s)
{
    const float y = BiquadReal(float(*input), state);
    *output = NuIIRFloatToInt16Scaled(y, NuIIRScaleFactorFloat(s));
}

// For a result of 7 with s = 1, the scaled value 3.5 is a tie and goes to the even 4.
void NU_IIR_SF_NAME(NuIIRFilterSampleDirectFloatOnInt16Scaled)(const int16_t* input, int16_t* output,
                                                               NuIIRState* state, int32_t s)
{
    const float y = DirectReal(float(*input), state);
    *output = NuIIRFloatToInt16Scaled(y, NuIIRScaleFactorFloat(s));
}

void NU_IIR_SF_NAME(NuIIRFilterSampleDirectFloatOnInt16ScaledKeep)(const int16_t* input, int16_t* output,
                                                                   float* keep, NuIIRState* state, int32_t s)
{
    // Run once and reused, since the call advances the delay line; keep gets y before scaling.
    const float y = DirectReal(float(*input), state);
    *keep = y;
    *output = NuIIRFloatToInt16Scaled(y, NuIIRScaleFactorFloat(s));
}

// From order 4 up, DirectComplex takes its taps from SectionTaps instead of Taps and uses aligned
// SSE access, so SectionTaps and DelayLine must then be 16-byte aligned.
void NU_IIR_SF_NAME(NuIIRFilterSampleDirectFloatOnComplexFloat)(const float* input, float* output,
                                                                NuIIRState* state)
{
    StoreC(output, DirectComplex(LoadC(input), state));
}

// Below five sections BiquadComplex reads Taps and counts by Order; from five on it reads
// SectionTaps and counts by SectionCount. Both tap layouts and both counts must therefore describe
// the same filter.
void NU_IIR_SF_NAME(NuIIRFilterSampleBiquadFloatOnComplexFloat)(const float* input, float* output,
                                                                NuIIRState* state)
{
    StoreC(output, BiquadComplex(LoadC(input), state));
}

void NU_IIR_SF_NAME(NuIIRFilterSampleDirectFloatOnComplexInt16Scaled)(const int16_t* input, int16_t* output,
                                                                      NuIIRState* state, int32_t s)
{
    // Both parts are read before either output is written, so input and output may be the same
    // buffer.
    const Cf y = DirectComplex({float(input[0]), float(input[1])}, state);
    const float f = NuIIRScaleFactorFloat(s);
    output[0] = NuIIRFloatToInt16Scaled(y.re, f);
    output[1] = NuIIRFloatToInt16Scaled(y.im, f);
}

void NU_IIR_SF_NAME(NuIIRFilterSampleDirectFloatOnComplexInt16ScaledKeep)(const int16_t* input, int16_t* output,
                                                                          float* keep, NuIIRState* state,
                                                                          int32_t s)
{
    const Cf y = DirectComplex({float(input[0]), float(input[1])}, state);
    // keep needs room for two floats, the unscaled real and imaginary parts.
    StoreC(keep, y);
    const float f = NuIIRScaleFactorFloat(s);
    output[0] = NuIIRFloatToInt16Scaled(y.re, f);
    output[1] = NuIIRFloatToInt16Scaled(y.im, f);
}

void NU_IIR_SF_NAME(NuIIRFilterSampleBiquadFloatOnComplexInt16Scaled)(const int16_t* input, int16_t* output,
                                                                      NuIIRState* state, int32_t s)
{
    const Cf y = BiquadComplex({float(input[0]), float(input[1])}, state);
    // One factor, 2^-s, serves both parts; s = 3 gives 0.125. Each part is then clamped on its
    // own.
    const float f = NuIIRScaleFactorFloat(s);
    output[0] = NuIIRFloatToInt16Scaled(y.re, f);
    output[1] = NuIIRFloatToInt16Scaled(y.im, f);
}

#undef NU_IIR_SF_NAME
#undef NU_IIR_SF_CAT
#undef NU_IIR_SF_CAT2
