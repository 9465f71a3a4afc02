// Public entries of the IIR state operations: one table of five level
// implementations each.
#include "primitives/iir/iir_state.h"

#include "primitives/dispatch/dispatch.h"

// Routes each state operation to the implementation for the processor level in force. A function
// keeps a constexpr table whose slots run from level 0 to level 4, hands it to NuSPDispatch with
// its own arguments and returns the resulting status. Nothing is checked here; pointers, tags and
// orders are left to the level functions. Slot order must follow the level numbers, because a
// state carries the arrays that the filters of its creating level read.
NuSPStatus NuIIRInitState(NuIIRState** state, const float* taps, int32_t sections, const float* delayLine)
{
    static constexpr NuSPLevelTable<NuIIRInitStateFn> kTable = {{NuIIRInitStateLevel0, NuIIRInitStateLevel1,
                                                                  NuIIRInitStateLevel2, NuIIRInitStateLevel3,
                                                                  NuIIRInitStateLevel4}};
    return NuSPDispatch(kTable, state, taps, sections, delayLine);
}

NuSPStatus NuIIRInitStateDouble(NuIIRStateDouble** state, const double* taps, int32_t sections,
                                const double* delayLine)
{
    static constexpr NuSPLevelTable<NuIIRInitStateDoubleFn> kTable = {
        {NuIIRInitStateDoubleLevel0, NuIIRInitStateDoubleLevel1, NuIIRInitStateDoubleLevel2,
         NuIIRInitStateDoubleLevel3, NuIIRInitStateDoubleLevel4}};
    return NuSPDispatch(kTable, state, taps, sections, delayLine);
}

// No count is passed, since the state records its own number of sections; taps must hold six
// values for each of them, a0 included.
NuSPStatus NuIIRSetTaps(const float* taps, NuIIRState* state)
{
    static constexpr NuSPLevelTable<NuIIRSetTapsFn> kTable = {{NuIIRSetTapsLevel0, NuIIRSetTapsLevel1,
                                                                NuIIRSetTapsLevel2, NuIIRSetTapsLevel3,
                                                                NuIIRSetTapsLevel4}};
    return NuSPDispatch(kTable, taps, state);
}

NuSPStatus NuIIRSetTapsDouble(const double* taps, NuIIRStateDouble* state)
{
    static constexpr NuSPLevelTable<NuIIRSetTapsDoubleFn> kTable = {
        {NuIIRSetTapsDoubleLevel0, NuIIRSetTapsDoubleLevel1, NuIIRSetTapsDoubleLevel2, NuIIRSetTapsDoubleLevel3,
         NuIIRSetTapsDoubleLevel4}};
    return NuSPDispatch(kTable, taps, state);
}

NuSPStatus NuIIRFreeState(NuIIRState* state)
{
    // Levels 1 to 3 reuse the level 0 free because their blocks come from the same allocator,
    // NuSPMalloc. Level 4 allocates with NuSPMallocLevel4, so its slot must keep the matching
    // release function.
    static constexpr NuSPLevelTable<NuIIRFreeStateFn> kTable = {{NuIIRFreeStateLevel0, NuIIRFreeStateLevel0,
                                                                  NuIIRFreeStateLevel0, NuIIRFreeStateLevel0,
                                                                  NuIIRFreeStateLevel4}};
    return NuSPDispatch(kTable, state);
}

NuSPStatus NuIIRFreeStateDouble(NuIIRStateDouble* state)
{
    static constexpr NuSPLevelTable<NuIIRFreeStateDoubleFn> kTable = {
        {NuIIRFreeStateDoubleLevel0, NuIIRFreeStateDoubleLevel0, NuIIRFreeStateDoubleLevel0,
         NuIIRFreeStateDoubleLevel0, NuIIRFreeStateDoubleLevel4}};
    return NuSPDispatch(kTable, state);
}

NuSPStatus NuIIRFreeStateTag13(NuIIRStateDouble* state)
{
    // Takes a double record; the slots follow the same pairing of allocator and release as the
    // other frees.
    static constexpr NuSPLevelTable<NuIIRFreeStateTag13Fn> kTable = {
        {NuIIRFreeStateTag13Level0, NuIIRFreeStateTag13Level0, NuIIRFreeStateTag13Level0,
         NuIIRFreeStateTag13Level0, NuIIRFreeStateTag13Level4}};
    return NuSPDispatch(kTable, state);
}

