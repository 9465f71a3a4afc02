// Power with a constant exponent of processor level 4 (the level-1 steps in AVX encoding).
#include "primitives/vmath/vector_pow_const_body.h"

NuSPStatus NuVectorPowConstLevel4(const float* src, float exponent, float* dst, int32_t len)
{
    return NuPowConstKernel<8, false>(src, exponent, dst, len);
}

NuSPStatus NuVectorPowConstA11Level4(const float* src, float exponent, float* dst, int32_t len)
{
    return NuPowConstKernel<8, true>(src, exponent, dst, len);
}
