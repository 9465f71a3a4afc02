#pragma once
// NuVectorMulComplex (element-wise complex product, each of the four
// products rounded before the sum) and NuVectorMaxEvery (vector[k] takes
// source[k] only where source[k] > vector[k]).

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

NuSPStatus NuVectorMulComplexLevel0(const float* first, const float* second, float* destination, int32_t n);
NuSPStatus NuVectorMulComplexLevel1(const float* first, const float* second, float* destination, int32_t n);
// Levels 2 to 4 share one implementation.
NuSPStatus NuVectorMulComplexLevel2(const float* first, const float* second, float* destination, int32_t n);

NuSPStatus NuVectorMaxEveryLevel0(const float* source, float* vector, int32_t n);
// Levels 1 to 4 share one implementation.
NuSPStatus NuVectorMaxEveryLevel1(const float* source, float* vector, int32_t n);
