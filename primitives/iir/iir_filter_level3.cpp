// Level 3 (SSE4.1) of the IIR filters.
#include <pmmintrin.h>

#include "primitives/iir/iir_filter.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"

namespace {

// Level 3 has its own kLevel but borrows its primitives from lower levels: copy, gain and the DF1
// section from level 2, zeroing from level 1. Changing one of those functions therefore changes
// this level too. The struct has to stay in the anonymous namespace, since each level file defines
// its own Ops.
struct Ops {
    static constexpr int kLevel = 3;
    static NuSPStatus Copy(const float* s, float* d, int32_t n) { return NuVectorCopyLevel2(s, d, n); }
    static NuSPStatus Zero(float* d, int32_t n) { return NuVectorZeroLevel1(d, n); }
    static void Gain(const float* s, float g, float* d, int32_t n) { NuIIRGainKernelLevel2(s, g, d, n); }
    static void SectionDF1(const float* s, float* d, int32_t n, const float* taps, float* memory)
    {
        NuIIRSectionDF1Level2(s, d, n, taps, memory);
    }
    // No block path for order 2 at this level: the answer is false for every state, and neither
    // the buffers nor the delay line are touched.
    static bool DirectOrder2Block(const float*, float*, int32_t, NuIIRState*) { return false; }
};

#include "primitives/iir/iir_kernels_body.h"
#include "primitives/iir/iir_filter_body.h"

} // namespace

NuSPStatus NuIIRFilterLevel3(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterBiquadFloat(source, destination, n, state);
}

NuSPStatus NuIIRFilterDoubleLevel3(const float* source, float* destination, int32_t n, NuIIRStateDouble* state)
{
    return FilterBiquadDouble(source, destination, n, state);
}

NuSPStatus NuIIRFilterOtherKindLevel3(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterOtherKind(source, destination, n, state);
}

NuSPStatus NuIIRFilterOtherKindDoubleLevel3(const float* source, float* destination, int32_t n,
                                             NuIIRStateDouble* state)
{
    return FilterOtherKindDouble(source, destination, n, state);
}

void NuIIRFilterSampleDirectFloatLevel3(const float* input, float* output, NuIIRState* state)
{
    SampleDirectFloat(input, output, state);
}

// Runs the sample through SectionCount sections, each feeding its output to the next, and updates
// two delay values per section.
void NuIIRFilterSampleBiquadFloatLevel3(const float* input, float* output, NuIIRState* state)
{
    SampleBiquadFloat(input, output, state);
}

NuSPStatus NuIIRFilterGainFloatLevel3(const float* source, float gain, float* destination, int32_t n)
{
    return FilterGainFloat(source, gain, destination, n);
}

// The caller supplies the order because no state is passed; it must match the layout of splatTaps,
// which holds four copies of each of the order + 1 numerator taps.
void NuIIRFeedForwardDirectFloatLevel3(const float* x, float* w, int64_t count, const float* splatTaps, int32_t order)
{
    FeedForwardDirectFloat(x, w, count, splatTaps, order);
}

// Consumes the w made by the feed-forward pass, so that pass has to run first. y needs room for
// order + count floats: order 3 and count 8 write y[3] to y[10].
void NuIIRFeedbackDirectFloatLevel3(const float* w, float* y, int64_t count, const float* lookAhead, int32_t order)
{
    FeedbackDirectFloat(w, y, count, lookAhead, order);
}

void NuIIRFeedForwardBiquadFloatLevel3(const float* x, float* w, int64_t count, const float* splatTaps)
{
    FeedForwardBiquadFloat(x, w, count, splatTaps);
}

// The order-2 form: y[0] and y[1] are the two outputs before the pass, and w[0] produces y[2].
void NuIIRFeedbackBiquadFloatLevel3(const float* w, float* y, int64_t count, const float* lookAhead)
{
    FeedbackBiquadFloat(w, y, count, lookAhead);
}

// Null is fine for keep here, because the false instantiation never writes through it.
void NuIIRFilterSampleDirectDoubleLevel3(const float* input, float* output, NuIIRStateDouble* state)
{
    SampleDirectDouble<false>(input, output, nullptr, state);
}

// The double written to keep is the same value that drives the delay line; the float in output is
// only its rounded copy.
void NuIIRFilterSampleDirectDoubleKeepLevel3(const float* input, float* output, double* keep,
                                              NuIIRStateDouble* state)
{
    SampleDirectDouble<true>(input, output, keep, state);
}

void NuIIRFilterSampleBiquadDoubleLevel3(const float* input, float* output, NuIIRStateDouble* state)
{
    SampleBiquadDouble(input, output, state);
}

void NuIIRFeedForwardFloatToDoubleLevel3(const float* source, double* destination, int32_t count,
                                          const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, false);
}

// The alignment flag is worked out anew on each call from the address of source, so a caller may
// pass a pointer into the middle of a buffer.
void NuIIRFeedForwardDoubleToDoubleLevel3(const double* source, double* destination, int32_t count,
                                           const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, (reinterpret_cast<uintptr_t>(source) & 15) != 0);
}

void NuIIRFeedbackDoubleToDoubleLevel3(const double* w, double* y, int32_t count, const double* lookAhead,
                                        int32_t order)
{
    FeedbackDouble<false>(w, y, count, lookAhead, order, nullptr);
}

// destination is an extra float buffer; y is still passed as the double buffer of the recursion.
void NuIIRFeedbackDoubleToFloatLevel3(const double* w, double* y, int32_t count, const double* lookAhead,
                                       int32_t order, float* destination)
{
    FeedbackDouble<true>(w, y, count, lookAhead, order, destination);
}
