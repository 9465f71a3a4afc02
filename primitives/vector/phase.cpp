/*
 * Forwards a phase request, with a table of the five level functions in ascending order, to
 * NuSPDispatch unchecked.
 */
#include "primitives/vector/phase.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorPhase(const float* source, float* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorPhaseFn> kTable = {{
        NuVectorPhaseLevel0, NuVectorPhaseLevel1, NuVectorPhaseLevel2,
        NuVectorPhaseLevel3, NuVectorPhaseLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}
