// Level 3 block IIR passes for complex samples.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "primitives/iir/iir_complex_passes.h"
#include "primitives/iir/iir_sample_kernels.h"

namespace {
#include "primitives/iir/iir_complex_passes_body.h"
} // namespace

// Exposes the complex float-tap passes for float and 16-bit samples as thin entries over templates
// and functions private to this file. A caller runs a feed-forward entry to fill w, then a
// feedback entry that reads w and continues from the outputs at the start of y.
void NuIIRFeedForwardDirectFloatOnComplexFloatLevel3(const float* x, float* w, int64_t count, const float* splatTaps,
                                                     int32_t order)
{
    FeedForwardComplex(x, w, count, splatTaps, order);
}

void NuIIRFeedForwardDirectFloatOnComplexInt16Level3(const int16_t* x, float* w, int64_t count,
                                                     const float* splatTaps, int32_t order)
{
    FeedForwardComplex(x, w, count, splatTaps, order);
}

void NuIIRFeedbackDirectFloatOnComplexFloatLevel3(const float* w, float* y, int64_t count, const float* lookAhead,
                                                  int32_t order)
{
    // The null destination makes the pass store every output in y, and the factor 1.0f is then
    // never read.
    FeedbackComplex(w, y, count, lookAhead, order, nullptr, 1.0f);
}

void NuIIRFeedbackDirectFloatOnComplexInt16ScaledLevel3(const float* w, float* y, int64_t count,
                                                        const float* lookAhead, int32_t order, int16_t* destination,
                                                        int32_t s)
{
    FeedbackComplex(w, y, count, lookAhead, order, destination, NuIIRScaleFactorFloat(s));
}
