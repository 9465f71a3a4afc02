#pragma once
// Threshold kernels with a replacement value: every element on one side of
// the level is replaced by a value, every other element is kept. An element
// equal to the level (a complex one whose squared magnitude equals L*L) is
// never replaced.
//
// Element replaced when (x element, L level, |z|^2 = re*re + im*im):
//   ReplaceBelow32f/64f   not (L <= x): below, or NaN
//   ReplaceAbove32f/64f   L < x (a NaN stays)
//   ReplaceBelow16s/16sc  x < L, |z|^2 < L*L, both exact integers
//   ReplaceAbove16s/16sc  x > L, |z|^2 > L*L
//   ReplaceBelow32fc/64fc |z|^2 < L*L in the element's precision (NaN stays)
//   ReplaceAbove32fc/64fc not (|z|^2 <= L*L): above, or NaN
//
// Source-to-destination kernels take (src, dst, len, level, value), in-place
// ones (srcdst, len, level, value); len counts elements (a complex pair is
// one). Float levels and values come by address and are read once; 16-bit
// levels and real values are the low 16 bits of the argument, read as
// signed; a complex value points to one (re, im) pair.
//
// One implementation (up to SSE3) serves processor levels 1 to 4. The
// kernels check nothing; source and destination are identical or do not
// overlap; a len below 1 writes nothing.

#include <cstdint>

void NuVectorThresholdReplaceBelow32f(const float* src, float* dst, int32_t len, const float* level,
                                      const float* value);
void NuVectorThresholdReplaceAbove32f(const float* src, float* dst, int32_t len, const float* level,
                                      const float* value);

void NuVectorThresholdReplaceBelow64f(const double* src, double* dst, int32_t len, const double* level,
                                      const double* value);
void NuVectorThresholdReplaceAbove64f(const double* src, double* dst, int32_t len, const double* level,
                                      const double* value);
void NuVectorThresholdReplaceBelow64fInPlace(double* srcdst, int32_t len, const double* level, const double* value);
void NuVectorThresholdReplaceAbove64fInPlace(double* srcdst, int32_t len, const double* level, const double* value);

void NuVectorThresholdReplaceBelow16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level, int32_t value);
void NuVectorThresholdReplaceAbove16s(const int16_t* src, int16_t* dst, int32_t len, int32_t level, int32_t value);

// (re, im) pairs of 16-bit integers; value points to one pair.
void NuVectorThresholdReplaceBelow16sc(const int16_t* src, int16_t* dst, int32_t len, int32_t level,
                                       const int16_t* value);
void NuVectorThresholdReplaceAbove16sc(const int16_t* src, int16_t* dst, int32_t len, int32_t level,
                                       const int16_t* value);

// (re, im) pairs of floats; the level is a float, value points to one pair.
void NuVectorThresholdReplaceBelow32fc(const float* src, float* dst, int32_t len, const float* level,
                                       const float* value);
void NuVectorThresholdReplaceAbove32fc(const float* src, float* dst, int32_t len, const float* level,
                                       const float* value);

// (re, im) pairs of doubles. The in-place forms write only replaced elements.
void NuVectorThresholdReplaceBelow64fcInPlace(double* srcdst, int32_t len, const double* level,
                                              const double* value);
void NuVectorThresholdReplaceBelow64fc(const double* src, double* dst, int32_t len, const double* level,
                                       const double* value);
void NuVectorThresholdReplaceAbove64fcInPlace(double* srcdst, int32_t len, const double* level,
                                              const double* value);
void NuVectorThresholdReplaceAbove64fc(const double* src, double* dst, int32_t len, const double* level,
                                       const double* value);
