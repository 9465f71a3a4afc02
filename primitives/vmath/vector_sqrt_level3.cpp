// Square root of processor level 3.
#include "primitives/vmath/vector_sqrt_body.h"

// Takes the square-root instruction in blocks of four for NuVectorSqrtLevel3, and the bare
// estimate in blocks of eight for A11.
NuSPStatus NuVectorSqrtLevel3(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Hardware, 4>(src, dst, len);
}

NuSPStatus NuVectorSqrtA11Level3(const float* src, float* dst, int32_t len)
{
    return NuSqrtKernel<NuSqrtMethod::Estimate, 8>(src, dst, len);
}
