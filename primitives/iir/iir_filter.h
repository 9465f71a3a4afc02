#pragma once
// IIR filtering: the level implementations of NuIIRFilter and
// NuIIRFilterDouble and the kernels they chain.
//
// Levels 1 to 4 cut a call into blocks of at most 1024 samples. A block of
// at most 4 x sections (4 x order for a direct form) samples runs sample by
// sample through the one-sample kernels; a longer one runs, per section, a
// feed-forward pass into Work, the first outputs from the delay values, a
// feedback pass of four outputs per step through LookAhead, and a rebuild of
// the delay values from the block's last inputs and outputs. Level 0 runs
// the plain recursion sample by sample in scalar code.
//
// Kernels check nothing: the level entries have refused null pointers,
// lengths below 1 and wrong tags. Levels 1, 2 and 3 run identical code;
// level 4 runs the same arithmetic except where noted.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"
#include "primitives/iir/iir_state.h"

// ---- Level implementations of the public operations ----
// NuIIRFilter accepts "II02" states, NuIIRFilterDouble "II18" states.
NuIIRFilterFn NuIIRFilterLevel0, NuIIRFilterLevel1, NuIIRFilterLevel2, NuIIRFilterLevel3, NuIIRFilterLevel4;
NuIIRFilterDoubleFn NuIIRFilterDoubleLevel0, NuIIRFilterDoubleLevel1, NuIIRFilterDoubleLevel2,
    NuIIRFilterDoubleLevel3, NuIIRFilterDoubleLevel4;

// ---- The kinds that no public operation creates ----
// Same checks as NuIIRFilter; the float form accepts "II01" and "II29",
// the double form "II17".
NuSPStatus NuIIRFilterOtherKind(const float* source, float* destination, int32_t n, NuIIRState* state);
NuSPStatus NuIIRFilterOtherKindDouble(const float* source, float* destination, int32_t n,
                                      NuIIRStateDouble* state);
NuIIRFilterFn NuIIRFilterOtherKindLevel0, NuIIRFilterOtherKindLevel1, NuIIRFilterOtherKindLevel2,
    NuIIRFilterOtherKindLevel3, NuIIRFilterOtherKindLevel4;
NuIIRFilterDoubleFn NuIIRFilterOtherKindDoubleLevel0, NuIIRFilterOtherKindDoubleLevel1,
    NuIIRFilterOtherKindDoubleLevel2, NuIIRFilterOtherKindDoubleLevel3, NuIIRFilterOtherKindDoubleLevel4;

// ---- Float-tap kernels (levels 1-4) ----

// One sample through a direct form of order Order (transposed direct form
// II); input and output may be one location.
using NuIIRFilterSampleDirectFloatFn = void(const float* input, float* output, NuIIRState* state);
NuIIRFilterSampleDirectFloatFn NuIIRFilterSampleDirectFloatLevel1, NuIIRFilterSampleDirectFloatLevel2,
    NuIIRFilterSampleDirectFloatLevel3, NuIIRFilterSampleDirectFloatLevel4;
// The same one entry at a time, input by value (level 4, direct forms of order 2).
NuSPStatus NuIIRFilterSampleDirectFloatScalarLevel4(float input, float* output, NuIIRState* state);

// One sample through every section of a biquad cascade, from SectionTaps.
using NuIIRFilterSampleBiquadFloatFn = void(const float* input, float* output, NuIIRState* state);
NuIIRFilterSampleBiquadFloatFn NuIIRFilterSampleBiquadFloatLevel1, NuIIRFilterSampleBiquadFloatLevel2,
    NuIIRFilterSampleBiquadFloatLevel3, NuIIRFilterSampleBiquadFloatLevel4;

// Direct-form-I cascade: section 0 from source to destination, the others
// in place; the whole length at once. Levels 2 and 3 share one.
using NuIIRFilterCascadeDF1FloatFn = NuSPStatus(const float* source, float* destination, int32_t n,
                                                NuIIRState* state);
