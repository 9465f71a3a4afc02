#pragma once
// Power with a constant exponent: dst[i] = src[i]^y.
//
// y = 2 (and, in the A11 kernels of levels 1 to 4, y = 3 and y = 4) is served
// by plain multiplication for every element. Otherwise a positive normal
// element whose |y ln x| stays below 87.3338 takes the fast path: ln x in
// double precision from NuVectorPowLogTable and a cubic, then e^(y ln x) in
// single precision from NuVectorExpTable and a quadratic. Every other element,
// with the rest of its block, goes to the element routine: the special-value
// rules of a power function, else x^y wholly in double precision. Blocks are
// 4 elements at level 0 and 8 at levels 1 to 4 over the first len - len % 8
// elements; the last len % 8 are decided one by one.

#include <cstdint>

#include "primitives/vmath/vmath.h"

NuSPStatus NuVectorPowConstLevel0(const float* src, float exponent, float* dst, int32_t len);
NuSPStatus NuVectorPowConstLevel1(const float* src, float exponent, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorPowConstLevel4(const float* src, float exponent, float* dst, int32_t len);
NuSPStatus NuVectorPowConstA11Level1(const float* src, float exponent, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorPowConstA11Level4(const float* src, float exponent, float* dst, int32_t len);
