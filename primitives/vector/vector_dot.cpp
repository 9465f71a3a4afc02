/*
 * Sends a dot product call through a constant table of five level slots, the last three holding
 * the same function, and returns the resulting status.
 */
#include "primitives/vector/vector_dot.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorDotProduct(const float* first, const float* second, int32_t n, float* result)
{
    static constexpr NuSPLevelTable<NuVectorDotProductFn> kTable = {{
        NuVectorDotProductLevel0, NuVectorDotProductLevel1, NuVectorDotProductLevel2,
        NuVectorDotProductLevel2, NuVectorDotProductLevel2}};
    return NuSPDispatch(kTable, first, second, n, result);
}
