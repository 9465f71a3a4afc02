#pragma once
// Element-wise square kernels behind levels 1 to 4 of NuVectorSquare and
// NuVectorSquareInPlace (the in-place entry passes its vector twice). One
// code, built once per level (up to SSE3; level 4 has no wider form).
// They check nothing: n is at least 1 and the pointers cover n elements.
// The destination is the source itself or does not overlap it.
//
//   32f:  d[i] = s[i] * s[i]
//   64f:  the same in double precision
//   32fc, 64fc: complex (re, im) pairs, one element per pair:
//         re' = re*re - im*im, im' = re*im + re*im

#include <cstdint>

void NuVectorSquare32fLevel1(const float* source, float* destination, int32_t n);
void NuVectorSquare32fLevel2(const float* source, float* destination, int32_t n);
void NuVectorSquare32fLevel3(const float* source, float* destination, int32_t n);
void NuVectorSquare32fLevel4(const float* source, float* destination, int32_t n);

void NuVectorSquare64fLevel1(const double* source, double* destination, int32_t n);
void NuVectorSquare64fLevel2(const double* source, double* destination, int32_t n);
void NuVectorSquare64fLevel3(const double* source, double* destination, int32_t n);
void NuVectorSquare64fLevel4(const double* source, double* destination, int32_t n);

void NuVectorSquare32fcLevel1(const float* source, float* destination, int32_t n);
void NuVectorSquare32fcLevel2(const float* source, float* destination, int32_t n);
void NuVectorSquare32fcLevel3(const float* source, float* destination, int32_t n);
void NuVectorSquare32fcLevel4(const float* source, float* destination, int32_t n);

void NuVectorSquare64fcLevel1(const double* source, double* destination, int32_t n);
void NuVectorSquare64fcLevel2(const double* source, double* destination, int32_t n);
void NuVectorSquare64fcLevel3(const double* source, double* destination, int32_t n);
void NuVectorSquare64fcLevel4(const double* source, double* destination, int32_t n);
