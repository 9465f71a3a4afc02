// Natural logarithm of processor level 0.
#include "primitives/vmath/vector_ln_body.h"

NuSPStatus NuVectorLnLevel0(const float* src, float* dst, int32_t len) { return NuLnTableKernel(src, dst, len); }
