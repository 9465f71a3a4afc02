// Level 0 of the IIR states: record, taps and delay line only.
#include "primitives/dispatch/aligned_block.h"
#include "primitives/iir/iir_state.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"

// Both size functions are declared ahead of Ops because its inline members name them, while their
// bodies need the helpers that are included after Ops.
NuSPStatus NuIIRStateSizeLevel0(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateDoubleSizeLevel0(int32_t sections, int32_t* bytes, uint32_t tag);

namespace {

// Writes nothing and returns 0, and is handed to both direct loaders of this level. Its parameters
// are float pointers, to which double pointers do not convert, so LoadDirectTaps<double, false>
// must not contain a call to it with double tables.
int32_t NoOrder2Table(int32_t, const float*, float*) { return 0; }

// Binds the shared templates to the level 0 routines. The overloads differ only in float or double
// pointers, so a template can call one name for both types. The anonymous namespace lets each
// level have its own Ops without a clash at link time.
struct Ops {
    static constexpr int kLevel = 0;
    static NuSPStatus Copy(const float* s, float* d, int32_t n) { return NuVectorCopyLevel0(s, d, n); }
    static NuSPStatus Copy(const double* s, double* d, int32_t n) { return NuVectorCopyDoubleLevel0(s, d, n); }
    static NuSPStatus Zero(float* d, int32_t n) { return NuVectorZeroLevel0(d, n); }
    static NuSPStatus Zero(double* d, int32_t n) { return NuVectorZeroDoubleLevel0(d, n); }
    // Malloc and Free form a pair: a block has to go back through the free that matches its
    // allocator, so change both together.
    static void* Malloc(int32_t bytes) { return NuSPMalloc(bytes); }
    static void Free(void* block) { NuSPFree(block); }
    static NuSPStatus SizeFloat(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateSizeLevel0(n, b, t); }
    static NuSPStatus SizeDouble(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateDoubleSizeLevel0(n, b, t); }
    static NuSPStatus LoadBiquad(const float* t, NuIIRState* s) { return NuIIRSetTapsBiquadFloatLevel0(t, s); }
    static NuSPStatus LoadBiquad(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsBiquadDoubleLevel0(t, s); }
    static NuSPStatus LoadDirect(const float* t, NuIIRState* s) { return NuIIRSetTapsDirectFloatLevel0(t, s); }
    static NuSPStatus LoadDirect(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsDirectDoubleLevel0(t, s); }
    static NuSPStatus LoadCascadeDF1(const float* t, NuIIRState* s) { return NuIIRSetTapsCascadeDF1FloatLevel0(t, s); }
};

#include "primitives/iir/iir_state_body.h"

} // namespace

NuSPStatus NuIIRStateSizeLevel0(int32_t sections, int32_t* bytes, uint32_t tag)
{
    // The false here and the first false given to LoadBiquadTaps below belong together: the size
    // has to match what the loader writes.
    const int32_t size = BiquadFloatBytes(false, sections, tag);
    // A negative size signals failure. In that case *bytes keeps its old value, so callers must
    // test the status before they use it.
    if (size < 0)
        return NuSPStsMemAllocErr;
    *bytes = size;
    return NuSPStsOk;
}

NuSPStatus NuIIRStateDoubleSizeLevel0(int32_t sections, int32_t* bytes, uint32_t tag)
{
    const int32_t size = BiquadDoubleBytes(false, sections, tag);
    if (size < 0)
        return NuSPStsMemAllocErr;
    *bytes = size;
    return NuSPStsOk;
}

NuSPStatus NuIIRSetTapsBiquadFloatLevel0(const float* taps, NuIIRState* state)
{
    return LoadBiquadTaps<float, false, false>(taps, state);
}

NuSPStatus NuIIRSetTapsBiquadDoubleLevel0(const double* taps, NuIIRStateDouble* state)
{
    return LoadBiquadTaps<double, false, false>(taps, state);
}

NuSPStatus NuIIRSetTapsDirectFloatLevel0(const float* taps, NuIIRState* state)
{
    return LoadDirectTaps<float, false>(taps, state, NoOrder2Table);
}

NuSPStatus NuIIRSetTapsDirectDoubleLevel0(const double* taps, NuIIRStateDouble* state)
{
    return LoadDirectTaps<double, false>(taps, state, NoOrder2Table);
}

NuSPStatus NuIIRSetTapsCascadeDF1FloatLevel0(const float* taps, NuIIRState* state)
{
    return LoadCascadeDF1Taps(taps, state);
}

NuSPStatus NuIIRFreeStateLevel0(NuIIRState* state)
{
    // FreeState takes three tags; a function for a single kind repeats its tag to fill the other
    // places.
    return FreeState(state, NuSPContextIIR, NuSPContextIIR, NuSPContextIIR);
}

NuSPStatus NuIIRFreeStateDoubleLevel0(NuIIRStateDouble* state)
{
    return FreeState(state, NuSPContextIIRDouble, NuSPContextIIRDouble, NuSPContextIIRDouble);
}

NuSPStatus NuIIRFreeStateTag13Level0(NuIIRStateDouble* state)
{
    // Two kinds share this function, so the second tag is repeated.
    return FreeState(state, NuSPContextIIR13, NuSPContextIIR14, NuSPContextIIR14);
}

NuSPStatus NuIIRFreeStateOtherKindLevel0(void* state)
{
    // One of the three kinds is a double state, yet all are viewed as NuIIRState here. This relies
    // on the tag lying at the same place in both records.
    return FreeState(static_cast<NuIIRState*>(state), NuSPContextIIRDirect, NuSPContextIIRCascadeDF1,
                     NuSPContextIIRDirectDouble);
}

// Must be set before the include, which pastes it onto the name of each function it defines.
#define NU_IIR_LEVEL_SUFFIX Level0
#include "primitives/iir/iir_state_level_defs.h"
