#pragma once
// Window generators: multiply a float vector in place by a symmetric
// Bartlett, Hann or Blackman window of its own length (at least 3).
// Length 3 sets both ends to +0 and leaves the middle. Otherwise each weight
// w(k) multiplies data[k] and data[n-1-k]; an odd length's centre is left
// untouched. Level 0 forms weights and products in double, levels 1 to 4 in
// float from their own recurrences (see the level files).

#include <cstdint>

#include "primitives/dispatch/catalogue.h"

NuSPStatus NuWindowBartlettLevel0(float* vector, int32_t n);
NuSPStatus NuWindowBartlettLevel1(float* vector, int32_t n);
NuSPStatus NuWindowBartlettLevel2(float* vector, int32_t n);
NuSPStatus NuWindowBartlettLevel3(float* vector, int32_t n);
NuSPStatus NuWindowBartlettLevel4(float* vector, int32_t n);

NuSPStatus NuWindowHannLevel0(float* vector, int32_t n);
NuSPStatus NuWindowHannLevel1(float* vector, int32_t n);
NuSPStatus NuWindowHannLevel2(float* vector, int32_t n);
NuSPStatus NuWindowHannLevel3(float* vector, int32_t n);
NuSPStatus NuWindowHannLevel4(float* vector, int32_t n);

// NuWindowBlackman passes alpha = -0.16f: 0.42 - 0.5 cos(k t) + 0.08 cos(2k t).
NuSPStatus NuWindowBlackmanLevel0(float* vector, int32_t n);
NuSPStatus NuWindowBlackmanLevel1(float* vector, int32_t n);
NuSPStatus NuWindowBlackmanLevel2(float* vector, int32_t n);
NuSPStatus NuWindowBlackmanLevel3(float* vector, int32_t n);
NuSPStatus NuWindowBlackmanLevel4(float* vector, int32_t n);

// Blackman with shape alpha: w(k) = (alpha+1)/2 - cos(k t)/2 - (alpha/2) cos(2k t).
NuSPStatus NuWindowBlackmanAlphaLevel0(float* vector, int32_t n, float alpha);
NuSPStatus NuWindowBlackmanAlphaLevel1(float* vector, int32_t n, float alpha);
NuSPStatus NuWindowBlackmanAlphaLevel2(float* vector, int32_t n, float alpha);
NuSPStatus NuWindowBlackmanAlphaLevel3(float* vector, int32_t n, float alpha);
NuSPStatus NuWindowBlackmanAlphaLevel4(float* vector, int32_t n, float alpha);

// Blackman kernels of levels 1 to 4 (one code, built per level). They weight
// the pairs (k, n-1-k), k < pairs, given the first and the last element, from
// the cosine recurrence x(k+1) = twoCos*x(k) - x(k-1), x(-1) = halfCos,
// x(0) = 0.5 (halfCos = cos(t)/2, twoCos = 2 cos(t)). Elements need no
// alignment. Complex elements are (re, im) float pairs, both parts scaled.
// The out-of-place kernels write only the pairs: an odd length's middle
// destination element (weight 1) is the caller's to fill.
void NuWindowBlackman32fInPlaceLevel1(float* first, float* last, const float* alpha, uint32_t pairs,
                                      const double* halfCos, const double* twoCos);
void NuWindowBlackman32fInPlaceLevel2(float* first, float* last, const float* alpha, uint32_t pairs,
                                      const double* halfCos, const double* twoCos);
void NuWindowBlackman32fInPlaceLevel3(float* first, float* last, const float* alpha, uint32_t pairs,
                                      const double* halfCos, const double* twoCos);
void NuWindowBlackman32fInPlaceLevel4(float* first, float* last, const float* alpha, uint32_t pairs,
                                      const double* halfCos, const double* twoCos);

void NuWindowBlackman32fLevel1(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                               float* destinationLast, const float* alpha, uint32_t pairs,
                               const double* halfCos, const double* twoCos);
void NuWindowBlackman32fLevel2(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                               float* destinationLast, const float* alpha, uint32_t pairs,
                               const double* halfCos, const double* twoCos);
void NuWindowBlackman32fLevel3(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                               float* destinationLast, const float* alpha, uint32_t pairs,
                               const double* halfCos, const double* twoCos);
void NuWindowBlackman32fLevel4(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                               float* destinationLast, const float* alpha, uint32_t pairs,
                               const double* halfCos, const double* twoCos);

void NuWindowBlackman32fcInPlaceLevel1(float* first, float* last, const float* alpha, uint32_t pairs,
                                       const double* halfCos, const double* twoCos);
void NuWindowBlackman32fcInPlaceLevel2(float* first, float* last, const float* alpha, uint32_t pairs,
                                       const double* halfCos, const double* twoCos);
void NuWindowBlackman32fcInPlaceLevel3(float* first, float* last, const float* alpha, uint32_t pairs,
                                       const double* halfCos, const double* twoCos);
void NuWindowBlackman32fcInPlaceLevel4(float* first, float* last, const float* alpha, uint32_t pairs,
                                       const double* halfCos, const double* twoCos);

void NuWindowBlackman32fcLevel1(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                                float* destinationLast, const float* alpha, uint32_t pairs,
                                const double* halfCos, const double* twoCos);
void NuWindowBlackman32fcLevel2(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                                float* destinationLast, const float* alpha, uint32_t pairs,
                                const double* halfCos, const double* twoCos);
void NuWindowBlackman32fcLevel3(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                                float* destinationLast, const float* alpha, uint32_t pairs,
                                const double* halfCos, const double* twoCos);
void NuWindowBlackman32fcLevel4(const float* sourceFirst, const float* sourceLast, float* destinationFirst,
                                float* destinationLast, const float* alpha, uint32_t pairs,
                                const double* halfCos, const double* twoCos);
