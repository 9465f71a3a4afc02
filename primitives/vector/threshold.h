#pragma once
// NuVectorThreshold: raises, in place, every element below a level to it.
//
// Level 0 keeps x unless level > x, so a NaN element stays and a NaN level
// changes nothing. Levels 1 to 4 keep x only when x > level: a NaN element
// becomes the level, a NaN level fills the vector with it, and an element
// equal to the level is replaced by it (+0 level turns -0 into +0).

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

NuSPStatus NuVectorThresholdLevel0(float* vector, int32_t n, float level);
NuSPStatus NuVectorThresholdLevel1(float* vector, int32_t n, float level);
NuSPStatus NuVectorThresholdLevel2(float* vector, int32_t n, float level);
NuSPStatus NuVectorThresholdLevel3(float* vector, int32_t n, float level);
NuSPStatus NuVectorThresholdLevel4(float* vector, int32_t n, float level);

// The level bodies behind the entries, which always pass mode 0 (raise the
// elements below the level); mode 4 lowers the elements above it instead.
// NuSPStsNullPtr, then NuSPStsSizeErr (n below 1), then NuSPStsBadArg for a
// mode other than 0 or 4.
constexpr int32_t NuThresholdModeRaise = 0;
constexpr int32_t NuThresholdModeLower = 4;
NuSPStatus NuVectorThresholdModeLevel0(float* vector, int32_t n, float level, int32_t mode);
NuSPStatus NuVectorThresholdModeLevel1(float* vector, int32_t n, float level, int32_t mode);
NuSPStatus NuVectorThresholdModeLevel2(float* vector, int32_t n, float level, int32_t mode);
NuSPStatus NuVectorThresholdModeLevel3(float* vector, int32_t n, float level, int32_t mode);
NuSPStatus NuVectorThresholdModeLevel4(float* vector, int32_t n, float level, int32_t mode);

// Kernel of levels 1 to 4 (one code, built per level). With clipAbove 0 each
// x becomes (x > *level ? x : *level), with clipAbove 1 (x < *level ? x :
// *level). len is at least 1; the vector may have any byte alignment.
void NuVectorThreshold32fInPlaceLevel1(const float* level, float* srcdst, int32_t len, int32_t clipAbove);
void NuVectorThreshold32fInPlaceLevel2(const float* level, float* srcdst, int32_t len, int32_t clipAbove);
void NuVectorThreshold32fInPlaceLevel3(const float* level, float* srcdst, int32_t len, int32_t clipAbove);
void NuVectorThreshold32fInPlaceLevel4(const float* level, float* srcdst, int32_t len, int32_t clipAbove);
