// Base-10 logarithm of processor level 4 (the level-1 steps in AVX encoding).
#include "primitives/vmath/vector_log10_body.h"

NuSPStatus NuVectorLog10Level4(const float* src, float* dst, int32_t len) { return NuLog10TableKernel<8>(src, dst, len); }
NuSPStatus NuVectorLog10A11Level4(const float* src, float* dst, int32_t len) { return NuLog10PolyKernel(src, dst, len); }
