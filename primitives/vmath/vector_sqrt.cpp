/*
 * Routes both square root entries to the kernel of the current processor level through one
 * constant table per form. The tables share the level 0 kernel, so the A11 form is fully corrected
 * there.
 */
#include "primitives/vmath/vector_sqrt.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorSqrt(const float* src, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorMathUnaryFn> kTable = {{
        NuVectorSqrtLevel0, NuVectorSqrtLevel1, NuVectorSqrtLevel2, NuVectorSqrtLevel3, NuVectorSqrtLevel4}};
    return NuSPDispatch(kTable, src, dst, len);
}

NuSPStatus NuVectorSqrtA11(const float* src, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorMathUnaryFn> kTable = {{
        NuVectorSqrtLevel0, NuVectorSqrtA11Level1, NuVectorSqrtA11Level2, NuVectorSqrtA11Level3,
        NuVectorSqrtA11Level4}};
    return NuSPDispatch(kTable, src, dst, len);
}
