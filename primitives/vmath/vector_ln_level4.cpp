// Natural logarithm of processor level 4 (the level-1 steps in AVX encoding).
#include "primitives/vmath/vector_ln_body.h"

NuSPStatus NuVectorLnLevel4(const float* src, float* dst, int32_t len) { return NuLnTableKernel(src, dst, len); }
NuSPStatus NuVectorLnA11Level4(const float* src, float* dst, int32_t len) { return NuLnPolyKernel(src, dst, len); }
