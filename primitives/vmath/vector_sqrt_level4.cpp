// Square root of processor level 4 (level 3 and the level-1 estimate in AVX encoding).
#include "primitives/vmath/vector_sqrt_body.h"

NuSPStatus NuVectorSqrtLevel4(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Hardware, 4>(src, dst, len);
}

NuSPStatus NuVectorSqrtA11Level4(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Estimate, 8>(src, dst, len);
}
