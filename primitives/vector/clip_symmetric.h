#pragma once
// Symmetric clip and magnitude threshold kernels, source to destination,
// with one level L and its negative N = 0 - L (formed once: +0 - L for
// floats, two's-complement wrapping for integers, so -32768 and -2^31 give
// N = L).
//
//   ClipSymmetric   t = (x < L) ? x : L, then (t > N) ? t : N. A NaN or +inf
//                   element becomes L, -inf becomes N; signed for integers.
//   ThresholdAbs    float: with S = bits(L) XOR bits(0 - L) (the sign bit for
//                   every non-zero, non-NaN level), the magnitude a = x with S
//                   cleared is raised to L ((a > L) ? a : L) and the sign bit
//                   of x put back: |x| < L gives L with x's sign (+0 -> +L,
//                   -0 -> -L, a NaN -> L with the NaN's sign), others stay.
//                   32s: (x >= 0) ? max(x, L) : min(x, N).
//                   16s: on unsigned 16-bit patterns with saturating
//                   arithmetic, u = (p - L) + L, then u - (u - W) with W the
//                   pattern of -L; the 32s rule for 1 <= L <= 32767.
//
// Float levels come by address; 16s levels are the low 16 bits of the int,
// read as signed. One implementation (up to SSE3) serves processor levels 1
// to 4. Source and destination are the same vector or do not overlap; the
// kernels check nothing, and a len below 1 writes nothing.

#include <cstdint>

void NuVectorClipSymmetric32f(const float* src, float* dst, int32_t len, const float* level);
void NuVectorThresholdAbs32f(const float* src, float* dst, int32_t len, const float* level);
void NuVectorClipSymmetric64f(const double* src, double* dst, int32_t len, const double* level);
void NuVectorThresholdAbs64f(const double* src, double* dst, int32_t len, const double* level);
void NuVectorClipSymmetric16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level);
void NuVectorThresholdAbs16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level);
void NuVectorClipSymmetric32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level);
void NuVectorThresholdAbs32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level);
