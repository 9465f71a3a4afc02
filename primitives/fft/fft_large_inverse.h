#pragma once
// Large-order inverse complex FFT of levels 1 to 4: 2^q interleaved values
// in natural order, in place, scaled when the set-up record asks for an
// inverse scale. The row-column step takes data already bit-reversed and
// leaves it in the split layout below depth 0.

#include <cstdint>

#include "primitives/fft/fft_spec.h"

#define NU_FFT_LARGE_INVERSE(L)                                                                                    \
    void NuFFTInverseComplexLargeLevel##L(const NuFFTSpec* spec, const float* src, float* dst, int32_t q,          \
                                          void* work);                                                             \
    void NuFFTInverseComplexRowColumnLevel##L(const NuFFTSpec* spec, float* data, int32_t q, int32_t depth,        \
                                              void* work);
NU_FFT_LARGE_INVERSE(1)
NU_FFT_LARGE_INVERSE(2)
NU_FFT_LARGE_INVERSE(3)
NU_FFT_LARGE_INVERSE(4)
#undef NU_FFT_LARGE_INVERSE
