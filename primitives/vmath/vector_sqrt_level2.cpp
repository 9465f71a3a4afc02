// Square root of processor level 2.
#include "primitives/vmath/vector_sqrt_body.h"

// Gives level 2 its own corrected and bare estimate kernels, with the same method and block size
// as level 1.
NuSPStatus NuVectorSqrtLevel2(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Corrected, 8>(src, dst, len);
}

NuSPStatus NuVectorSqrtA11Level2(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Estimate, 8>(src, dst, len);
}
