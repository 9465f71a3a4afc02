#pragma once
// Extrema of a float vector: NuVectorMax, NuVectorMin, NuVectorMaxIndex,
// NuVectorMinIndex (value and first position; a null position pointer gives
// the plain extreme) and NuVectorMinMax.
//
// Every comparison is strict and ordered. Level 0 lets an element replace
// the held value only when it compares better, so NaN elements are passed
// over (a NaN first element stays). Levels 1 to 4 of Max, Min, MinMax and
// the block extremes of the position search keep the held value only when
// it compares better, so a NaN element takes over its lane: for data with
// NaN those results depend on where the NaN stands. The position search
// below 34 elements passes over NaN at every level. Without NaN all levels
// agree, except for the sign of a zero extreme when both zeros occur.

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

#define NU_DECLARE_EXTREMA_LEVEL(L)                                                              \
    NuSPStatus NuVectorMaxLevel##L(const float* source, int32_t n, float* maximum);              \
    NuSPStatus NuVectorMinLevel##L(const float* source, int32_t n, float* minimum);              \
    NuSPStatus NuVectorMaxIndexLevel##L(const float* source, int32_t n, float* maximum,          \
                                        int32_t* position);                                      \
    NuSPStatus NuVectorMinIndexLevel##L(const float* source, int32_t n, float* minimum,          \
                                        int32_t* position);                                      \
    NuSPStatus NuVectorMinMaxLevel##L(const float* source, int32_t n, float* minimum, float* maximum);

NU_DECLARE_EXTREMA_LEVEL(0)
NU_DECLARE_EXTREMA_LEVEL(1)
NU_DECLARE_EXTREMA_LEVEL(2)
NU_DECLARE_EXTREMA_LEVEL(3)
NU_DECLARE_EXTREMA_LEVEL(4)

#undef NU_DECLARE_EXTREMA_LEVEL
