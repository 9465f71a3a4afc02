// Level 3 (SSE4.1) of the IIR states: the block tables of the vector filters.
#include "primitives/dispatch/aligned_block.h"
#include "primitives/iir/iir_state.h"
#include "primitives/vector/vector_copy.h"
#include "primitives/vector/vector_fill.h"


namespace {

// Mixes routines of several levels: float copies come from level 2, double copies from level 3 and
// zeroing from level 1. Sizes and tap loaders both come from level 2 and should move together,
// since a loader fills the block that the size function measured.
struct Ops {
    // The direct and cascade creators pass this 3 to DirectBytes and CascadeDF1Bytes, while their
    // taps can later be reloaded by the level 2 loaders. The sizes for 3 must therefore cover what
    // those loaders write.
    static constexpr int kLevel = 3;
    static NuSPStatus Copy(const float* s, float* d, int32_t n) { return NuVectorCopyLevel2(s, d, n); }
    static NuSPStatus Copy(const double* s, double* d, int32_t n) { return NuVectorCopyDoubleLevel3(s, d, n); }
    static NuSPStatus Zero(float* d, int32_t n) { return NuVectorZeroLevel1(d, n); }
    static NuSPStatus Zero(double* d, int32_t n) { return NuVectorZeroDoubleLevel1(d, n); }
    static void* Malloc(int32_t bytes) { return NuSPMalloc(bytes); }
    static void Free(void* block) { NuSPFree(block); }
    static NuSPStatus SizeFloat(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateSizeLevel2(n, b, t); }
    static NuSPStatus SizeDouble(int32_t n, int32_t* b, uint32_t t) { return NuIIRStateDoubleSizeLevel2(n, b, t); }
    static NuSPStatus LoadBiquad(const float* t, NuIIRState* s) { return NuIIRSetTapsBiquadFloatLevel2(t, s); }
    static NuSPStatus LoadBiquad(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsBiquadDoubleLevel2(t, s); }
    static NuSPStatus LoadDirect(const float* t, NuIIRState* s) { return NuIIRSetTapsDirectFloatLevel2(t, s); }
    static NuSPStatus LoadDirect(const double* t, NuIIRStateDouble* s) { return NuIIRSetTapsDirectDoubleLevel2(t, s); }
    static NuSPStatus LoadCascadeDF1(const float* t, NuIIRState* s) { return NuIIRSetTapsCascadeDF1FloatLevel2(t, s); }
    static int32_t BuildOrder2(int32_t, const float*, float*) { return 0; }
};

#include "primitives/iir/iir_state_body.h"

} // namespace

// Level 3 takes its creators, initialisers and tap setters from the shared definitions; the calls
// inside them reach level 2 through Ops.
#define NU_IIR_LEVEL_SUFFIX Level3
#include "primitives/iir/iir_state_level_defs.h"
