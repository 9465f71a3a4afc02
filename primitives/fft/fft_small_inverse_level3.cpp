// Inverse complex straight-line kernels of level 3 (see fft_small_inverse_body.h).

#include "primitives/fft/fft_small_avx.h"
#include "primitives/fft/fft_small_inverse_body.h"

NU_FFT_DEFINE_INVERSE_COMPLEX_SMALL(3)
