// Power with a constant exponent of processor level 0 (both forms).
#include "primitives/vmath/vector_pow_const_body.h"

NuSPStatus NuVectorPowConstLevel0(const float* src, float exponent, float* dst, int32_t len)
{
    return NuPowConstKernel<4, false>(src, exponent, dst, len);
}
