// Power of two vectors of processor level 0.
#include "primitives/vmath/vector_pow_body.h"

NuSPStatus NuVectorPowLevel0(const float* x, const float* y, float* dst, int32_t len)
{
    return NuPowKernel<4>(x, y, dst, len);
}
