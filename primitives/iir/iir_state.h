#pragma once
// IIR filter states: one record at the head of one 32-byte-aligned block,
// followed by the arrays the filters of the creating processor level read.
//
// Block of a biquad state of n sections (offsets in bytes from the record):
//   float:  Taps 96 (up16(20n)), DelayLine (up16(8n)); levels 1-4 then
//           SplatTaps 48n, LookAhead 80n, SectionTaps 32n, Work 4096,
//           Work2 4096 (kinds other than "II02"), 10 spare floats.
//   double: Taps 96 (up16(40n)), DelayLine 16n; levels 1-4 then
//           SplatTaps 48n, LookAhead 160n, SectionTaps 48n, Work 8192,
//           Work2 8192 (kinds other than "II14").
// Level 0 sets only Tag, Taps, DelayLine, Order, SectionCount, Allocated.
//
// Taps per section as stored: b0, b1, b2, a1, a2, each times r = 1/a0.
// With A1 = a1·(0 − r), A2 = (0 − r)·a2:
//   SplatTaps   float b0 x4, b1 x4, b2 x4;   double b0 b0 b1 b1 b2 b2
//   LookAhead   (A1 h2 h3 h4) (A2 g2 g3 g4) (1 A1 h2 h3) (0 1 A1 h2) (0 0 1 A1)
//   SectionTaps float b0 b1 b2 0 A1 A2 0 0;  double b0 b0 b1 b2 A1 A2
// DelayLine holds d0, d1 per section (transposed direct form II).
//
// Direct-form states of order N ("II01", "II17"): Taps b0..bN, a1..aN
// (2N + 1 values), DelayLine N + 1 values (the last always 0), SplatTaps
// N + 1 lane groups, LookAhead N + 3 rows of four (at level 4 a float order-2
// state holds the 15 x 8 eight-output matrix there instead). Direct-form-I
// cascades ("II29"): Taps 5 per section, DelayLine x[n-2], x[n-1], y[n-2],
// y[n-1] per section. No public operation creates these kinds; the creators
// below serve the library's kernels and tests.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"
#include "primitives/dispatch/status.h"

// Kinds beyond the two that the public operations create.
constexpr NuSPContextTag NuSPContextIIRDirect = static_cast<NuSPContextTag>(0x49493031);       // "II01"
constexpr NuSPContextTag NuSPContextIIRCascadeDF1 = static_cast<NuSPContextTag>(0x49493239);   // "II29"
constexpr NuSPContextTag NuSPContextIIRDirectDouble = static_cast<NuSPContextTag>(0x49493137); // "II17"

// Float-tap state ("II02", "II01", "II29").
struct NuIIRState {
    uint32_t Tag;
    float* Taps;
    float* DelayLine;
    int32_t Order;        // direct form: N; biquad kinds: 2 x SectionCount
    float* SplatTaps;     // levels 1-4
    float* LookAhead;     // levels 1-4
    int32_t SectionCount; // biquad kinds
    float* SectionTaps;   // levels 1-4, biquad kinds
    float* Work;          // levels 1-4: 1024 floats
    float* Work2;         // levels 1-4: null for "II02"
    int32_t Allocated;    // 1 when the block is to be released by the free
};

// Double-tap state ("II18", "II17").
struct NuIIRStateDouble {
    uint32_t Tag;
    double* Taps;
    double* DelayLine;
    int32_t Order;
    double* SplatTaps;
    double* LookAhead;
    int32_t SectionCount;
    double* SectionTaps;
    double* Work;  // levels 1-4: 1024 doubles
    double* Work2; // levels 1-4: 1024 doubles (null only for "II14")
    int32_t Allocated;
};

constexpr int32_t NuIIRHeaderBytes = 96;  // the arrays start this far past the record
constexpr int32_t NuIIRBlockLength = 1024; // filters cut calls into blocks of at most this
constexpr int32_t NuIIRFloatSpare = 10;    // spare floats behind the float work buffers

static_assert(sizeof(NuIIRState) <= NuIIRHeaderBytes, "IIR record larger than its header");
static_assert(sizeof(NuIIRStateDouble) <= NuIIRHeaderBytes, "IIR record larger than its header");

