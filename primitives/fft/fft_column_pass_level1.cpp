// Column-pass routines of level 1 (see fft_column_pass_body.h).

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_column_pass_body.h"
#include "primitives/vector/vector_copy.h"

NuSPStatus NuFFTCopyBytesLevel1(const void* src, void* dst, int64_t bytes)
{
    return CopyBytes(src, dst, bytes, NuVectorCopyBytesLevel1);
}

void NuFFTGatherBlockLevel1(const float* src, float* dst, int64_t rowStride, int64_t rows, int32_t values)
{
    GatherBlock(src, dst, rowStride, rows, values);
}

void NuFFTScatterBlockLevel1(float* dst, const float* src, int64_t rowStride, int64_t rows, int32_t values, int32_t mode)
{
    ScatterBlock(dst, src, rowStride, rows, values, mode);
}

void NuFFTGatherBlockPlanarLevel1(const float* re, const float* im, float* dst, int64_t rowStrideFloats, int32_t rows,
                                  int32_t values)
{
    GatherBlockPlanar(re, im, dst, rowStrideFloats, rows, values);
}

void NuFFTScatterBlockPlanarLevel1(float* re, float* im, const float* src, int64_t rowStrideFloats, int32_t rows,
                                   int32_t values)
{
    ScatterBlockPlanar(re, im, src, rowStrideFloats, rows, values);
}

void NuFFTColumnRadix2ForwardLevel1(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<2, false>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix2InverseLevel1(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<2, true>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix4ForwardLevel1(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<4, false>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix4InverseLevel1(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<4, true>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix8ForwardLevel1(float* data, const float*, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<8, false>(data, data, lanes, groups, tw);
}

void NuFFTColumnRadix8InverseLevel1(float* data, const float*, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<8, true>(data, data, lanes, groups, tw);
}
