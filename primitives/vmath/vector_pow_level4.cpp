// Power of two vectors of processor level 4 (the level-1 steps in AVX encoding).
#include "primitives/vmath/vector_pow_body.h"

NuSPStatus NuVectorPowLevel4(const float* x, const float* y, float* dst, int32_t len)
{
    return NuPowKernel<8>(x, y, dst, len);
}
