#pragma once
// NuVectorInt16ToFloat / NuVectorInt32ToFloat: signed integers to floats,
// element by element, without scaling. Values without an exact float are
// rounded by the processor's conversion in the calling thread's rounding
// mode, identically at every level. The 32-bit form may convert in place.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

NuSPStatus NuVectorInt16ToFloatLevel0(const int16_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt16ToFloatLevel1(const int16_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt16ToFloatLevel2(const int16_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt16ToFloatLevel3(const int16_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt16ToFloatLevel4(const int16_t* source, float* destination, int32_t n);

NuSPStatus NuVectorInt32ToFloatLevel0(const int32_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt32ToFloatLevel1(const int32_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt32ToFloatLevel2(const int32_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt32ToFloatLevel3(const int32_t* source, float* destination, int32_t n);
NuSPStatus NuVectorInt32ToFloatLevel4(const int32_t* source, float* destination, int32_t n);
