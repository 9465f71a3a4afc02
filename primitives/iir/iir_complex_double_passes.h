#pragma once
// Double-tap IIR block passes for complex samples with complex double taps:
// feed-forward passes from complex double, float, 32- and 16-bit integer
// samples and feedback passes to the same four types. Level 1 (SSE3);
// levels 2 and 3 are identical copies; levels 0 and 4 have none. No filter
// entry calls them; the caller owns the tables and the block scheme.
//
// Complex values are interleaved (re, im). A complex tap entry is four
// doubles (t.re, t.im, t.im, t.re), 16-byte aligned; a product is
// (x.re t.re - x.im t.im, x.re t.im + x.im t.re), each part rounded.
// Splat taps: the entries b0..bN. Look-ahead table: N rows of four entries
// (16 doubles per row); row k holds A(k+1) (the weight of y[n-1-k] in y[n])
// and A1 A(k+1) + A(k+2) (its weight in y[n+1]); entries 2 and 3 unread.
//
// Feed-forward: destination[j] = b0 source[j+N] + ... + bN source[j],
// j < count. The converting forms need the destination 16-byte aligned and,
// with N >= 2 and count >= 2, first convert all count + N samples into it
// (it must hold them) and sum there. The complex double form takes any
// alignment and splits the taps into passes of 8 (destination 16-byte
// aligned) or 4, whose joins can differ in the last bits. Source and
// destination must not overlap.
// Feedback (N >= 1): y[0..N-1] hold the outputs before the pass; y[N+j] =
// w[j] + A1 y[N+j-1] + ... + AN y[j]. The complex double form writes every
// output to y, at any alignment. The others write the converted output to
// destination[N+j] (float rounded; integers as y 2^-s clamped in double,
// a NaN giving the upper limit, rounded to nearest even;
// -1023 <= s <= 1022), need y 16-byte aligned and keep in y every output
// for N >= 3, else the last pair of the last step and an odd last output.
// Nothing is checked.

#include <cstdint>

using NuIIRFeedForwardComplexDoubleToDoubleFn = void(const double* source, double* destination, int32_t count,
                                                     const double* taps, int32_t order);
using NuIIRFeedForwardComplexInt32ToDoubleFn = void(const int32_t* source, double* destination, int32_t count,
                                                    const double* taps, int32_t order);
using NuIIRFeedForwardComplexInt16ToDoubleFn = void(const int16_t* source, double* destination, int32_t count,
                                                    const double* taps, int32_t order);
using NuIIRFeedForwardComplexFloatToDoubleFn = void(const float* source, double* destination, int32_t count,
                                                    const double* taps, int32_t order);
using NuIIRFeedbackDoubleToComplexDoubleFn = void(const double* w, double* y, int32_t count, const double* lookAhead,
                                                  int32_t order);
using NuIIRFeedbackDoubleToComplexFloatFn = void(const double* w, double* y, int32_t count, const double* lookAhead,
                                                 int32_t order, float* destination);
using NuIIRFeedbackDoubleToComplexInt32ScaledFn = void(const double* w, double* y, int32_t count,
                                                       const double* lookAhead, int32_t order, int32_t* destination,
                                                       int32_t s);
using NuIIRFeedbackDoubleToComplexInt16ScaledFn = void(const double* w, double* y, int32_t count,
                                                       const double* lookAhead, int32_t order, int16_t* destination,
                                                       int32_t s);

#define NU_IIR_COMPLEX_DOUBLE_PASSES(L)                                                                       \
    NuIIRFeedForwardComplexDoubleToDoubleFn NuIIRFeedForwardComplexDoubleToDouble##L;                         \
    NuIIRFeedForwardComplexInt32ToDoubleFn NuIIRFeedForwardComplexInt32ToDouble##L;                           \
    NuIIRFeedForwardComplexInt16ToDoubleFn NuIIRFeedForwardComplexInt16ToDouble##L;                           \
    NuIIRFeedForwardComplexFloatToDoubleFn NuIIRFeedForwardComplexFloatToDouble##L;                           \
    NuIIRFeedbackDoubleToComplexDoubleFn NuIIRFeedbackDoubleToComplexDouble##L;                               \
    NuIIRFeedbackDoubleToComplexFloatFn NuIIRFeedbackDoubleToComplexFloat##L;                                 \
    NuIIRFeedbackDoubleToComplexInt32ScaledFn NuIIRFeedbackDoubleToComplexInt32Scaled##L;                     \
    NuIIRFeedbackDoubleToComplexInt16ScaledFn NuIIRFeedbackDoubleToComplexInt16Scaled##L;
NU_IIR_COMPLEX_DOUBLE_PASSES(Level1)
NU_IIR_COMPLEX_DOUBLE_PASSES(Level2)
NU_IIR_COMPLEX_DOUBLE_PASSES(Level3)
#undef NU_IIR_COMPLEX_DOUBLE_PASSES
