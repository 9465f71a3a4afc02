/*
 * Picks the constant-exponent kernel by processor level and passes the arguments on unchanged.
 * Both tables share the level 0 kernel, so at that level the A11 form multiplies directly only for
 * y = 2, not for 3 or 4.
 */
#include "primitives/vmath/vector_pow_const.h"

#include "primitives/dispatch/dispatch.h"

NuSPStatus NuVectorPowConst(const float* src, float exponent, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorPowConstFn> kTable = {{
        NuVectorPowConstLevel0, NuVectorPowConstLevel1, NuVectorPowConstLevel1, NuVectorPowConstLevel1,
        NuVectorPowConstLevel4}};
    return NuSPDispatch(kTable, src, exponent, dst, len);
}

NuSPStatus NuVectorPowConstA11(const float* src, float exponent, float* dst, int32_t len)
{
    static constexpr NuSPLevelTable<NuVectorPowConstFn> kTable = {{
        NuVectorPowConstLevel0, NuVectorPowConstA11Level1, NuVectorPowConstA11Level1, NuVectorPowConstA11Level1,
        NuVectorPowConstA11Level4}};
    return NuSPDispatch(kTable, src, exponent, dst, len);
}
