#pragma once
// Single-level threshold kernels beside the float in-place one: each bounds
// every element by one level. clipAbove non-zero lowers the elements above
// the level to it; 0 raises the elements below it.
//
// Float rules put the element first in ordered comparisons (false with a
// NaN): clipAbove 1 keeps x only when x < L, clipAbove 0 only when x > L, so
// an element equal to the level becomes the level (its sign wins for zeros),
// a NaN element becomes the level and a NaN level turns every element into
// that NaN. Integer rules are signed minimum and maximum.
//
// One implementation (up to SSE3) serves processor levels 1 to 4. The kernels
// check nothing: pointers cover len elements, source and destination are the
// same vector or do not overlap. A len below 1 writes nothing. Any byte
// alignment is accepted.

#include <cstdint>

void NuVectorThreshold32f(const float* level, const float* src, float* dst, int32_t len, int32_t clipAbove);
void NuVectorThreshold64f(const double* level, const double* src, double* dst, int32_t len, int32_t clipAbove);
void NuVectorThreshold64fInPlace(const double* level, double* srcdst, int32_t len, int32_t clipAbove);

// The level is the low 16 bits of the first argument, read as signed.
void NuVectorThreshold16s(int32_t level, const int16_t* src, int16_t* dst, int32_t len, int32_t clipAbove);

// L if x < L, else x. The in-place form writes a block of 8 back only when
// one of its elements changes.
void NuVectorThresholdRaiseBelow32sInPlace(int32_t* srcdst, int32_t len, int32_t level);
void NuVectorThresholdRaiseBelow32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level);

// L if x > L, else x. The in-place form writes an element, block or tail
// step back only when one of its elements changes.
void NuVectorThresholdClipAbove32sInPlace(int32_t* srcdst, int32_t len, int32_t level);
void NuVectorThresholdClipAbove32s(const int32_t* src, int32_t* dst, int32_t len, int32_t level);
