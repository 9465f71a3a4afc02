/*
 * Routes the complex product and the element-wise maximum to their level implementations through
 * NuSPDispatch. Nothing is checked here; the level functions test pointers and n themselves.
 */
#include "primitives/vector/vector_complex.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorMulComplex(const float* first, const float* second, float* destination, int32_t n)
{
    // The position in the table is the level, so the level 2 function is repeated to fill slots 3
    // and 4.
    static constexpr NuSPLevelTable<NuVectorMulComplexFn> kTable = {{
        NuVectorMulComplexLevel0, NuVectorMulComplexLevel1, NuVectorMulComplexLevel2,
        NuVectorMulComplexLevel2, NuVectorMulComplexLevel2}};
    return NuSPDispatch(kTable, first, second, destination, n);
}

NuSPStatus NuVectorMaxEvery(const float* source, float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorMaxEveryFn> kTable = {{
        NuVectorMaxEveryLevel0, NuVectorMaxEveryLevel1, NuVectorMaxEveryLevel1,
        NuVectorMaxEveryLevel1, NuVectorMaxEveryLevel1}};
    return NuSPDispatch(kTable, source, vector, n);
}
