#pragma once

// Hand-written SSE kernels for the float loops of the audio code, the plain
// loops (unrolled by four) that run when the processor flags are cleared,
// and small vector operations on top of them.
//
// Pattern of every NuSSE kernel: values before the first 16-byte-aligned
// address of the array written (for reductions: read) go one at a time, then
// blocks of four vectors, then single vectors, then the rest one at a time.
// Reductions keep one four-lane accumulator (head and tail values go into
// lane 0) and finish with (lane 0 + lane 2) + (lane 1 + lane 3).
//
// The NuKernel* forms test the processor flag (core/processor_features.h)
// and run either the NuSSE kernel or the NuPlain loop; callers use those.
// Counts are 32-bit; a count of 0 or below writes nothing (reductions give 0).

#include <cstdint>

// --- SSE kernels ---------------------------------------------------------

// Largest abs(x[i]). Needs n >= 4 (the first four values seed the lanes);
// fewer values are taken one at a time (0 for none).
void NuSSEMaxAbs(const float* x, int32_t n, float* result);
void NuSSESum(const float* x, int32_t n, float* result);
void NuSSESumAbs(const float* x, int32_t n, float* result);
// x[i] := min(max(x[i], low), high), with the instruction's order of
// operands (a NaN sample becomes low).
void NuSSEClamp(float* x, int32_t n, float low, float high);
// x[i] := x[i] * c
void NuSSEMultiplyConst(float* x, int32_t n, float c);
// y[i] := x[i] * c
void NuSSEMultiplyConstTo(float* y, const float* x, int32_t n, float c);
// y[i] := y[i] + x[i] * c
void NuSSEMultiplyAddConst(float* y, const float* x, int32_t n, float c);
// y[i] := a[i] * b[i]
void NuSSEMultiply(float* y, const float* a, const float* b, int32_t n);
// y[i] := a[i] * c1 + b[i] * c2
void NuSSEMix2(float* y, const float* a, float c1, const float* b, float c2, int32_t n);
// out1[i] := out2[i] := in[i] * window[i] * gain
void NuSSEWindowToTwo(float* out1, float* out2, const float* in, const float* window, int32_t n, float gain);

// y[i] := Catmull-Rom cubic of x at q = position + i * step, with
// k = min(trunc(q), limit) and t = q - k, reading x[k - 1] .. x[k + 2] (the
// caller's guard samples cover k - 1 and k + 2). Evaluated as
// b + m0 t - (v + e) t^2 + v t^3 in single precision.
void NuSSEInterpolateCubic(double position, double step, int32_t n, const float* x, float* y, int32_t limit);
// The same on 16-bit samples, the result times 1/32768.
void NuSSEInterpolateCubic16(double position, double step, int32_t n, const int16_t* x, float* y, int32_t limit);

// --- Plain loops (unrolled by four) --------------------------------------

float NuPlainMaxAbs(const float* x, int32_t n);
// In-order single-precision sum.
float NuPlainSum(const float* x, int32_t n);
float NuPlainSumAbs(const float* x, int32_t n);
void NuPlainClamp(float* x, int32_t n, float low, float high);
void NuPlainMultiplyConst(float* x, int32_t n, float c);
void NuPlainMultiplyConstTo(float* y, const float* x, int32_t n, float c);
void NuPlainMultiplyAddConst(float* y, const float* x, int32_t n, float c);
void NuPlainMultiply(float* y, const float* a, const float* b, int32_t n);
void NuPlainMix2(float* y, const float* a, float c1, const float* b, float c2, int32_t n);
void NuPlainWindowToTwo(float* out1, float* out2, const float* in, const float* window, int32_t n, float gain);
// b + t((c - a)/2 + t(2c + a - (5b + d)/2 + t(3(b - c) - a + d)/2)) in double,
// stored as float; same indexing as the kernel.
void NuPlainInterpolateCubic(double position, double step, int32_t n, const float* x, float* y, int32_t limit);
// The same on 16-bit samples, converted to float and then multiplied by
// 1/32767 in single precision.
void NuPlainInterpolateCubic16(double position, double step, int32_t n, const int16_t* x, float* y, int32_t limit);

// --- Flag-tested forms (SSE flag; the interpolations test SSE2) ----------

float NuKernelMaxAbs(const float* x, int32_t n);  // below 4 values: the plain loop
float NuKernelSum(const float* x, int32_t n);
float NuKernelSumAbs(const float* x, int32_t n);
void NuKernelClamp(float* x, int32_t n, float low, float high);
void NuKernelMultiplyConstTo(float* y, const float* x, int32_t n, float c);
void NuKernelMultiplyAddConst(float* y, const float* x, int32_t n, float c);
void NuKernelMultiply(float* y, const float* a, const float* b, int32_t n);
void NuKernelMix2(float* y, const float* a, float c1, const float* b, float c2, int32_t n);
// One windowed, scaled block into two outputs.
void NuVectorWindowToTwo(float* out1, float* out2, const float* in, const float* window, int32_t n, float gain);
void NuKernelInterpolateCubic(double position, double step, int32_t n, const float* x, float* y, int32_t limit);
void NuKernelInterpolateCubic16(double position, double step, int32_t n, const int16_t* x, float* y, int32_t limit);

// --- Plain vector operations ---------------------------------------------

// x[i] := x[i] * c (the kernel when the SSE flag is set).
void NuMultiplyVector(float* x, int32_t n, float c);
// mid = (a + b) * 0.5, side = (a - b) * 0.5; may run in place (mid or side
// being a or b).
void NuEncodeMidSide(float* mid, float* side, const float* a, const float* b, int32_t n);
// a = mid + side, b = mid - side; may run in place.
void NuDecodeMidSide(float* a, float* b, const float* mid, const float* side, int32_t n);
// For i below n / 2: a[i] = frames[2i], b[i] = frames[2i + 1] (n counts
// floats, not frames).
void NuDeinterleaveStereo(float* a, float* b, const float* frames, int32_t n);
