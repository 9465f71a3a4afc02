/*
 * Hands the magnitude call to NuSPDispatch with a constant table of its five kernels, ordered from
 * level 0 to level 4.
 */
#include "primitives/vector/magnitude.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorMagnitude(const float* source, float* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorMagnitudeFn> kTable = {{
        NuVectorMagnitudeLevel0, NuVectorMagnitudeLevel1, NuVectorMagnitudeLevel2,
        NuVectorMagnitudeLevel3, NuVectorMagnitudeLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}
