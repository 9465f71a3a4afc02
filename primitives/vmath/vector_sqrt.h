#pragma once
// Square root kernels.
//
// NuVectorSqrt on levels 0 to 2 refines the processor's reciprocal-square-
// root estimate by a third-order correction (within one unit in the last
// place); on levels 3 and 4 it takes the square-root instruction (correctly
// rounded). NuVectorSqrtA11 on levels 1 to 4 is the estimate times x (about
// 11 bits). Level 0 runs every element through the element routine; the
// other levels take blocks of 8 (4 for the square-root instruction) and send
// a block with a special lane wholly to the element routine. The estimate's
// low bits differ between processor makers; results depend on them only
// within the stated accuracy.

#include <cstdint>

#include "primitives/vmath/vmath.h"

NuSPStatus NuVectorSqrtLevel0(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtLevel1(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtLevel2(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtLevel3(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtLevel4(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtA11Level1(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtA11Level2(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtA11Level3(const float* src, float* dst, int32_t len);
NuSPStatus NuVectorSqrtA11Level4(const float* src, float* dst, int32_t len);
