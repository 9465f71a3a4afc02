#pragma once
// Straight-line FFT kernels of the smallest orders. Every kernel reads all
// its input before it writes, so source and destination may be the same
// array; none checks anything. Unscaled kernels ignore the factor.
//
// Order 0 and 1 kernels are shared by levels 0 to 3 in both directions.
// The level-0 kernels of orders 2 to 5 are scalar code; the inverse real
// ones follow fixed groupings and are bit-identical wherever they are used.

#include "primitives/fft/fft_spec.h"

// Shared by levels 0 to 3.
void NuFFTRealOrder0(const float* source, float* destination, float factor);
void NuFFTRealOrder1(const float* source, float* destination, float factor);
void NuFFTRealScaledOrder0(const float* source, float* destination, float factor);
void NuFFTRealScaledOrder1(const float* source, float* destination, float factor);
void NuFFTComplexOrder0(const float* source, float* destination, float factor);
void NuFFTComplexOrder1(const float* source, float* destination, float factor);
void NuFFTComplexScaledOrder0(const float* source, float* destination, float factor);
void NuFFTComplexScaledOrder1(const float* source, float* destination, float factor);

// Level 0, forward: real transforms into the packed spectrum, complex
// transforms in natural order.
void NuFFTForwardRealOrder2(const float* source, float* destination, float factor);
void NuFFTForwardRealOrder3(const float* source, float* destination, float factor);
void NuFFTForwardRealOrder4(const float* source, float* destination, float factor);
void NuFFTForwardRealOrder5(const float* source, float* destination, float factor);
void NuFFTForwardRealScaledOrder2(const float* source, float* destination, float factor);
void NuFFTForwardRealScaledOrder3(const float* source, float* destination, float factor);
void NuFFTForwardRealScaledOrder4(const float* source, float* destination, float factor);
void NuFFTForwardRealScaledOrder5(const float* source, float* destination, float factor);
void NuFFTForwardComplexOrder2(const float* source, float* destination, float factor);
void NuFFTForwardComplexOrder3(const float* source, float* destination, float factor);
void NuFFTForwardComplexOrder4(const float* source, float* destination, float factor);
void NuFFTForwardComplexOrder5(const float* source, float* destination, float factor);
void NuFFTForwardComplexScaledOrder2(const float* source, float* destination, float factor);
void NuFFTForwardComplexScaledOrder3(const float* source, float* destination, float factor);
void NuFFTForwardComplexScaledOrder4(const float* source, float* destination, float factor);
void NuFFTForwardComplexScaledOrder5(const float* source, float* destination, float factor);

// Level 0, inverse: packed spectrum to N times the samples; complex
// transforms with e^(+2 pi i jk/N), natural order.
void NuFFTInverseRealOrder2(const float* source, float* destination, float factor);
void NuFFTInverseRealOrder3(const float* source, float* destination, float factor);
void NuFFTInverseRealOrder4(const float* source, float* destination, float factor);
void NuFFTInverseRealOrder5(const float* source, float* destination, float factor);
void NuFFTInverseRealScaledOrder2(const float* source, float* destination, float factor);
void NuFFTInverseRealScaledOrder3(const float* source, float* destination, float factor);
void NuFFTInverseRealScaledOrder4(const float* source, float* destination, float factor);
void NuFFTInverseRealScaledOrder5(const float* source, float* destination, float factor);
void NuFFTInverseComplexOrder2(const float* source, float* destination, float factor);
void NuFFTInverseComplexOrder3(const float* source, float* destination, float factor);
void NuFFTInverseComplexOrder4(const float* source, float* destination, float factor);
void NuFFTInverseComplexOrder5(const float* source, float* destination, float factor);
void NuFFTInverseComplexScaledOrder2(const float* source, float* destination, float factor);
void NuFFTInverseComplexScaledOrder3(const float* source, float* destination, float factor);
void NuFFTInverseComplexScaledOrder4(const float* source, float* destination, float factor);
void NuFFTInverseComplexScaledOrder5(const float* source, float* destination, float factor);
