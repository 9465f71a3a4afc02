/*
 * Routes the clearing and filling calls to level implementations: each function holds a constant
 * table of five slots and hands it, with its arguments unchanged, to NuSPDispatch, whose status it
 * returns. Pointers and lengths are not checked here.
 */
#include "primitives/vector/vector_fill.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorZero(float* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorZeroFn> kTable = {{
        NuVectorZeroLevel0, NuVectorZeroLevel1, NuVectorZeroLevel1, NuVectorZeroLevel1, NuVectorZeroLevel1}};
    return NuSPDispatch(kTable, vector, n);
}

NuSPStatus NuVectorZeroDouble(double* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorZeroDoubleFn> kTable = {{
        NuVectorZeroDoubleLevel0, NuVectorZeroDoubleLevel1, NuVectorZeroDoubleLevel1,
        NuVectorZeroDoubleLevel1, NuVectorZeroDoubleLevel1}};
    return NuSPDispatch(kTable, vector, n);
}

NuSPStatus NuVectorSet(float value, float* vector, int32_t n)
{
    // Slot order is level order. The entries share one signature, so two swapped ones would still
    // compile and run the wrong level.
    static constexpr NuSPLevelTable<NuVectorSetFn> kTable = {{
        NuVectorSetLevel0, NuVectorSetLevel1, NuVectorSetLevel2, NuVectorSetLevel3, NuVectorSetLevel4}};
    return NuSPDispatch(kTable, value, vector, n);
}

NuSPStatus NuVectorSetDouble(double value, double* vector, int32_t n)
{
    static constexpr NuSPLevelTable<NuVectorSetDoubleFn> kTable = {{
        NuVectorSetDoubleLevel0, NuVectorSetDoubleLevel1, NuVectorSetDoubleLevel2,
        NuVectorSetDoubleLevel3, NuVectorSetDoubleLevel4}};
    return NuSPDispatch(kTable, value, vector, n);
}
