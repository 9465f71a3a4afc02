// Level 1 (SSE3) of the IIR filters.
#include <pmmintrin.h>

#include "primitives/iir/iir_filter.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"

namespace {

// Binds the shared bodies included below to this level's primitives at compile time; the members
// are static, so no object is needed. The anonymous namespace matters: other level files define a
// different Ops under the same name, which with external linkage would break the one-definition
// rule.
struct Ops {
    static constexpr int kLevel = 1;
    static NuSPStatus Copy(const float* s, float* d, int32_t n) { return NuVectorCopyLevel1(s, d, n); }
    static NuSPStatus Zero(float* d, int32_t n) { return NuVectorZeroLevel1(d, n); }
    static void Gain(const float* s, float g, float* d, int32_t n) { NuIIRGainKernelLevel1(s, g, d, n); }
    static void SectionDF1(const float* s, float* d, int32_t n, const float* taps, float* memory)
    {
        NuIIRSectionDF1Level1(s, d, n, taps, memory);
    }
    // Returning false without touching anything tells the caller that no samples were filtered, so
    // it has to take its general path.
    static bool DirectOrder2Block(const float*, float*, int32_t, NuIIRState*) { return false; }
};

#include "primitives/iir/iir_kernels_body.h"
#include "primitives/iir/iir_filter_body.h"

} // namespace

NuSPStatus NuIIRFilterLevel1(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterBiquadFloat(source, destination, n, state);
}

NuSPStatus NuIIRFilterDoubleLevel1(const float* source, float* destination, int32_t n, NuIIRStateDouble* state)
{
    return FilterBiquadDouble(source, destination, n, state);
}

NuSPStatus NuIIRFilterOtherKindLevel1(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterOtherKind(source, destination, n, state);
}

NuSPStatus NuIIRFilterOtherKindDoubleLevel1(const float* source, float* destination, int32_t n,
                                             NuIIRStateDouble* state)
{
    return FilterOtherKindDouble(source, destination, n, state);
}

// One sample per call, with the history carried in the state's DelayLine, so calls must follow the
// order of the samples.
void NuIIRFilterSampleDirectFloatLevel1(const float* input, float* output, NuIIRState* state)
{
    SampleDirectFloat(input, output, state);
}

void NuIIRFilterSampleBiquadFloatLevel1(const float* input, float* output, NuIIRState* state)
{
    SampleBiquadFloat(input, output, state);
}

NuSPStatus NuIIRFilterGainFloatLevel1(const float* source, float gain, float* destination, int32_t n)
{
    return FilterGainFloat(source, gain, destination, n);
}

// w must be 16-byte aligned once count reaches 4, since the body stores whole vectors from w[0]. x
// must hold count + order samples: w[n] uses x[n] to x[n + order].
void NuIIRFeedForwardDirectFloatLevel1(const float* x, float* w, int64_t count, const float* splatTaps, int32_t order)
{
    FeedForwardDirectFloat(x, w, count, splatTaps, order);
}

// On entry y[0..order-1] hold the previous outputs, oldest first; new ones start at y[order]. The
// order must be at least 1.
void NuIIRFeedbackDirectFloatLevel1(const float* w, float* y, int64_t count, const float* lookAhead, int32_t order)
{
    FeedbackDirectFloat(w, y, count, lookAhead, order);
}

// Unlike the direct form, w may have any float alignment, because the body runs scalar steps until
// it reaches a 16-byte boundary.
void NuIIRFeedForwardBiquadFloatLevel1(const float* x, float* w, int64_t count, const float* splatTaps)
{
    FeedForwardBiquadFloat(x, w, count, splatTaps);
}

void NuIIRFeedbackBiquadFloatLevel1(const float* w, float* y, int64_t count, const float* lookAhead)
{
    FeedbackBiquadFloat(w, y, count, lookAhead);
}

void NuIIRFilterSampleDirectDoubleLevel1(const float* input, float* output, NuIIRStateDouble* state)
{
    SampleDirectDouble<false>(input, output, nullptr, state);
}

// keep receives the output in double, before it is rounded to float. It is written on every call,
// order 0 included, so it must point to a double.
void NuIIRFilterSampleDirectDoubleKeepLevel1(const float* input, float* output, double* keep,
                                              NuIIRStateDouble* state)
{
    SampleDirectDouble<true>(input, output, keep, state);
}

void NuIIRFilterSampleBiquadDoubleLevel1(const float* input, float* output, NuIIRStateDouble* state)
{
    SampleBiquadDouble(input, output, state);
}

void NuIIRFeedForwardFloatToDoubleLevel1(const float* source, double* destination, int32_t count,
                                          const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, false);
}

// The last argument is true when source is off a 16-byte boundary: an address ending in hex 8
// gives true, one ending in 0 gives false. The float-source variant above always passes false.
void NuIIRFeedForwardDoubleToDoubleLevel1(const double* source, double* destination, int32_t count,
                                           const double* splatTaps, int32_t order)
{
    FeedForwardDouble(source, destination, count, splatTaps, order, (reinterpret_cast<uintptr_t>(source) & 15) != 0);
}

void NuIIRFeedbackDoubleToDoubleLevel1(const double* w, double* y, int32_t count, const double* lookAhead,
                                        int32_t order)
{
    FeedbackDouble<false>(w, y, count, lookAhead, order, nullptr);
}

// The true instantiation is the one given a float destination beside y; the variant above passes
// null in its place.
void NuIIRFeedbackDoubleToFloatLevel1(const double* w, double* y, int32_t count, const double* lookAhead,
                                       int32_t order, float* destination)
{
    FeedbackDouble<true>(w, y, count, lookAhead, order, destination);
}

NuSPStatus NuIIRFilterCascadeDF1FloatLevel1(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    return FilterCascadeDF1Float(source, destination, n, state);
}
