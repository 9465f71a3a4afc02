#pragma once
// NuVectorPhase: atan2(im, re) of every (re, im) float pair, in radians.
//
// Level 0 takes the library's double atan2 and rounds it to float, with
// that function's special values. Levels 1 to 4 run NuVectorPhase32fc: a
// rational arctangent on [0, 1] with reciprocal estimates refined by one
// Newton step, and a table for pairs with a zero, infinite or NaN real part
// or an infinite or NaN imaginary part. There (-0, +-0), (+0, -0) and
// (+inf, negative) give +0, and a NaN result is the causing NaN with its
// sign bit cleared. The kernel clears the invalid-operation and underflow
// flags of MXCSR before it returns.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

NuSPStatus NuVectorPhaseLevel0(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorPhaseLevel1(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorPhaseLevel2(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorPhaseLevel3(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorPhaseLevel4(const float* source, float* destination, int32_t n);

// Kernels of levels 1 to 4 (one code, built per level); len is at least 1.
// 32fc reads len interleaved pairs, ReIm32f separate real and imaginary
// arrays. Neither reads past its inputs nor writes past len results.
void NuVectorPhase32fcLevel1(const float* source, float* destination, int32_t len);
void NuVectorPhase32fcLevel2(const float* source, float* destination, int32_t len);
void NuVectorPhase32fcLevel3(const float* source, float* destination, int32_t len);
void NuVectorPhase32fcLevel4(const float* source, float* destination, int32_t len);

void NuVectorPhaseReIm32fLevel1(const float* re, const float* im, float* destination, int64_t len);
void NuVectorPhaseReIm32fLevel2(const float* re, const float* im, float* destination, int64_t len);
void NuVectorPhaseReIm32fLevel3(const float* re, const float* im, float* destination, int64_t len);
void NuVectorPhaseReIm32fLevel4(const float* re, const float* im, float* destination, int64_t len);
