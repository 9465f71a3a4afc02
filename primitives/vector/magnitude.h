#pragma once
// NuVectorMagnitude: sqrt(re^2 + im^2) of every (re, im) float pair.
//
// Level 0 works in double with the library square root, so the result is
// the magnitude rounded to float. Levels 1 to 4 (one code) work in float:
// the reciprocal-square-root estimate refined by one Newton step, and the
// exact square root for sums below the smallest normal float or NaN; a sum
// that overflows to +inf gives NaN there. The destination may start at the
// source's first float.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

NuSPStatus NuVectorMagnitudeLevel0(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorMagnitudeLevel1(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorMagnitudeLevel2(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorMagnitudeLevel3(const float* source, float* destination, int32_t n);
NuSPStatus NuVectorMagnitudeLevel4(const float* source, float* destination, int32_t n);
