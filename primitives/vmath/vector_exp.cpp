/*
 * Sends both exponential forms through tables ordered by level 0 to 4, with the level 1 kernel
 * repeated for levels 2 and 3. At level 0 both tables hold the same kernel, so the forms agree
 * there.
 */
#include "primitives/vmath/vector_exp.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorExp(const float* src, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorMathUnaryFn> kTable = {{
        NuVectorExpLevel0, NuVectorExpLevel1, NuVectorExpLevel1, NuVectorExpLevel1, NuVectorExpLevel4}};
    return NuSPDispatch(kTable, src, dst, len);
}

NuSPStatus NuVectorExpA11(const float* src, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorMathUnaryFn> kTable = {{
        NuVectorExpLevel0, NuVectorExpA11Level1, NuVectorExpA11Level1, NuVectorExpA11Level1,
        NuVectorExpA11Level4}};
    return NuSPDispatch(kTable, src, dst, len);
}
