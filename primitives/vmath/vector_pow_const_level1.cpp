// Power with a constant exponent of processor levels 1 to 3.
#include "primitives/vmath/vector_pow_const_body.h"

NuSPStatus NuVectorPowConstLevel1(const float* src, float exponent, float* dst, int32_t len)
{
    return NuPowConstKernel<8, false>(src, exponent, dst, len);
}

NuSPStatus NuVectorPowConstA11Level1(const float* src, float exponent, float* dst, int32_t len)
{
    return NuPowConstKernel<8, true>(src, exponent, dst, len);
}
