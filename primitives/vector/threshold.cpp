/*
 * Passes the caller's arguments unchanged to NuSPDispatch, along with a compile-time table of the
 * five level functions, listed from level 0 up.
 */
#include "primitives/vector/threshold.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorThreshold(float* vector, int32_t n, float level)
{
    static constexpr NuSPLevelTable<NuVectorThresholdFn> kTable = {{
        NuVectorThresholdLevel0, NuVectorThresholdLevel1, NuVectorThresholdLevel2,
        NuVectorThresholdLevel3, NuVectorThresholdLevel4}};
    return NuSPDispatch(kTable, vector, n, level);
}
