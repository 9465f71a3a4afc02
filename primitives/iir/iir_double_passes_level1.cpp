// Level 1 double-tap block passes for other real sample types.
#include <pmmintrin.h>

#include <cstdint>

#include "primitives/iir/iir_double_passes.h"
#include "primitives/iir/iir_sample_kernels.h"

namespace {
#include "primitives/iir/iir_vector_ops_body.h"
#include "primitives/iir/iir_double_passes_body.h"

// A double array can start 8 bytes past a 16-byte boundary. An address ending in 0x18 gives 8 and
// so true, one ending in 0x20 gives 0 and so false.
inline bool OffGrid(const double* p) { return (reinterpret_cast<uintptr_t>(p) & 15) != 0; }
} // namespace

// Output j combines source[j] to source[j + order], so the source must hold count + order samples.
// With count 100 and order 2, that is source[0] to source[101].
void NuIIRFeedForwardInt16ToDoubleLevel1(const int16_t* source, double* destination, int32_t count,
                                         const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, false);
}

void NuIIRFeedForwardInt32ToDoubleLevel1(const int32_t* source, double* destination, int32_t count,
                                         const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, false);
}

// The first order values of y must hold the preceding outputs on entry, because the recursion
// starts from them. The factor for s is worked out once per call and travels with destination
// inside the output object, so the recursion itself takes no scale argument.
void NuIIRFeedbackDoubleToInt16ScaledLevel1(const double* w, double* y, int32_t count, const double* lookAhead,
                                            int32_t order, int16_t* destination, int32_t s)
{
    FeedbackDoubleTo(w, y, count, lookAhead, order, Int16Output(destination, NuIIRScaleFactorDouble(s)));
}

void NuIIRFeedbackDoubleToInt32ScaledLevel1(const double* w, double* y, int32_t count, const double* lookAhead,
                                            int32_t order, int32_t* destination, int32_t s)
{
    FeedbackDoubleTo(w, y, count, lookAhead, order, Int32Output(destination, NuIIRScaleFactorDouble(s)));
}

void NuIIRFeedForwardBiquadDoubleToDoubleLevel1(const double* source, double* destination, int32_t count,
                                                const double* splatTaps)
{
    // The order is fixed at 2, so count + 2 source values are read. This is the one feed-forward
    // wrapper here that tests its source address; those with float or integer sources pass false.
    FeedForwardDouble(source, destination, count, splatTaps, 2, OffGrid(source));
}

void NuIIRFeedForwardBiquadFloatToDoubleLevel1(const float* source, double* destination, int32_t count,
                                               const double* splatTaps)
{
    FeedForwardDouble(source, destination, count, splatTaps, 2, false);
}

void NuIIRFeedForwardBiquadInt16ToDoubleLevel1(const int16_t* source, double* destination, int32_t count,
                                               const double* splatTaps)
{
    FeedForwardDouble(source, destination, count, splatTaps, 2, false);
}

void NuIIRFeedForwardBiquadInt32ToDoubleLevel1(const int32_t* source, double* destination, int32_t count,
                                               const double* splatTaps)
{
    FeedForwardDouble(source, destination, count, splatTaps, 2, false);
}

// No destination is passed, so y is the sole result as well as the history. The caller sets y[0]
// and y[1] first, and new outputs start at y[2].
void NuIIRFeedbackBiquadDoubleToDoubleLevel1(const double* w, double* y, int32_t count, const double* lookAhead)
{
    FeedbackBiquadDoubleTo(w, y, count, lookAhead, HistoryOnly{});
}

void NuIIRFeedbackBiquadDoubleToFloatLevel1(const double* w, double* y, int32_t count, const double* lookAhead,
                                            float* destination)
{
    // Float output carries just the destination, with no scale factor, unlike the two integer
    // forms below.
    FeedbackBiquadDoubleTo(w, y, count, lookAhead, FloatOutput{destination});
}

void NuIIRFeedbackBiquadDoubleToInt16ScaledLevel1(const double* w, double* y, int32_t count,
                                                  const double* lookAhead, int16_t* destination, int32_t s)
{
    FeedbackBiquadDoubleTo(w, y, count, lookAhead, Int16Output(destination, NuIIRScaleFactorDouble(s)));
}

void NuIIRFeedbackBiquadDoubleToInt32ScaledLevel1(const double* w, double* y, int32_t count,
                                                  const double* lookAhead, int32_t* destination, int32_t s)
{
    // Differs from the 16-bit form only in the output object; the recursion and its double history
    // in y are the same.
    FeedbackBiquadDoubleTo(w, y, count, lookAhead, Int32Output(destination, NuIIRScaleFactorDouble(s)));
}
