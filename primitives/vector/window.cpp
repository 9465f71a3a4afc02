/*
 * Routes the three public window calls to a level's implementation through one compile-time table
 * per function. The tables list levels 0 to 4 in order, so an entry's position is its level.
 * Arguments are not checked here; the level functions return the status for a null pointer or a
 * length below 3.
 */
#include "primitives/vector/window.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuWindowBartlett(float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuWindowBartlettFn> kTable = {{
        NuWindowBartlettLevel0, NuWindowBartlettLevel1, NuWindowBartlettLevel2,
        NuWindowBartlettLevel3, NuWindowBartlettLevel4}};
    return NuSPDispatch(kTable, vector, n);
}

NuSPStatus NuWindowHann(float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuWindowHannFn> kTable = {{
        NuWindowHannLevel0, NuWindowHannLevel1, NuWindowHannLevel2, NuWindowHannLevel3, NuWindowHannLevel4}};
    return NuSPDispatch(kTable, vector, n);
}

NuSPStatus NuWindowBlackman(float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuWindowBlackmanFn> kTable = {{
        NuWindowBlackmanLevel0, NuWindowBlackmanLevel1, NuWindowBlackmanLevel2,
        NuWindowBlackmanLevel3, NuWindowBlackmanLevel4}};
    return NuSPDispatch(kTable, vector, n);
}
