#pragma once
// Complex threshold kernels by magnitude: every element keeps its phase
// while its magnitude is bounded by one level L. clipAbove 1 scales the
// elements above L down to it; 0 scales the elements below L up to it, and
// an element of magnitude 0 (no phase) becomes L on the real axis.
// Magnitudes are compared as squares, re*re + im*im against L*L, so only |L|
// matters for the test. Elements are (re, im) pairs counted as one; src and
// dst are the same vector or do not overlap. One implementation (up to
// SSE3) serves processor levels 1 to 4. The kernels check nothing; a len
// below 1 writes nothing.

#include <cstdint>

// 16-bit parts; the level is the low 16 bits of the first argument, signed.
// Squares are exact integers; a changed element is rescaled in double
// precision with s = sqrt(L*L / Q): each part p becomes trunc(|p| * s + C),
// limited to 32767, with the sign of p. Lowering (clipAbove non-zero) uses
// C = 1.25e-11 so an exact whole-number result is not truncated one below;
// raising uses C = 0.9999999999582077, rounding each part up. A zero element
// raised becomes (L, 0). Unchanged blocks of an in-place call are not
// written back.
void NuVectorThreshold16sc(int32_t level, const int16_t* src, int16_t* dst, int32_t len, int32_t clipAbove);

// Double parts: a changed element is multiplied by sqrt(L*L / Q); a raised
// element with Q = 0 gets the real part L and keeps its imaginary part. An
// element whose Q is NaN is left as it is.
void NuVectorThreshold64fc(const double* level, const double* src, double* dst, int32_t len, int32_t clipAbove);

// Float parts. No square root or division: the factor L / |z| comes from
// the reciprocal-square-root estimate refined by one Newton-Raphson step,
// within 5e-7 relative; its last bits depend on the processor maker.
// clipAbove 1 flags L*L < Q (a NaN Q is not flagged); any other value flags
// not (L*L <= Q) (a NaN Q is flagged). In a block of four (a pair or a single
// element at the tail, one element at an alignment head) holding a flagged
// element, the unflagged elements are multiplied by the factor for L*L,
// within 4e-7 of 1; every other element keeps its exact bits. Raising, an
// element with Q = 0 becomes ((re + L) * f, im * f). In place, a block
// without flagged elements is not written. L must be above 0.
void NuVectorThreshold32fcInPlace(const float* level, float* srcdst, int32_t len, int32_t clipAbove);
void NuVectorThreshold32fc(const float* level, const float* src, float* dst, int32_t len, int32_t clipAbove);
