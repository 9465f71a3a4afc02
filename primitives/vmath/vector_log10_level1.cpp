// Base-10 logarithm of processor levels 1 to 3.
#include "primitives/vmath/vector_log10_body.h"

// Binds the plain form to the table kernel instantiated with 8, the A11 form to the polynomial
// kernel.
NuSPStatus NuVectorLog10Level1(const float* src, float* dst, int32_t len) { return NuLog10TableKernel<8>(src, dst, len); }
NuSPStatus NuVectorLog10A11Level1(const float* src, float* dst, int32_t len) { return NuLog10PolyKernel(src, dst, len); }
