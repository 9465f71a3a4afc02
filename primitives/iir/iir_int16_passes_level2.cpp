// Level 2 block IIR passes for 16-bit samples.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "primitives/iir/iir_filter.h"
#include "primitives/iir/iir_int16_passes.h"
#include "primitives/iir/iir_sample_kernels.h"

namespace {
#include "primitives/iir/iir_int16_passes_body.h"
} // namespace

void NuIIRFeedForwardBiquadFloatOnInt16Level2(const int16_t* x, float* w, int64_t count, const float* splatTaps)
{
    FeedForwardBiquad16(x, w, count, splatTaps);
}

// y does not end up with every output, only those from the last full step of four onward;
// destination gets them all, from index 2.
void NuIIRFeedbackBiquadFloatOnInt16ScaledLevel2(const float* w, float* y, int64_t count, const float* lookAhead,
                                                 int16_t* destination, int32_t s)
{
    FeedbackBiquad16(w, y, count, lookAhead, destination, s);
}

void NuIIRFeedForwardDirectFloatOnInt16Level2(const int16_t* x, float* w, int64_t count, const float* splatTaps,
                                              int32_t order)
{
    FeedForwardDirect16(x, w, count, splatTaps, order);
}

// The float pass gives the outputs; each is then scaled and converted.
void NuIIRFeedbackDirectFloatOnInt16ScaledLevel2(const float* w, float* y, int64_t count, const float* lookAhead,
                                                 int32_t order, int16_t* destination, int32_t s)
{
    // Returns before y or destination is touched.
    if (count <= 0)
        return;
    // Must run first: it fills y[order] to y[order + count - 1], which the loop below converts.
    NuIIRFeedbackDirectFloatLevel2(w, y, count, lookAhead, order);
    const float f = NuIIRScaleFactorFloat(s);
    // destination shares y's indexing, so its first order entries stay as they were. Order 3 with
    // count 5 writes destination[3] to destination[7].
    for (int64_t n = order; n < order + count; ++n)
        destination[n] = NuIIRFloatToInt16Scaled(y[n], f);
}
