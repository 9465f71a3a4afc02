// Level 1 (SSE3) of the IIR states: the block tables of the vector filters.
#include "primitives/dispatch/aligned_block.h"
#include "primitives/iir/iir_state.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"


namespace {

// Same set of names as the level 0 Ops, plus BuildOrder2, which the float direct loader below
// passes on as its table builder.
struct Ops {
    static constexpr int kLevel = 1;
    static NuSPStatus Copy(const float* s, float* d, int32_t n) { return NuVectorCopyLevel1(s, d, n); }
    static NuSPStatus Copy(const double* s, double* d, int32_t n) { return NuVectorCopyDoubleLevel1(s, d, n); }
    static NuSPStatus Zero(float* d, int32_t n) { return NuVectorZeroLevel1(d, n); }
    static NuSPStatus Zero(double* d, int32_t n) { return NuVectorZeroDoubleLevel1(d, n); }
    // The same allocator pair as levels 0 and 3; level 4 has a pair of its own.
    static void* Malloc(int32_t bytes) { return NuSPMalloc(bytes); }
    static void Free(void* block) { NuSPFree(block); }
    static NuSPStatus SizeFloat(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateSizeLevel1(n, b, t); }
    static NuSPStatus SizeDouble(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateDoubleSizeLevel1(n, b, t); }
    static NuSPStatus LoadBiquad(const float* t, NuIIRState* s) { return NuIIRSetTapsBiquadFloatLevel1(t, s); }
    static NuSPStatus LoadBiquad(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsBiquadDoubleLevel1(t, s); }
    static NuSPStatus LoadDirect(const float* t, NuIIRState* s) { return NuIIRSetTapsDirectFloatLevel1(t, s); }
    static NuSPStatus LoadDirect(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsDirectDoubleLevel1(t, s); }
    static NuSPStatus LoadCascadeDF1(const float* t, NuIIRState* s) { return NuIIRSetTapsCascadeDF1FloatLevel1(t, s); }
    // Builds no matrix at this level: the output is left untouched and the result is 0.
    static int32_t BuildOrder2(int32_t, const float*, float*) { return 0; }
};

#include "primitives/iir/iir_state_body.h"

} // namespace

NuSPStatus NuIIRStateSizeLevel1(int32_t sections, int32_t* bytes, uint32_t tag)
{
    // The true has to stay in step with the first true given to LoadBiquadTaps below. If only one
    // of them changed, the loader could write a layout for which the block was not sized.
    const int32_t size = BiquadFloatBytes(true, sections, tag);
    // On failure *bytes is not written, so the caller's earlier value survives.
    if (size < 0)
        return NuSPStsMemAllocErr;
    *bytes = size;
    return NuSPStsOk;
}

NuSPStatus NuIIRStateDoubleSizeLevel1(int32_t sections, int32_t* bytes, uint32_t tag)
{
    const int32_t size = BiquadDoubleBytes(true, sections, tag);
    if (size < 0)
        return NuSPStsMemAllocErr;
    *bytes = size;
    return NuSPStsOk;
}

NuSPStatus NuIIRSetTapsBiquadFloatLevel1(const float* taps, NuIIRState* state)
{
    // Only the first flag is set; the float loader of level 4 sets the second one as well.
    return LoadBiquadTaps<float, true, false>(taps, state);
}

NuSPStatus NuIIRSetTapsBiquadDoubleLevel1(const double* taps, NuIIRStateDouble* state)
{
    return LoadBiquadTaps<double, true, false>(taps, state);
}

NuSPStatus NuIIRSetTapsDirectFloatLevel1(const float* taps, NuIIRState* state)
{
    // Passes the builder that does nothing, so the float direct state gets no order-2 matrix from
    // it.
    return LoadDirectTaps<float, true>(taps, state, Ops::BuildOrder2);
}

NuSPStatus NuIIRSetTapsDirectDoubleLevel1(const double* taps, NuIIRStateDouble* state)
{
    // Ops::BuildOrder2 accepts float pointers only, so the double loader gets a lambda with double
    // parameters that likewise writes nothing and returns 0.
    return LoadDirectTaps<double, true>(taps, state, [](int32_t, const double*, double*) { return 0; });
}

NuSPStatus NuIIRSetTapsCascadeDF1FloatLevel1(const float* taps, NuIIRState* state)
{
    // Takes no layout flags, unlike the biquad and direct loaders.
    return LoadCascadeDF1Taps(taps, state);
}

// Gives the shared definitions their names, for example NuIIRInitStateLevel1.
#define NU_IIR_LEVEL_SUFFIX Level1
#include "primitives/iir/iir_state_level_defs.h"
