/*
 * Hands float copies and moves to the level implementations through NuSPDispatch, whose status is
 * returned as is.
 */
#include "primitives/vector/vector_copy.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorCopy(const float* source, float* destination, int32_t n)
{
    // Slot 3 repeats the level 2 function, as levels 2 and 3 share one copy.
    static constexpr NuSPLevelTable<NuVectorCopyFn> kTable = {{
        NuVectorCopyLevel0, NuVectorCopyLevel1, NuVectorCopyLevel2, NuVectorCopyLevel2, NuVectorCopyLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}

NuSPStatus NuVectorMove(const float* source, float* destination, int32_t n)
{
    // Moves need their own table because, unlike copies, they accept partly overlapping arrays.
    static constexpr NuSPLevelTable<NuVectorMoveFn> kTable = {{
        NuVectorMoveLevel0, NuVectorMoveLevel1, NuVectorMoveLevel2, NuVectorMoveLevel2, NuVectorMoveLevel4}};
    return NuSPDispatch(kTable, source, destination, n);
}
