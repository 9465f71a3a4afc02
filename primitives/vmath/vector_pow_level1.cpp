// Power of two vectors of processor levels 1 to 3.
#include "primitives/vmath/vector_pow_body.h"

NuSPStatus NuVectorPowLevel1(const float* x, const float* y, float* dst, int32_t len)
{
    return NuPowKernel<8>(x, y, dst, len);
}