// ---- Block sizes ----
// (sections, bytes out, tag) -> NuSPStsOk, or NuSPStsMemAllocErr when the
// size does not fit a positive signed 32-bit count (bytes is then not
// written). Sections are at least 1. Levels 2 and 3 share one function.
NuSPStatus NuIIRStateSizeLevel0(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateSizeLevel1(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateSizeLevel2(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateSizeLevel4(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateDoubleSizeLevel0(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateDoubleSizeLevel1(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateDoubleSizeLevel2(int32_t sections, int32_t* bytes, uint32_t tag);
NuSPStatus NuIIRStateDoubleSizeLevel4(int32_t sections, int32_t* bytes, uint32_t tag);

// ---- Layouts ----
// (state out, taps, sections, delay line or null, block, tag): carves the
// biquad state at the block's first 32-byte boundary, stores its address
// through state out, fills the delay line (copy or zeros), sets the
// references of its level and returns the status of the level's biquad
// loader. Allocated is left 0. The creators pass a local as state out, so a
// failed load never reaches the caller's pointer.
using NuIIRStateLayoutFn = NuSPStatus(NuIIRState** state, const float* taps, int32_t sections,
                                      const float* delayLine, void* block, uint32_t tag);
using NuIIRStateDoubleLayoutFn = NuSPStatus(NuIIRStateDouble** state, const double* taps, int32_t sections,
                                            const double* delayLine, void* block, uint32_t tag);
NuIIRStateLayoutFn NuIIRStateLayoutLevel0, NuIIRStateLayoutLevel1, NuIIRStateLayoutLevel2,
    NuIIRStateLayoutLevel3, NuIIRStateLayoutLevel4;
NuIIRStateDoubleLayoutFn NuIIRStateDoubleLayoutLevel0, NuIIRStateDoubleLayoutLevel1,
    NuIIRStateDoubleLayoutLevel2, NuIIRStateDoubleLayoutLevel3, NuIIRStateDoubleLayoutLevel4;

// ---- Creators of biquad states ----
// (state out, taps, sections >= 1, delay line or null, tag) -> status; the
// pointers are not checked. Size, allocation (NuSPMalloc, level 4
// NuSPMallocLevel4), layout, Allocated = 1; a failed load frees the block
// and leaves state out as it was.
using NuIIRCreateBiquadStateFloatFn = NuSPStatus(NuIIRState** state, const float* taps, int32_t sections,
                                                 const float* delayLine, uint32_t tag);
using NuIIRCreateBiquadStateDoubleFn = NuSPStatus(NuIIRStateDouble** state, const double* taps,
                                                  int32_t sections, const double* delayLine, uint32_t tag);
NuIIRCreateBiquadStateFloatFn NuIIRCreateBiquadStateFloatLevel0, NuIIRCreateBiquadStateFloatLevel1,
    NuIIRCreateBiquadStateFloatLevel2, NuIIRCreateBiquadStateFloatLevel3, NuIIRCreateBiquadStateFloatLevel4;
NuIIRCreateBiquadStateDoubleFn NuIIRCreateBiquadStateDoubleLevel0, NuIIRCreateBiquadStateDoubleLevel1,
    NuIIRCreateBiquadStateDoubleLevel2, NuIIRCreateBiquadStateDoubleLevel3, NuIIRCreateBiquadStateDoubleLevel4;

// ---- Tap loaders ----
// (taps, state) -> NuSPStsOk or NuSPStsDivByZero; pointers and tag are the
// caller's to check. Every section is checked before anything is written,
// so a refused tap set leaves the state's taps and tables as they were.
// Levels 2 and 3 share one loader (the Level2 functions).
using NuIIRLoadTapsFloatFn = NuSPStatus(const float* taps, NuIIRState* state);
using NuIIRLoadTapsDoubleFn = NuSPStatus(const double* taps, NuIIRStateDouble* state);
NuIIRLoadTapsFloatFn NuIIRSetTapsBiquadFloatLevel0, NuIIRSetTapsBiquadFloatLevel1,
    NuIIRSetTapsBiquadFloatLevel2, NuIIRSetTapsBiquadFloatLevel4;
NuIIRLoadTapsDoubleFn NuIIRSetTapsBiquadDoubleLevel0, NuIIRSetTapsBiquadDoubleLevel1,
    NuIIRSetTapsBiquadDoubleLevel2, NuIIRSetTapsBiquadDoubleLevel4;
// Direct form of order N = Order: taps b0..bN, a0..aN.
NuIIRLoadTapsFloatFn NuIIRSetTapsDirectFloatLevel0, NuIIRSetTapsDirectFloatLevel1,
    NuIIRSetTapsDirectFloatLevel2, NuIIRSetTapsDirectFloatLevel4;
NuIIRLoadTapsDoubleFn NuIIRSetTapsDirectDoubleLevel0, NuIIRSetTapsDirectDoubleLevel1,
    NuIIRSetTapsDirectDoubleLevel2, NuIIRSetTapsDirectDoubleLevel4;
// Direct-form-I cascade: a0 of exactly 1 copies the taps; b0 = 0 is accepted.
NuIIRLoadTapsFloatFn NuIIRSetTapsCascadeDF1FloatLevel0, NuIIRSetTapsCascadeDF1FloatLevel1,
    NuIIRSetTapsCascadeDF1FloatLevel2, NuIIRSetTapsCascadeDF1FloatLevel4;

// Level 4, direct forms of order 2: fills the 15 x 8 eight-output matrix from
// the five normalised taps and returns 1; any other order returns 0 and
// writes nothing. Defined with the order-2 block kernels of the IIR family.
int32_t NuIIRBuildOrder2BlockMatrix(int32_t order, const float* taps, float* matrix);

// ---- States of the other kinds, at the level in force ----
// Checks like the public creators (null taps or state out: NuSPStsNullPtr;
// order below 0 or sections below 1: NuSPStsFilterOrderErr), then size,
// allocation, layout and the kind's loader; state out is written only on
// success. Release them with NuIIRFreeStateOtherKind.
NuSPStatus NuIIRCreateDirectStateFloat(NuIIRState** state, const float* taps, int32_t order,
                                       const float* delayLine);
NuSPStatus NuIIRCreateDirectStateDouble(NuIIRStateDouble** state, const double* taps, int32_t order,
                                        const double* delayLine);
NuSPStatus NuIIRCreateCascadeDF1State(NuIIRState** state, const float* taps, int32_t sections,
                                      const float* delayLine);
// Loads new taps into one of those states with its kind's loader (NuSPStsNullPtr,
// NuSPStsContextMismatch for another kind, else the loader's status).
NuSPStatus NuIIRSetTapsOtherKind(const float* taps, NuIIRState* state);
NuSPStatus NuIIRSetTapsOtherKindDouble(const double* taps, NuIIRStateDouble* state);
// Accepts "II01", "II29" (float records) and "II17" (double records), whose
// first word it reads; same rules as NuIIRFreeState otherwise.
NuSPStatus NuIIRFreeStateOtherKind(void* state);

// Level implementations of the above (levels 1-3 share the frees of level 0).
using NuIIRCreateDirectStateFloatFn = NuSPStatus(NuIIRState** state, const float* taps, int32_t order,
                                                 const float* delayLine);
using NuIIRCreateDirectStateDoubleFn = NuSPStatus(NuIIRStateDouble** state, const double* taps, int32_t order,
                                                  const double* delayLine);
using NuIIRFreeStateOtherKindFn = NuSPStatus(void* state);
NuIIRCreateDirectStateFloatFn NuIIRCreateDirectStateFloatLevel0, NuIIRCreateDirectStateFloatLevel1,
    NuIIRCreateDirectStateFloatLevel2, NuIIRCreateDirectStateFloatLevel3, NuIIRCreateDirectStateFloatLevel4;
NuIIRCreateDirectStateDoubleFn NuIIRCreateDirectStateDoubleLevel0, NuIIRCreateDirectStateDoubleLevel1,
    NuIIRCreateDirectStateDoubleLevel2, NuIIRCreateDirectStateDoubleLevel3, NuIIRCreateDirectStateDoubleLevel4;
NuIIRCreateDirectStateFloatFn NuIIRCreateCascadeDF1StateLevel0, NuIIRCreateCascadeDF1StateLevel1,
    NuIIRCreateCascadeDF1StateLevel2, NuIIRCreateCascadeDF1StateLevel3, NuIIRCreateCascadeDF1StateLevel4;
NuIIRSetTapsFn NuIIRSetTapsOtherKindLevel0, NuIIRSetTapsOtherKindLevel1, NuIIRSetTapsOtherKindLevel2,
    NuIIRSetTapsOtherKindLevel3, NuIIRSetTapsOtherKindLevel4;
NuIIRSetTapsDoubleFn NuIIRSetTapsOtherKindDoubleLevel0, NuIIRSetTapsOtherKindDoubleLevel1,
    NuIIRSetTapsOtherKindDoubleLevel2, NuIIRSetTapsOtherKindDoubleLevel3, NuIIRSetTapsOtherKindDoubleLevel4;
NuIIRFreeStateOtherKindFn NuIIRFreeStateOtherKindLevel0, NuIIRFreeStateOtherKindLevel4;

// ---- Level implementations of the public state operations ----
NuIIRInitStateFn NuIIRInitStateLevel0, NuIIRInitStateLevel1, NuIIRInitStateLevel2, NuIIRInitStateLevel3,
    NuIIRInitStateLevel4;
NuIIRInitStateDoubleFn NuIIRInitStateDoubleLevel0, NuIIRInitStateDoubleLevel1, NuIIRInitStateDoubleLevel2,
    NuIIRInitStateDoubleLevel3, NuIIRInitStateDoubleLevel4;
NuIIRSetTapsFn NuIIRSetTapsLevel0, NuIIRSetTapsLevel1, NuIIRSetTapsLevel2, NuIIRSetTapsLevel3,
    NuIIRSetTapsLevel4;
NuIIRSetTapsDoubleFn NuIIRSetTapsDoubleLevel0, NuIIRSetTapsDoubleLevel1, NuIIRSetTapsDoubleLevel2,
    NuIIRSetTapsDoubleLevel3, NuIIRSetTapsDoubleLevel4;
// The frees release with NuSPFree (levels 0-3) or NuSPFreeLevel4 (level 4).
NuIIRFreeStateFn NuIIRFreeStateLevel0, NuIIRFreeStateLevel4;
NuIIRFreeStateDoubleFn NuIIRFreeStateDoubleLevel0, NuIIRFreeStateDoubleLevel4;
NuIIRFreeStateTag13Fn NuIIRFreeStateTag13Level0, NuIIRFreeStateTag13Level4;
