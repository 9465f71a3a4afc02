// Exponential of processor levels 1 to 3.
#include "primitives/vmath/vector_exp_body.h"

// Sixteen elements are tested together, so a single out-of-range argument sends all of them
// through scalar code.
NuSPStatus NuVectorExpLevel1(const float* src, float* dst, int32_t len) { return NuExpKernel<16>(src, dst, len); }
NuSPStatus NuVectorExpA11Level1(const float* src, float* dst, int32_t len) { return NuExpA11Kernel(src, dst, len); }
