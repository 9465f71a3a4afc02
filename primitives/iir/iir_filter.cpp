// Public entries of the IIR filters.
#include "primitives/iir/iir_filter.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuIIRFilter(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    // Entries stand in order of level number, 0 to 4, so a new or moved entry must keep its
    // position. Arguments go on unchecked, because the level functions make the checks and return
    // the status.
    static constexpr NuSPLevelTable<NuIIRFilterFn> kTable = {
        {NuIIRFilterLevel0, NuIIRFilterLevel1, NuIIRFilterLevel2, NuIIRFilterLevel3, NuIIRFilterLevel4}};
    return NuSPDispatch(kTable, source, destination, n, state);
}

NuSPStatus NuIIRFilterDouble(const float* source, float* destination, int32_t n, NuIIRStateDouble* state)
{
    static constexpr NuSPLevelTable<NuIIRFilterDoubleFn> kTable = {
        {NuIIRFilterDoubleLevel0, NuIIRFilterDoubleLevel1, NuIIRFilterDoubleLevel2, NuIIRFilterDoubleLevel3,
         NuIIRFilterDoubleLevel4}};
    return NuSPDispatch(kTable, source, destination, n, state);
}

// Takes the same state type as NuIIRFilter, so the compiler cannot catch a mixed-up call. The
// state's tag decides: at levels 1 to 4 an "II02" state is refused here with
// NuSPStsContextMismatch.
NuSPStatus NuIIRFilterOtherKind(const float* source, float* destination, int32_t n, NuIIRState* state)
{
    static constexpr NuSPLevelTable<NuIIRFilterFn> kTable = {
        {NuIIRFilterOtherKindLevel0, NuIIRFilterOtherKindLevel1, NuIIRFilterOtherKindLevel2,
         NuIIRFilterOtherKindLevel3, NuIIRFilterOtherKindLevel4}};
    return NuSPDispatch(kTable, source, destination, n, state);
}

NuSPStatus NuIIRFilterOtherKindDouble(const float* source, float* destination, int32_t n,
                                      NuIIRStateDouble* state)
{
    // The function type is shared with NuIIRFilterDouble, so swapping entries between the two
    // tables would still compile.
    static constexpr NuSPLevelTable<NuIIRFilterDoubleFn> kTable = {
        {NuIIRFilterOtherKindDoubleLevel0, NuIIRFilterOtherKindDoubleLevel1, NuIIRFilterOtherKindDoubleLevel2,
         NuIIRFilterOtherKindDoubleLevel3, NuIIRFilterOtherKindDoubleLevel4}};
    return NuSPDispatch(kTable, source, destination, n, state);
}
