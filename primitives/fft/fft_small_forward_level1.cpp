// Forward straight-line kernels of level 1 (see fft_small_forward_body.h).

#include "primitives/fft/fft_small_forward_body.h"
#include "primitives/fft/fft_vector_kernels.h"

// Binds each real and complex forward order to a kernel body by fixing the order and the scaled
// flag. Every entry passes source, destination and factor through unchanged, so the two variants
// of one order differ only in the last argument. Nothing here checks a pointer or keeps state
// between calls, so buffers of the right size are up to the caller.
void NuFFTRealForwardOrder2Level1(const float* s, float* d, float f) { RealOrder2(s, d, f, false); }
void NuFFTRealForwardScaledOrder2Level1(const float* s, float* d, float f) { RealOrder2(s, d, f, true); }
void NuFFTRealForwardOrder3Level1(const float* s, float* d, float f) { RealOrder3(s, d, f, false); }
void NuFFTRealForwardOrder4Level1(const float* s, float* d, float f) { RealOrder4(s, d, f, false); }
void NuFFTRealForwardOrder5Level1(const float* s, float* d, float f) { RealOrder5(s, d, f, false); }
void NuFFTRealForwardScaledOrder3Level1(const float* s, float* d, float f) { RealOrder3(s, d, f, true); }
void NuFFTRealForwardScaledOrder4Level1(const float* s, float* d, float f) { RealOrder4(s, d, f, true); }
void NuFFTRealForwardScaledOrder5Level1(const float* s, float* d, float f) { RealOrder5(s, d, f, true); }
// Order n stands for 2^n complex points: order 2 runs the four-point body and order 5 the 32-point
// one. At two floats a point, order 5 spans 64 floats.
void NuFFTComplexForwardOrder2Level1(const float* s, float* d, float f) { ComplexFour(s, d, f, false); }
void NuFFTComplexForwardOrder3Level1(const float* s, float* d, float f) { ComplexEight(s, d, f, false); }
void NuFFTComplexForwardOrder4Level1(const float* s, float* d, float f) { ComplexSixteen(s, d, f, false); }
void NuFFTComplexForwardOrder5Level1(const float* s, float* d, float f) { ComplexThirtyTwo(s, d, f, false); }
void NuFFTComplexForwardScaledOrder2Level1(const float* s, float* d, float f) { ComplexFour(s, d, f, true); }
void NuFFTComplexForwardScaledOrder3Level1(const float* s, float* d, float f) { ComplexEight(s, d, f, true); }
void NuFFTComplexForwardScaledOrder4Level1(const float* s, float* d, float f) { ComplexSixteen(s, d, f, true); }
void NuFFTComplexForwardScaledOrder5Level1(const float* s, float* d, float f) { ComplexThirtyTwo(s, d, f, true); }
