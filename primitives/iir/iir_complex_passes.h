#pragma once
// Block IIR passes for complex samples through a direct form with complex
// float taps (interleaved re, im). Level 1 (SSE3); levels 2 and 3 are
// identical copies.
//
// Complex splat taps: per tap b0..bN the rows (b.re x4) (-b.im b.im -b.im b.im).
// Complex look-ahead table: N + 1 blocks of 16 floats; block k < N holds the
// weights of y[n-1-k] in y[n..n+3], block N those of w[n]; each pair of
// weights c, c' as rows (c.re c.im c'.re c'.im) (-c.im c.re -c'.im c'.re).
// Feed-forward: w[j] = b0 x[j+N] + ... + bN x[j], j < K; w 16-byte aligned.
// Feedback: y[0..N-1] hold the outputs before the pass, outputs at y[N+j].
// The 16-bit form writes destination[N+j] scaled by 2^-s and keeps in y
// every output for N >= 3, else only the last two outputs of the last step
// of four and the outputs after them (all when K < 4).

#include <cstdint>

using NuIIRFeedForwardComplexFloatFn = void(const float* x, float* w, int64_t count, const float* splatTaps,
                                            int32_t order);
using NuIIRFeedForwardComplexInt16Fn = void(const int16_t* x, float* w, int64_t count, const float* splatTaps,
                                            int32_t order);
using NuIIRFeedbackComplexFloatFn = void(const float* w, float* y, int64_t count, const float* lookAhead,
                                         int32_t order);
using NuIIRFeedbackComplexInt16ScaledFn = void(const float* w, float* y, int64_t count, const float* lookAhead,
                                               int32_t order, int16_t* destination, int32_t s);

#define NU_IIR_COMPLEX_PASSES(L)                                                                              \
    NuIIRFeedForwardComplexFloatFn NuIIRFeedForwardDirectFloatOnComplexFloat##L;                              \
    NuIIRFeedForwardComplexInt16Fn NuIIRFeedForwardDirectFloatOnComplexInt16##L;                              \
    NuIIRFeedbackComplexFloatFn NuIIRFeedbackDirectFloatOnComplexFloat##L;                                    \
    NuIIRFeedbackComplexInt16ScaledFn NuIIRFeedbackDirectFloatOnComplexInt16Scaled##L;
NU_IIR_COMPLEX_PASSES(Level1)
NU_IIR_COMPLEX_PASSES(Level2)
NU_IIR_COMPLEX_PASSES(Level3)
#undef NU_IIR_COMPLEX_PASSES
