/*
 * Offers the five public extrema calls, each of which holds a compile-time table of its five level
 * kernels and hands it with the caller's arguments to NuSPDispatch, whose status it returns
 * unchanged. The tables list the kernels in level order, 0 to 4; keep that order, because kernels
 * of one table share a type and a swapped pair would still compile. Pointers and lengths are not
 * examined here but in the kernels.
 */
#include "primitives/vector/extrema.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorMax(const float* source, int32_t n, float* maximum)
{
    static constexpr NuSPLevelTable<NuVectorMaxFn> kTable = {{
        NuVectorMaxLevel0, NuVectorMaxLevel1, NuVectorMaxLevel2, NuVectorMaxLevel3, NuVectorMaxLevel4}};
    return NuSPDispatch(kTable, source, n, maximum);
}

NuSPStatus NuVectorMin(const float* source, int32_t n, float* minimum)
{
    static constexpr NuSPLevelTable<NuVectorMinFn> kTable = {{
        NuVectorMinLevel0, NuVectorMinLevel1, NuVectorMinLevel2, NuVectorMinLevel3, NuVectorMinLevel4}};
    return NuSPDispatch(kTable, source, n, minimum);
}

NuSPStatus NuVectorMaxIndex(const float* source, int32_t n, float* maximum, int32_t* position)
{
    static constexpr NuSPLevelTable<NuVectorMaxIndexFn> kTable = {{
        NuVectorMaxIndexLevel0, NuVectorMaxIndexLevel1, NuVectorMaxIndexLevel2,
        NuVectorMaxIndexLevel3, NuVectorMaxIndexLevel4}};
    return NuSPDispatch(kTable, source, n, maximum, position);
}

NuSPStatus NuVectorMinIndex(const float* source, int32_t n, float* minimum, int32_t* position)
{
    static constexpr NuSPLevelTable<NuVectorMinIndexFn> kTable = {{
        NuVectorMinIndexLevel0, NuVectorMinIndexLevel1, NuVectorMinIndexLevel2,
        NuVectorMinIndexLevel3, NuVectorMinIndexLevel4}};
    return NuSPDispatch(kTable, source, n, minimum, position);
}

NuSPStatus NuVectorMinMax(const float* source, int32_t n, float* minimum, float* maximum)
{
    static constexpr NuSPLevelTable<NuVectorMinMaxFn> kTable = {{
        NuVectorMinMaxLevel0, NuVectorMinMaxLevel1, NuVectorMinMaxLevel2,
        NuVectorMinMaxLevel3, NuVectorMinMaxLevel4}};
    // minimum goes before maximum, as in the kernels; both are float*, so exchanging them would
    // compile and swap the results.
    return NuSPDispatch(kTable, source, n, minimum, maximum);
}
