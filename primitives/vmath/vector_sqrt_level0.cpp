// Square root of processor level 0 (both forms): every element through the
// element routine.
#include "primitives/vmath/vector_sqrt_body.h"

NuSPStatus NuVectorSqrtLevel0(const float* src, float* dst, int32_t len)
{
    return NuSqrtElementKernel(src, dst, len);
}
