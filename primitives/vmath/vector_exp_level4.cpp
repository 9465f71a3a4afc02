// Exponential of processor level 4 (the level-1 steps in AVX encoding).
#include "primitives/vmath/vector_exp_body.h"

NuSPStatus NuVectorExpLevel4(const float* src, float* dst, int32_t len) { return NuExpKernel<16>(src, dst, len); }
NuSPStatus NuVectorExpA11Level4(const float* src, float* dst, int32_t len) { return NuExpA11Kernel(src, dst, len); }