NuIIRFilterCascadeDF1FloatFn NuIIRFilterCascadeDF1FloatLevel0, NuIIRFilterCascadeDF1FloatLevel1,
    NuIIRFilterCascadeDF1FloatLevel2, NuIIRFilterCascadeDF1FloatLevel4;

// Kernels of the direct-form-I and gain family that these filters call.
// Section: taps b0 b1 b2 a1 a2, memory x[n-2] x[n-1] y[n-2] y[n-1], read at
// the start and written back at the end; in place allowed. Levels 2 and 3
// share the Level2 forms.
void NuIIRSectionDF1Level0(const float* source, float* destination, int32_t length, const float* taps,
                           float* memory);
void NuIIRSectionDF1Level1(const float* source, float* destination, int32_t length, const float* taps,
                           float* memory);
void NuIIRSectionDF1Level2(const float* source, float* destination, int32_t length, const float* taps,
                           float* memory);
void NuIIRSectionDF1Level4(const float* source, float* destination, int32_t length, const float* taps,
                           float* memory);
// destination[i] = source[i] x gain, length at least 1, pointers not null.
void NuIIRGainKernelLevel1(const float* source, float gain, float* destination, int32_t length);
void NuIIRGainKernelLevel2(const float* source, float gain, float* destination, int32_t length);
void NuIIRGainKernelLevel4(const float* source, float gain, float* destination, int32_t length);

// destination = source x gain: NuSPStsNullPtr, NuSPStsSizeErr, then a gain
// of 1 copies, a gain of 0 clears (the source unread), any other multiplies.
using NuIIRFilterGainFloatFn = NuSPStatus(const float* source, float gain, float* destination, int32_t n);
NuIIRFilterGainFloatFn NuIIRFilterGainFloatLevel1, NuIIRFilterGainFloatLevel2, NuIIRFilterGainFloatLevel3,
    NuIIRFilterGainFloatLevel4;

// w[n] = sum over j = 0..N of b(N-j) x[n+j] for n < count; w 16-byte aligned.
using NuIIRFeedForwardDirectFloatFn = void(const float* x, float* w, int64_t count, const float* splatTaps,
                                           int32_t order);
NuIIRFeedForwardDirectFloatFn NuIIRFeedForwardDirectFloatLevel1, NuIIRFeedForwardDirectFloatLevel2,
    NuIIRFeedForwardDirectFloatLevel3, NuIIRFeedForwardDirectFloatLevel4;

// y[N+n] = w[n] + A1 y[N+n-1] + ... + AN y[n] for n < count; y[0..N-1] given.
using NuIIRFeedbackDirectFloatFn = void(const float* w, float* y, int64_t count, const float* lookAhead,
                                        int32_t order);
NuIIRFeedbackDirectFloatFn NuIIRFeedbackDirectFloatLevel1, NuIIRFeedbackDirectFloatLevel2,
    NuIIRFeedbackDirectFloatLevel3, NuIIRFeedbackDirectFloatLevel4;

// One biquad section: w[n] = (b2 x[n] + b1 x[n+1]) + b0 x[n+2].
using NuIIRFeedForwardBiquadFloatFn = void(const float* x, float* w, int64_t count, const float* splatTaps);
NuIIRFeedForwardBiquadFloatFn NuIIRFeedForwardBiquadFloatLevel1, NuIIRFeedForwardBiquadFloatLevel2,
    NuIIRFeedForwardBiquadFloatLevel3, NuIIRFeedForwardBiquadFloatLevel4;

// One biquad section: y[0], y[1] given, writes y[2..count+1].
using NuIIRFeedbackBiquadFloatFn = void(const float* w, float* y, int64_t count, const float* lookAhead);
NuIIRFeedbackBiquadFloatFn NuIIRFeedbackBiquadFloatLevel1, NuIIRFeedbackBiquadFloatLevel2,
    NuIIRFeedbackBiquadFloatLevel3, NuIIRFeedbackBiquadFloatLevel4;

