#pragma once
// Element-wise power of two vectors: dst[i] = x[i]^y[i].
//
// The arithmetic is that of the constant-exponent power, with a per-element
// exponent: a positive normal base whose |y ln x| stays below 87.3338 takes
// the fast path (ln x in double from NuVectorPowLogTable and a cubic, e^t in
// single precision from NuVectorExpTable and a quadratic); every other
// element, with the rest of its block, goes to the element routine (the
// special-value rules of a power function, else x^y in double precision).
// Blocks are 4 elements at level 0 and 8 at levels 1 to 4 over the first
// len - len % 8 elements; the last len % 8 are decided one by one. The A11
// form has the same kernels. dst may be x or y.

#include <cstdint>

#include "primitives/vmath/vmath.h"

NuSPStatus NuVectorPowLevel0(const float* x, const float* y, float* dst, int32_t len);
NuSPStatus NuVectorPowLevel1(const float* x, const float* y, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorPowLevel4(const float* x, const float* y, float* dst, int32_t len);
