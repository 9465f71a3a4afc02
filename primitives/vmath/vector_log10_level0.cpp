// Base-10 logarithm of processor level 0 (both forms).
#include "primitives/vmath/vector_log10_body.h"

NuSPStatus NuVectorLog10Level0(const float* src, float* dst, int32_t len) { return NuLog10TableKernel<4>(src, dst, len); }
