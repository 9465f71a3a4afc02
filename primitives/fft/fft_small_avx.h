/*
 * Declares fixed-size transform kernels that share one signature: source, destination and factor.
 * No length is passed, so the caller's choice of kernel alone sets how much is read and written,
 * and a kernel of the wrong order or kind would still compile. Order n means 2^n points, real
 * points taking one float and complex points two. Level 4 has its own forward set, while the
 * inverse complex set is declared once per level by a macro.
 */
#pragma once
// Straight-line kernels of the smallest orders for the vector levels: the
// level-4 forward set, the level-4 order-0/1 variants and the inverse
// complex kernels of levels 1 to 4. Source and destination may be one array;
// unscaled kernels ignore the factor.

// Level 4, orders 0 and 1 (both directions).
void NuFFTRealOrder0Level4(const float* source, float* destination, float factor);
// Two points need only their sum and difference, as the one twiddle factor is -1. It is real, so
// the same kernel fits both directions.
void NuFFTRealOrder1Level4(const float* source, float* destination, float factor);
// A one-point transform is the value itself, which leaves the factor as the only change here.
void NuFFTRealOrder0ScaledLevel4(const float* source, float* destination, float factor);
void NuFFTRealOrder1ScaledLevel4(const float* source, float* destination, float factor);
void NuFFTComplexOrder0Level4(const float* source, float* destination, float factor);
void NuFFTComplexOrder1Level4(const float* source, float* destination, float factor);
void NuFFTComplexOrder0ScaledLevel4(const float* source, float* destination, float factor);
void NuFFTComplexOrder1ScaledLevel4(const float* source, float* destination, float factor);

// Level 4, forward, orders 2 to 5.
void NuFFTRealForwardOrder2Level4(const float* source, float* destination, float factor);
void NuFFTRealForwardOrder3Level4(const float* source, float* destination, float factor);
void NuFFTRealForwardOrder4Level4(const float* source, float* destination, float factor);
// Order 5 reads 2^5 = 32 real samples, so source needs 32 floats.
void NuFFTRealForwardOrder5Level4(const float* source, float* destination, float factor);
// In the names of orders 2 to 5 Scaled stands before the order, but in those of orders 0 and 1 it
// stands after it.
void NuFFTRealForwardScaledOrder2Level4(const float* source, float* destination, float factor);
void NuFFTRealForwardScaledOrder3Level4(const float* source, float* destination, float factor);
void NuFFTRealForwardScaledOrder4Level4(const float* source, float* destination, float factor);
void NuFFTRealForwardScaledOrder5Level4(const float* source, float* destination, float factor);
void NuFFTComplexForwardOrder2Level4(const float* source, float* destination, float factor);
void NuFFTComplexForwardOrder3Level4(const float* source, float* destination, float factor);
void NuFFTComplexForwardOrder4Level4(const float* source, float* destination, float factor);
void NuFFTComplexForwardOrder5Level4(const float* source, float* destination, float factor);
void NuFFTComplexForwardScaledOrder2Level4(const float* source, float* destination, float factor);
void NuFFTComplexForwardScaledOrder3Level4(const float* source, float* destination, float factor);
void NuFFTComplexForwardScaledOrder4Level4(const float* source, float* destination, float factor);
// Order 5 on complex data covers 32 points, which is 64 floats in each array, twice the real
// kernel's input.
void NuFFTComplexForwardScaledOrder5Level4(const float* source, float* destination, float factor);

// Inverse complex kernels of 4 to 32 points, levels 1 to 4 (bit-identical
// across these levels; the scaled ones multiply the finished outputs).
#define NU_FFT_INVERSE_COMPLEX_SMALL(L)                                                                              \
    void NuFFTInverseComplexOrder2Level##L(const float* source, float* destination, float factor);                 \
    void NuFFTInverseComplexOrder3Level##L(const float* source, float* destination, float factor);                 \
    void NuFFTInverseComplexOrder4Level##L(const float* source, float* destination, float factor);                 \
    void NuFFTInverseComplexOrder5Level##L(const float* source, float* destination, float factor);                 \
    void NuFFTInverseComplexScaledOrder2Level##L(const float* source, float* destination, float factor);           \
    void NuFFTInverseComplexScaledOrder3Level##L(const float* source, float* destination, float factor);           \
    void NuFFTInverseComplexScaledOrder4Level##L(const float* source, float* destination, float factor);           \
    void NuFFTInverseComplexScaledOrder5Level##L(const float* source, float* destination, float factor);
// Each use declares eight functions, orders 2 to 5 unscaled and scaled, with the level pasted onto
// the end of the name. A text search for a full name such as NuFFTInverseComplexOrder2Level1
// therefore finds no declaration here.
NU_FFT_INVERSE_COMPLEX_SMALL(1)
NU_FFT_INVERSE_COMPLEX_SMALL(2)
NU_FFT_INVERSE_COMPLEX_SMALL(3)
NU_FFT_INVERSE_COMPLEX_SMALL(4)
#undef NU_FFT_INVERSE_COMPLEX_SMALL
