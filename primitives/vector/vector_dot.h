#pragma once
// NuVectorDotProduct: a single-precision sum of products whose grouping
// depends on the level, the length and the two addresses (see the level
// files); the result is written once, after all input has been read.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

NuSPStatus NuVectorDotProductLevel0(const float* first, const float* second, int32_t n, float* result);
NuSPStatus NuVectorDotProductLevel1(const float* first, const float* second, int32_t n, float* result);
// Levels 2 to 4 share one implementation.
NuSPStatus NuVectorDotProductLevel2(const float* first, const float* second, int32_t n, float* result);
