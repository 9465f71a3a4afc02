#pragma once
// Natural logarithm kernels.
//
// Table method (NuVectorLn at every level, NuVectorLnA11 at level 0): the
// significand is reduced by a 65-entry reciprocal table, a degree-4 series
// gives the remainder's logarithm, carried as an exact high sum and a
// rounded low sum. Polynomial method (NuVectorLnA11, levels 1 to 4): the
// significand is brought into [sqrt(2)/2, sqrt(2)) and a degree-5 polynomial
// gives about 14 correct bits. Blocks of 8 positive normal arguments take the
// vector path; elsewhere elements go one at a time until the remaining count
// is a multiple of 8 again. Both paths give bit-identical results.

#include <cstdint>

#include "primitives/vmath/vmath.h"

// R_j = round(16384 / (64 + j)) / 256, HI_j = -ln(R_j) cut to a multiple of
// 2^-14, LO_j = -ln(R_j) - HI_j rounded.
struct NuVectorLnTableEntry {
    float r;
    float hi;
    float lo;
};
extern const NuVectorLnTableEntry NuVectorLnTable[65];

NuSPStatus NuVectorLnLevel0(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorLnLevel1(const float* src, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorLnLevel4(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorLnA11Level1(const float* src, float* dst, int32_t len); // levels 1 to 3
NuSPStatus NuVectorLnA11Level4(const float* src, float* dst, int32_t len);
