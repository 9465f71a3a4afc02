#pragma once
// Column-pass routines of the large complex transforms of levels 1 to 4
// (forward scheme and inverse scheme alike); see fft_column_pass_body.h for
// the geometry. Levels 2 and 3 run the level-1 code; level 4 its own copy
// with the same results. Values are complex floats; strides, lanes, groups
// and rows count values.

#include <cstdint>

#include "primitives/dispatch/status.h"

#define NU_FFT_COLUMN_PASS_SET(L)                                                                                  \
    /* -8 for a null pointer, -6 for a count below 1 (low 32 bits), else copies and 0. */                        \
    NuSPStatus NuFFTCopyBytesLevel##L(const void* src, void* dst, int64_t bytes);                                  \
    void NuFFTGatherBlockLevel##L(const float* src, float* dst, int64_t rowStride, int64_t rows, int32_t values);  \
    void NuFFTScatterBlockLevel##L(float* dst, const float* src, int64_t rowStride, int64_t rows, int32_t values,  \
                                   int32_t mode);                                                                  \
    void NuFFTGatherBlockPlanarLevel##L(const float* re, const float* im, float* dst, int64_t rowStrideFloats,     \
                                        int32_t rows, int32_t values);                                             \
    void NuFFTScatterBlockPlanarLevel##L(float* re, float* im, const float* src, int64_t rowStrideFloats,          \
                                         int32_t rows, int32_t values);                                            \
    void NuFFTColumnRadix2ForwardLevel##L(const float* src, float* dst, int64_t lanes, int64_t groups,             \
                                          const float* twiddles);                                                  \
    void NuFFTColumnRadix2InverseLevel##L(const float* src, float* dst, int64_t lanes, int64_t groups,             \
                                          const float* twiddles);                                                  \
    void NuFFTColumnRadix4ForwardLevel##L(const float* src, float* dst, int64_t lanes, int64_t groups,             \
                                          const float* twiddles);                                                  \
    void NuFFTColumnRadix4InverseLevel##L(const float* src, float* dst, int64_t lanes, int64_t groups,             \
                                          const float* twiddles);                                                  \
    void NuFFTColumnRadix8ForwardLevel##L(float* data, const float* unused, int64_t lanes, int64_t groups,         \
                                          const float* twiddles);                                                  \
    void NuFFTColumnRadix8InverseLevel##L(float* data, const float* unused, int64_t lanes, int64_t groups,         \
                                          const float* twiddles);

NU_FFT_COLUMN_PASS_SET(1)
NU_FFT_COLUMN_PASS_SET(2)
NU_FFT_COLUMN_PASS_SET(3)
NU_FFT_COLUMN_PASS_SET(4)
#undef NU_FFT_COLUMN_PASS_SET
