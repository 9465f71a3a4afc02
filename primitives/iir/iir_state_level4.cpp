// Level 4 (AVX) of the IIR states: the block tables of the vector filters.
#include "primitives/dispatch/aligned_block.h"
#include "primitives/iir/iir_state.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"

namespace {

// Copies, sizes and tap loaders are those of level 4, while zeroing stays with the level 1
// routines.
struct Ops {
    static constexpr int kLevel = 4;
    static NuSPStatus Copy(const float* s, float* d, int32_t n) { return NuVectorCopyLevel4(s, d, n); }
    static NuSPStatus Copy(const double* s, double* d, int32_t n) { return NuVectorCopyDoubleLevel4(s, d, n); }
    static NuSPStatus Zero(float* d, int32_t n) { return NuVectorZeroLevel1(d, n); }
    static NuSPStatus Zero(double* d, int32_t n) { return NuVectorZeroDoubleLevel1(d, n); }
    // This allocator differs by name from the one of the lower levels, so its blocks have to be
    // released with NuSPFreeLevel4 and not with NuSPFree.
    static void* Malloc(int32_t bytes) { return NuSPMallocLevel4(bytes); }
    static void Free(void* block) { NuSPFreeLevel4(block); }
    static NuSPStatus SizeFloat(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateSizeLevel4(n, b, t); }
    static NuSPStatus SizeDouble(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateDoubleSizeLevel4(n, b, t); }
    static NuSPStatus LoadBiquad(const float* t, NuIIRState* s) { return NuIIRSetTapsBiquadFloatLevel4(t, s); }
    static NuSPStatus LoadBiquad(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsBiquadDoubleLevel4(t, s); }
    static NuSPStatus LoadDirect(const float* t, NuIIRState* s) { return NuIIRSetTapsDirectFloatLevel4(t, s); }
    static NuSPStatus LoadDirect(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsDirectDoubleLevel4(t, s); }
    static NuSPStatus LoadCascadeDF1(const float* t, NuIIRState* s) { return NuIIRSetTapsCascadeDF1FloatLevel4(t, s); }
    // Here the order-2 builder does real work: it forwards the count, taps and output to
    // NuIIRBuildOrder2BlockMatrix and hands its result back to the direct loader. Levels 1 and 3
    // return 0 without writing.
    static int32_t BuildOrder2(int32_t n, const float* t, float* m) { return NuIIRBuildOrder2BlockMatrix(n, t, m); }
};

#include "primitives/iir/iir_state_body.h"

} // namespace

NuSPStatus NuIIRStateSizeLevel4(int32_t sections, int32_t* bytes, uint32_t tag)
{
    // The flag is true as in level 1, and matches the first flag of the two biquad loaders below.
    const int32_t size = BiquadFloatBytes(true, sections, tag);
    // A negative size becomes an allocation error before *bytes is touched.
    if (size < 0)
        return NuSPStsMemAllocErr;
    *bytes = size;
    return NuSPStsOk;
}

NuSPStatus NuIIRStateDoubleSizeLevel4(int32_t sections, int32_t* bytes, uint32_t tag)
{
    const int32_t size = BiquadDoubleBytes(true, sections, tag);
    if (size < 0)
        return NuSPStsMemAllocErr;
    *bytes = size;
    return NuSPStsOk;
}

NuSPStatus NuIIRSetTapsBiquadFloatLevel4(const float* taps, NuIIRState* state)
{
    // The one biquad loader among the levels that sets both flags. The size function above has a
    // single flag, so its result has to leave room for this variant too.
    return LoadBiquadTaps<float, true, true>(taps, state);
}

NuSPStatus NuIIRSetTapsBiquadDoubleLevel4(const double* taps, NuIIRStateDouble* state)
{
    // The second flag stays false for double, so this instantiation takes the same arguments as
    // the one in level 1.
    return LoadBiquadTaps<double, true, false>(taps, state);
}

NuSPStatus NuIIRSetTapsDirectFloatLevel4(const float* taps, NuIIRState* state)
{
    // Passes the builder that fills the order-2 matrix for float taps.
    return LoadDirectTaps<float, true>(taps, state, Ops::BuildOrder2);
}

NuSPStatus NuIIRSetTapsDirectDoubleLevel4(const double* taps, NuIIRStateDouble* state)
{
    // There is no double counterpart of the matrix builder in Ops, so this lambda writes nothing
    // and reports 0.
    return LoadDirectTaps<double, true>(taps, state, [](int32_t, const double*, double*) { return 0; });
}

NuSPStatus NuIIRSetTapsCascadeDF1FloatLevel4(const float* taps, NuIIRState* state)
{
    return LoadCascadeDF1Taps(taps, state);
}

NuSPStatus NuIIRFreeStateLevel4(NuIIRState* state)
{
    // A biquad float state carries one tag only, which therefore fills all three places.
    return FreeState(state, NuSPContextIIR, NuSPContextIIR, NuSPContextIIR);
}

NuSPStatus NuIIRFreeStateDoubleLevel4(NuIIRStateDouble* state)
{
    return FreeState(state, NuSPContextIIRDouble, NuSPContextIIRDouble, NuSPContextIIRDouble);
}

NuSPStatus NuIIRFreeStateTag13Level4(NuIIRStateDouble* state)
{
    // Accepts the 13 and 14 tags; the ordinary double tag belongs to the function above.
    return FreeState(state, NuSPContextIIR13, NuSPContextIIR14, NuSPContextIIR14);
}

NuSPStatus NuIIRFreeStateOtherKindLevel4(void* state)
{
    // The cast changes only the pointer type. The third tag marks a double record, so its tag must
    // be readable through NuIIRState.
    return FreeState(static_cast<NuIIRState*>(state), NuSPContextIIRDirect, NuSPContextIIRCascadeDF1,
                     NuSPContextIIRDirectDouble);
}

// Has to precede the include, and Ops must already be defined, because the shared functions call
// it directly.
#define NU_IIR_LEVEL_SUFFIX Level4
#include "primitives/iir/iir_state_level_defs.h"
