#pragma once
// Double-tap IIR block passes for other real sample types: general-order
// passes for 16- and 32-bit integer samples and single-section (order 2)
// passes for double, float, 16- and 32-bit integer samples. Level 1 (SSE3);
// levels 2 and 3 are identical copies; levels 0 and 4 have none. No filter
// entry calls them; they serve callers that drive double-tap states with
// other sample types.
//
// The arithmetic and groupings are those of the float-sample passes of
// NuIIRFilterDouble (iir_filter.h), with exact integer-to-double
// conversion. Tables are a double-tap state's SplatTaps and LookAhead (a
// section's first twelve LookAhead values for the order-2 passes).
// Feed-forward: destination[j] = b0 source[j+N] + ... + bN source[j],
// j < count; destination 16-byte aligned.
// Feedback: y[0..N-1] hold the outputs before the pass; y[N+j] = w[j] +
// A1 y[N+j-1] + ... + AN y[j]. The forms with a destination write the
// output at destination[N+j] (float rounded to nearest; integers as
// y 2^-s clamped in double, a NaN giving the upper limit, then rounded to
// nearest even; -1023 <= s <= 1022) and keep in y at least the last N
// outputs, unscaled. The order-2 passes sum their outputs after the last
// group of four as (w + A2 y[n-2]) + A1 y[n-1]; those with a destination
// need y 16-byte aligned. Nothing is checked.

#include <cstdint>

using NuIIRFeedForwardInt16ToDoubleFn = void(const int16_t* source, double* destination, int32_t count,
                                             const double* splatTaps, int32_t order);
using NuIIRFeedForwardInt32ToDoubleFn = void(const int32_t* source, double* destination, int32_t count,
                                             const double* splatTaps, int32_t order);
using NuIIRFeedbackDoubleToInt16ScaledFn = void(const double* w, double* y, int32_t count, const double* lookAhead,
                                                int32_t order, int16_t* destination, int32_t s);
using NuIIRFeedbackDoubleToInt32ScaledFn = void(const double* w, double* y, int32_t count, const double* lookAhead,
                                                int32_t order, int32_t* destination, int32_t s);

using NuIIRFeedForwardBiquadDoubleToDoubleFn = void(const double* source, double* destination, int32_t count,
                                                    const double* splatTaps);
using NuIIRFeedForwardBiquadFloatToDoubleFn = void(const float* source, double* destination, int32_t count,
                                                   const double* splatTaps);
using NuIIRFeedForwardBiquadInt16ToDoubleFn = void(const int16_t* source, double* destination, int32_t count,
                                                   const double* splatTaps);
using NuIIRFeedForwardBiquadInt32ToDoubleFn = void(const int32_t* source, double* destination, int32_t count,
                                                   const double* splatTaps);
using NuIIRFeedbackBiquadDoubleToDoubleFn = void(const double* w, double* y, int32_t count, const double* lookAhead);
using NuIIRFeedbackBiquadDoubleToFloatFn = void(const double* w, double* y, int32_t count, const double* lookAhead,
                                                float* destination);
using NuIIRFeedbackBiquadDoubleToInt16ScaledFn = void(const double* w, double* y, int32_t count,
                                                      const double* lookAhead, int16_t* destination, int32_t s);
using NuIIRFeedbackBiquadDoubleToInt32ScaledFn = void(const double* w, double* y, int32_t count,
                                                      const double* lookAhead, int32_t* destination, int32_t s);

#define NU_IIR_DOUBLE_PASSES(L)                                                                               \
    NuIIRFeedForwardInt16ToDoubleFn NuIIRFeedForwardInt16ToDouble##L;                                         \
    NuIIRFeedForwardInt32ToDoubleFn NuIIRFeedForwardInt32ToDouble##L;                                         \
    NuIIRFeedbackDoubleToInt16ScaledFn NuIIRFeedbackDoubleToInt16Scaled##L;                                   \
    NuIIRFeedbackDoubleToInt32ScaledFn NuIIRFeedbackDoubleToInt32Scaled##L;                                   \
    NuIIRFeedForwardBiquadDoubleToDoubleFn NuIIRFeedForwardBiquadDoubleToDouble##L;                           \
    NuIIRFeedForwardBiquadFloatToDoubleFn NuIIRFeedForwardBiquadFloatToDouble##L;                             \
    NuIIRFeedForwardBiquadInt16ToDoubleFn NuIIRFeedForwardBiquadInt16ToDouble##L;                             \
    NuIIRFeedForwardBiquadInt32ToDoubleFn NuIIRFeedForwardBiquadInt32ToDouble##L;                             \
    NuIIRFeedbackBiquadDoubleToDoubleFn NuIIRFeedbackBiquadDoubleToDouble##L;                                 \
    NuIIRFeedbackBiquadDoubleToFloatFn NuIIRFeedbackBiquadDoubleToFloat##L;                                   \
    NuIIRFeedbackBiquadDoubleToInt16ScaledFn NuIIRFeedbackBiquadDoubleToInt16Scaled##L;                       \
    NuIIRFeedbackBiquadDoubleToInt32ScaledFn NuIIRFeedbackBiquadDoubleToInt32Scaled##L;
NU_IIR_DOUBLE_PASSES(Level1)
NU_IIR_DOUBLE_PASSES(Level2)
NU_IIR_DOUBLE_PASSES(Level3)
#undef NU_IIR_DOUBLE_PASSES