// Level 4, direct form of order 2: eight outputs per step from the 15 x 8
// matrix in LookAhead. x[n+2] is the newest input of y[n]; y[-2], y[-1]
// hold the two outputs before the first. x and y must be different arrays.
void NuIIRFilterDirectOrder2FloatLevel4(const float* x, float* y, int32_t count, const NuIIRState* state);

// ---- Double-tap kernels (levels 1-4) ----

// One sample through a direct form in double; the Keep form also stores
// the unrounded output.
using NuIIRFilterSampleDirectDoubleFn = void(const float* input, float* output, NuIIRStateDouble* state);
using NuIIRFilterSampleDirectDoubleKeepFn = void(const float* input, float* output, double* keep,
                                                 NuIIRStateDouble* state);
NuIIRFilterSampleDirectDoubleFn NuIIRFilterSampleDirectDoubleLevel1, NuIIRFilterSampleDirectDoubleLevel2,
    NuIIRFilterSampleDirectDoubleLevel3, NuIIRFilterSampleDirectDoubleLevel4;
NuIIRFilterSampleDirectDoubleKeepFn NuIIRFilterSampleDirectDoubleKeepLevel1,
    NuIIRFilterSampleDirectDoubleKeepLevel2, NuIIRFilterSampleDirectDoubleKeepLevel3,
    NuIIRFilterSampleDirectDoubleKeepLevel4;

// One sample through every section of a double biquad cascade.
using NuIIRFilterSampleBiquadDoubleFn = void(const float* input, float* output, NuIIRStateDouble* state);
NuIIRFilterSampleBiquadDoubleFn NuIIRFilterSampleBiquadDoubleLevel1, NuIIRFilterSampleBiquadDoubleLevel2,
    NuIIRFilterSampleBiquadDoubleLevel3, NuIIRFilterSampleBiquadDoubleLevel4;

// destination[j] = b0 source[j+N] + ... + bN source[j], j < count; taps are
// the lane pairs b0 b0 b1 b1 ...; destination 16-byte aligned.
using NuIIRFeedForwardFloatToDoubleFn = void(const float* source, double* destination, int32_t count,
                                             const double* splatTaps, int32_t order);
using NuIIRFeedForwardDoubleToDoubleFn = void(const double* source, double* destination, int32_t count,
                                              const double* splatTaps, int32_t order);
NuIIRFeedForwardFloatToDoubleFn NuIIRFeedForwardFloatToDoubleLevel1, NuIIRFeedForwardFloatToDoubleLevel2,
    NuIIRFeedForwardFloatToDoubleLevel3, NuIIRFeedForwardFloatToDoubleLevel4;
NuIIRFeedForwardDoubleToDoubleFn NuIIRFeedForwardDoubleToDoubleLevel1, NuIIRFeedForwardDoubleToDoubleLevel2,
    NuIIRFeedForwardDoubleToDoubleLevel3, NuIIRFeedForwardDoubleToDoubleLevel4;

// y[N+j] = w[j] + A1 y[N+j-1] + ... + AN y[j], j < count; y[0..N-1] given.
// The float form writes destination[N+j] rounded and keeps in y only what
// later outputs and the delay rebuild read (at least the last N outputs).
using NuIIRFeedbackDoubleToDoubleFn = void(const double* w, double* y, int32_t count, const double* lookAhead,
                                           int32_t order);
using NuIIRFeedbackDoubleToFloatFn = void(const double* w, double* y, int32_t count, const double* lookAhead,
                                          int32_t order, float* destination);
NuIIRFeedbackDoubleToDoubleFn NuIIRFeedbackDoubleToDoubleLevel1, NuIIRFeedbackDoubleToDoubleLevel2,
    NuIIRFeedbackDoubleToDoubleLevel3, NuIIRFeedbackDoubleToDoubleLevel4;
NuIIRFeedbackDoubleToFloatFn NuIIRFeedbackDoubleToFloatLevel1, NuIIRFeedbackDoubleToFloatLevel2,
    NuIIRFeedbackDoubleToFloatLevel3, NuIIRFeedbackDoubleToFloatLevel4;
