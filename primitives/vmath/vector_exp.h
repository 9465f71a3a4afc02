#pragma once
// Exponential kernels.
//
// NuVectorExp: arguments of magnitude below 87.3365478515625 are reduced by
// multiples of ln 2 / 128, looked up in NuVectorExpTable, finished by a
// quadratic and scaled by a power of two; blocks of 8 (level 0) or 16
// (levels 1 to 4) take the vector path when every argument is in range,
// otherwise the block and every tail element go through the element rules
// (special values, subnormal results in double precision, warnings).
// NuVectorExpA11 on levels 1 to 4: a single-precision cubic without table
// for |x| < 87.25 in blocks of 8, a double-precision polynomial otherwise.
// Both paths of each form give bit-identical results.

#include <cstdint>

#include "primitives/vmath/vmath.h"

NuSPStatus NuVectorExpLevel0(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorExpLevel1(const float* src, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorExpLevel4(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorExpA11Level1(const float* src, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorExpA11Level4(const float* src, float* dst, int32_t len);
