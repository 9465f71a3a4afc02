#pragma once
// Block IIR passes for 16-bit samples through float-tap states: the float
// passes' arithmetic bit for bit, with 16-bit input widened exactly or the
// float outputs scaled by 2^-s and converted (nearest even, saturated, NaN
// -32768). Level 1 (SSE3); levels 2 and 3 are identical copies.
//
// Feed-forward: w[n] = numerator sum of the output whose newest input is
// x[n+N] (N = 2 for a section), n < K; w 16-byte aligned.
// Feedback: y[0..N-1] hold the outputs before the pass; outputs go to
// destination[N..N+K-1]. The direct form stores every float output in y;
// the section stores in y only its last full step of four and the K mod 4
// outputs after it (all K when K < 4). Tables as in a float-tap state.

#include <cstdint>

using NuIIRFeedForwardBiquadFloatOnInt16Fn = void(const int16_t* x, float* w, int64_t count, const float* splatTaps);
using NuIIRFeedbackBiquadFloatOnInt16ScaledFn = void(const float* w, float* y, int64_t count, const float* lookAhead,
                                                     int16_t* destination, int32_t s);
using NuIIRFeedForwardDirectFloatOnInt16Fn = void(const int16_t* x, float* w, int64_t count, const float* splatTaps,
                                                  int32_t order);
using NuIIRFeedbackDirectFloatOnInt16ScaledFn = void(const float* w, float* y, int64_t count, const float* lookAhead,
                                                     int32_t order, int16_t* destination, int32_t s);

#define NU_IIR_INT16_PASSES(L)                                                                                \
    NuIIRFeedForwardBiquadFloatOnInt16Fn NuIIRFeedForwardBiquadFloatOnInt16##L;                               \
    NuIIRFeedbackBiquadFloatOnInt16ScaledFn NuIIRFeedbackBiquadFloatOnInt16Scaled##L;                         \
    NuIIRFeedForwardDirectFloatOnInt16Fn NuIIRFeedForwardDirectFloatOnInt16##L;                               \
    NuIIRFeedbackDirectFloatOnInt16ScaledFn NuIIRFeedbackDirectFloatOnInt16Scaled##L;
NU_IIR_INT16_PASSES(Level1)
NU_IIR_INT16_PASSES(Level2)
NU_IIR_INT16_PASSES(Level3)
#undef NU_IIR_INT16_PASSES
