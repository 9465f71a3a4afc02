/*
 * Routes both power entry points through a table with one kernel per processor level, passing the
 * arguments on unchanged. Levels 1 to 3 share a kernel, and the two tables hold the same
 * functions.
 */
#include "primitives/vmath/vector_pow.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorPow(const float* x, const float* y, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorPowFn> kTable = {{
        NuVectorPowLevel0, NuVectorPowLevel1, NuVectorPowLevel1, NuVectorPowLevel1, NuVectorPowLevel4}};
    return NuSPDispatch(kTable, x, y, dst, len);
}

// The reduced-accuracy form of this power is the accurate one.
NuSPStatus NuVectorPowA11(const float* x, const float* y, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorPowFn> kTable = {{
        NuVectorPowLevel0, NuVectorPowLevel1, NuVectorPowLevel1, NuVectorPowLevel1, NuVectorPowLevel4}};
    return NuSPDispatch(kTable, x, y, dst, len);
}
