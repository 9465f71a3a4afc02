// Exponential of processor level 0.
#include "primitives/vmath/vector_exp_body.h"

NuSPStatus NuVectorExpLevel0(const float* src, float* dst, int32_t len) { return NuExpKernel<8>(src, dst, len); }
