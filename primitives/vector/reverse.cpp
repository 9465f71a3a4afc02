/*
 * Routes each reversal call through a table with one entry per processor level, listed in
 * ascending order from level 0. No argument is examined here, so null pointers and bad lengths are
 * rejected by the level entry that runs.
 */
#include "primitives/vector/reverse.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorReverse(const uint32_t* source, uint32_t* destination, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorReverseFn> kTable = {{
        NuVectorReverseLevel0, NuVectorReverseLevel1, NuVectorReverseLevel2,
        NuVectorReverseLevel3, NuVectorReverseLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}

NuSPStatus NuVectorReverseInPlace(uint32_t* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorReverseInPlaceFn> kTable = {{
        NuVectorReverseInPlaceLevel0, NuVectorReverseInPlaceLevel1, NuVectorReverseInPlaceLevel2,
        NuVectorReverseInPlaceLevel3, NuVectorReverseInPlaceLevel4}};
    return NuSPDispatch(kTable, vector, n);
}
