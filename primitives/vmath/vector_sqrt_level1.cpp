// Square root of processor level 1.
#include "primitives/vmath/vector_sqrt_body.h"

// Instantiates the corrected and the bare estimate kernels for level 1, both in blocks of eight
// elements.
NuSPStatus NuVectorSqrtLevel1(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Corrected, 8>(src, dst, len);
}

NuSPStatus NuVectorSqrtA11Level1(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Estimate, 8>(src, dst, len);
}