// taps holds 2 * order + 2 values, and a non-null delayLine supplies order values. Order 2 reads
// six taps and two delay values; order 0 is accepted and reads only b0 and a0.
NuSPStatus NuIIRCreateDirectStateFloat(NuIIRState** state, const float* taps, int32_t order,
                                       const float* delayLine)
{
    static constexpr NuSPLevelTable<NuIIRCreateDirectStateFloatFn> kTable = {
        {NuIIRCreateDirectStateFloatLevel0, NuIIRCreateDirectStateFloatLevel1, NuIIRCreateDirectStateFloatLevel2,
         NuIIRCreateDirectStateFloatLevel3, NuIIRCreateDirectStateFloatLevel4}};
    return NuSPDispatch(kTable, state, taps, order, delayLine);
}

NuSPStatus NuIIRCreateDirectStateDouble(NuIIRStateDouble** state, const double* taps, int32_t order,
                                        const double* delayLine)
{
    static constexpr NuSPLevelTable<NuIIRCreateDirectStateDoubleFn> kTable = {
        {NuIIRCreateDirectStateDoubleLevel0, NuIIRCreateDirectStateDoubleLevel1,
         NuIIRCreateDirectStateDoubleLevel2, NuIIRCreateDirectStateDoubleLevel3,
         NuIIRCreateDirectStateDoubleLevel4}};
    return NuSPDispatch(kTable, state, taps, order, delayLine);
}

// The third argument counts sections, not the order. Two sections read twelve taps and, when
// delayLine is given, eight delay values.
NuSPStatus NuIIRCreateCascadeDF1State(NuIIRState** state, const float* taps, int32_t sections,
                                      const float* delayLine)
{
    // The direct-form function type is reused because the parameter types are identical; only the
    // meaning of the third one differs.
    static constexpr NuSPLevelTable<NuIIRCreateDirectStateFloatFn> kTable = {
        {NuIIRCreateCascadeDF1StateLevel0, NuIIRCreateCascadeDF1StateLevel1, NuIIRCreateCascadeDF1StateLevel2,
         NuIIRCreateCascadeDF1StateLevel3, NuIIRCreateCascadeDF1StateLevel4}};
    return NuSPDispatch(kTable, state, taps, sections, delayLine);
}

// The tag in the record selects the direct or the cascade loader, so one entry serves both float
// kinds.
NuSPStatus NuIIRSetTapsOtherKind(const float* taps, NuIIRState* state)
{
    static constexpr NuSPLevelTable<NuIIRSetTapsFn> kTable = {
        {NuIIRSetTapsOtherKindLevel0, NuIIRSetTapsOtherKindLevel1, NuIIRSetTapsOtherKindLevel2,
         NuIIRSetTapsOtherKindLevel3, NuIIRSetTapsOtherKindLevel4}};
    return NuSPDispatch(kTable, taps, state);
}

NuSPStatus NuIIRSetTapsOtherKindDouble(const double* taps, NuIIRStateDouble* state)
{
    static constexpr NuSPLevelTable<NuIIRSetTapsDoubleFn> kTable = {
        {NuIIRSetTapsOtherKindDoubleLevel0, NuIIRSetTapsOtherKindDoubleLevel1, NuIIRSetTapsOtherKindDoubleLevel2,
         NuIIRSetTapsOtherKindDoubleLevel3, NuIIRSetTapsOtherKindDoubleLevel4}};
    return NuSPDispatch(kTable, taps, state);
}

// The pointer is untyped so that float and double records can share this entry: Tag is the first
// member of both and can be read before the record type is known.
NuSPStatus NuIIRFreeStateOtherKind(void* state)
{
    static constexpr NuSPLevelTable<NuIIRFreeStateOtherKindFn> kTable = {
        {NuIIRFreeStateOtherKindLevel0, NuIIRFreeStateOtherKindLevel0, NuIIRFreeStateOtherKindLevel0,
         NuIIRFreeStateOtherKindLevel0, NuIIRFreeStateOtherKindLevel4}};
    return NuSPDispatch(kTable, state);
}
