// Natural logarithm of processor levels 1 to 3.
#include "primitives/vmath/vector_ln_body.h"

NuSPStatus NuVectorLnLevel1(const float* src, float* dst, int32_t len) { return NuLnTableKernel(src, dst, len); }
NuSPStatus NuVectorLnA11Level1(const float* src, float* dst, int32_t len) { return NuLnPolyKernel(src, dst, len); }
