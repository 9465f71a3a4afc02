// Level 3 double-tap block passes for complex samples.
#include <pmmintrin.h>

#include <cstdint>

#include "primitives/iir/iir_complex_double_passes.h"
#include "primitives/iir/iir_sample_kernels.h"

namespace {
#include "primitives/iir/iir_vector_ops_body.h"
#include "primitives/iir/iir_double_passes_body.h"
#include "primitives/iir/iir_complex_double_passes_body.h"
} // namespace

// Runs the complex-sample block passes with double taps by forwarding each exported entry to a
// template compiled privately in this file's anonymous namespace. Four feed-forward entries turn
// double, int32, int16 or float input into a double array, and four feedback entries turn such an
// array, w, into outputs, with y as the history array. The feedback entries share one template and
// differ in the sink object that receives the outputs and in the closing flag, which is true only
// for the history-only sink.
void NuIIRFeedForwardComplexDoubleToDoubleLevel3(const double* source, double* destination, int32_t count,
                                                 const double* taps, int32_t order)
{
    FeedForwardComplexDouble(source, destination, count, taps, order);
}

void NuIIRFeedForwardComplexInt32ToDoubleLevel3(const int32_t* source, double* destination, int32_t count,
                                                const double* taps, int32_t order)
{
    FeedForwardComplexConverting(source, destination, count, taps, order, 8);
}

void NuIIRFeedForwardComplexInt16ToDoubleLevel3(const int16_t* source, double* destination, int32_t count,
                                                const double* taps, int32_t order)
{
    FeedForwardComplexConverting(source, destination, count, taps, order, 8);
}

void NuIIRFeedForwardComplexFloatToDoubleLevel3(const float* source, double* destination, int32_t count,
                                                const double* taps, int32_t order)
{
    // Same template as the integer sources, with the source type deduced from the pointer, but the
    // last argument is 7 here and 8 there, so an entry can't be copied by changing the pointer
    // type alone.
    FeedForwardComplexConverting(source, destination, count, taps, order, 7);
}

void NuIIRFeedbackDoubleToComplexDoubleLevel3(const double* w, double* y, int32_t count, const double* lookAhead,
                                              int32_t order)
{
    FeedbackComplex(w, y, count, lookAhead, order, ComplexHistoryOnly{}, true);
}

void NuIIRFeedbackDoubleToComplexFloatLevel3(const double* w, double* y, int32_t count, const double* lookAhead,
                                             int32_t order, float* destination)
{
    FeedbackComplex(w, y, count, lookAhead, order, ComplexFloatOutput{destination}, false);
}

void NuIIRFeedbackDoubleToComplexInt32ScaledLevel3(const double* w, double* y, int32_t count,
                                                   const double* lookAhead, int32_t order, int32_t* destination,
                                                   int32_t s)
{
    // The factor is derived from s once per call, and the temporary sink holding the destination
    // lives until the pass returns.
    FeedbackComplex(w, y, count, lookAhead, order, ComplexInt32Output(destination, NuIIRScaleFactorDouble(s)), false);
}

void NuIIRFeedbackDoubleToComplexInt16ScaledLevel3(const double* w, double* y, int32_t count,
                                                   const double* lookAhead, int32_t order, int16_t* destination,
                                                   int32_t s)
{
    FeedbackComplex(w, y, count, lookAhead, order, ComplexInt16Output(destination, NuIIRScaleFactorDouble(s)), false);
}
