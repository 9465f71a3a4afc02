// Forward straight-line kernels of level 3 (see fft_small_forward_body.h).

#include "primitives/fft/fft_small_forward_body.h"
#include "primitives/fft/fft_vector_kernels.h"

// Gives level 3 its own set of forward entry points over the kernel bodies, with real transforms
// from order 3 and complex ones from order 2. Each entry only picks a body and says whether the
// factor applies; the arithmetic, and with it the rounding, belongs to the body. A change to a
// body therefore reaches all entries that name it.
void NuFFTRealForwardOrder3Level3(const float* s, float* d, float f) { RealOrder3(s, d, f, false); }
void NuFFTRealForwardOrder4Level3(const float* s, float* d, float f) { RealOrder4(s, d, f, false); }
void NuFFTRealForwardOrder5Level3(const float* s, float* d, float f) { RealOrder5(s, d, f, false); }
void NuFFTRealForwardScaledOrder3Level3(const float* s, float* d, float f) { RealOrder3(s, d, f, true); }
void NuFFTRealForwardScaledOrder4Level3(const float* s, float* d, float f) { RealOrder4(s, d, f, true); }
void NuFFTRealForwardScaledOrder5Level3(const float* s, float* d, float f) { RealOrder5(s, d, f, true); }
// The factor is handed on even when the flag is false, so the flag alone tells the body which
// variant is wanted.
void NuFFTComplexForwardOrder2Level3(const float* s, float* d, float f) { ComplexFour(s, d, f, false); }
void NuFFTComplexForwardOrder3Level3(const float* s, float* d, float f) { ComplexEight(s, d, f, false); }
void NuFFTComplexForwardOrder4Level3(const float* s, float* d, float f) { ComplexSixteen(s, d, f, false); }
void NuFFTComplexForwardOrder5Level3(const float* s, float* d, float f) { ComplexThirtyTwo(s, d, f, false); }
void NuFFTComplexForwardScaledOrder2Level3(const float* s, float* d, float f) { ComplexFour(s, d, f, true); }
void NuFFTComplexForwardScaledOrder3Level3(const float* s, float* d, float f) { ComplexEight(s, d, f, true); }
void NuFFTComplexForwardScaledOrder4Level3(const float* s, float* d, float f) { ComplexSixteen(s, d, f, true); }
void NuFFTComplexForwardScaledOrder5Level3(const float* s, float* d, float f) { ComplexThirtyTwo(s, d, f, true); }
