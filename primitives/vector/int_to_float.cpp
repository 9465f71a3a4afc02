/*
 * Routes each conversion through a constant table of five kernels, one per processor level, which
 * NuSPDispatch receives together with the unchanged arguments.
 */
#include "primitives/vector/int_to_float.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorInt16ToFloat(const int16_t* source, float* destination, int32_t n)
{
    // Entries run in order from level 0 to level 4; argument checks are left to the kernels.
    static constexpr NuSPLevelTable<NuVectorInt16ToFloatFn> kTable = {{
        NuVectorInt16ToFloatLevel0, NuVectorInt16ToFloatLevel1, NuVectorInt16ToFloatLevel2,
        NuVectorInt16ToFloatLevel3, NuVectorInt16ToFloatLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}

NuSPStatus NuVectorInt32ToFloat(const int32_t* source, float* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorInt32ToFloatFn> kTable = {{
        NuVectorInt32ToFloatLevel0, NuVectorInt32ToFloatLevel1, NuVectorInt32ToFloatLevel2,
        NuVectorInt32ToFloatLevel3, NuVectorInt32ToFloatLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}
