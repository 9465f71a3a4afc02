#pragma once
// Base-10 logarithm kernels.
//
// Table method (NuVectorLog10 at every level, NuVectorLog10A11 at level 0):
// the significand is reduced by a 129-entry table of short reciprocals to a
// small remainder, a degree-4 polynomial gives its logarithm, and the table's
// logarithm and the exponent's multiple of log10 2 are carried as an exact
// high and a rounded low part, all in single precision. Polynomial method
// (NuVectorLog10A11, levels 1 to 4): the significand is split at sqrt(2) and a
// degree-5 polynomial is evaluated, no table. Positive normal arguments take
// the vector path; zeros, negatives, infinities, NaNs and subnormals go to
// the element path with the rest of their block. Both paths give bit-identical
// results.

#include <cstdint>

#include "primitives/vmath/vmath.h"

// R_j = 0.43359375 * 128 / (128 + j) cut to 8 significant bits; T_j =
// log10(0.43359375 / R_j), halved argument for j >= 64; hi = T_j cut to 9
// significant bits, lo = T_j - hi rounded. j = 0..128.
struct NuVectorLog10TableEntry {
    float r;
    float hi;
    float lo;
};
extern const NuVectorLog10TableEntry NuVectorLog10Table[129];

NuSPStatus NuVectorLog10Level0(const float* src, float* dst, int32_t len);    // both forms
NuSPStatus NuVectorLog10Level1(const float* src, float* dst, int32_t len);    // levels 1 to 3
NuSPStatus NuVectorLog10Level4(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorLog10A11Level1(const float* src, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorLog10A11Level4(const float* src, float* dst, int32_t len);
