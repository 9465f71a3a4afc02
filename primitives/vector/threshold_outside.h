#pragma once
// Two-sided threshold kernels: each element x becomes valueLow when it lies
// below levelLow, otherwise valueHigh when it lies above levelHigh, otherwise
// stays. The four always come in the order levelLow, valueLow, levelHigh,
// valueHigh.
//
// Integer comparisons are signed. Float ones are ordered: x counts as below
// when (levelLow <= x) fails, so a NaN element gets valueLow, and as above
// when levelHigh < x. An element equal to a level stays (-0 against a +0
// level included). Below takes precedence over above, also for crossed
// levels.
//
// Float levels and values come by address; 16-bit ones are the low 16 bits
// of each argument, read as signed. One implementation (up to SSE3) serves
// processor levels 1 to 4. The kernels check nothing; source and destination
// are identical or do not overlap; a len below 1 writes nothing. The 32-bit
// integer in-place kernel writes back only elements, blocks or tail steps
// that change.

#include <cstdint>

void NuVectorThresholdReplaceOutside32fInPlace(float* srcdst, int32_t len, const float* levelLow,
                                               const float* valueLow, const float* levelHigh,
                                               const float* valueHigh);
void NuVectorThresholdReplaceOutside32f(const float* src, float* dst, int32_t len, const float* levelLow,
                                        const float* valueLow, const float* levelHigh, const float* valueHigh);

void NuVectorThresholdReplaceOutside64fInPlace(double* srcdst, int32_t len, const double* levelLow,
                                               const double* valueLow, const double* levelHigh,
                                               const double* valueHigh);
void NuVectorThresholdReplaceOutside64f(const double* src, double* dst, int32_t len, const double* levelLow,
                                        const double* valueLow, const double* levelHigh, const double* valueHigh);

void NuVectorThresholdReplaceOutside16sInPlace(int16_t* srcdst, int32_t len, int32_t levelLow, int32_t valueLow,
                                               int32_t levelHigh, int32_t valueHigh);
void NuVectorThresholdReplaceOutside16s(const int16_t* src, int16_t* dst, int32_t len, int32_t levelLow,
                                        int32_t valueLow, int32_t levelHigh, int32_t valueHigh);

void NuVectorThresholdReplaceOutside32sInPlace(int32_t* srcdst, int32_t len, int32_t levelLow, int32_t valueLow,
                                               int32_t levelHigh, int32_t valueHigh);
void NuVectorThresholdReplaceOutside32s(const int32_t* src, int32_t* dst, int32_t len, int32_t levelLow,
                                        int32_t valueLow, int32_t levelHigh, int32_t valueHigh);
