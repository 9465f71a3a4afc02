// Column-pass routines of level 2 (see fft_column_pass_body.h).

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_column_pass_body.h"
#include "primitives/vector/vector_copy.h"

NuSPStatus NuFFTCopyBytesLevel2(const void* src, void* dst, int64_t bytes)
{
    return CopyBytes(src, dst, bytes, NuVectorCopyBytesLevel2);
}

void NuFFTGatherBlockLevel2(const float* src, float* dst, int64_t rowStride, int64_t rows, int32_t values)
{
    GatherBlock(src, dst, rowStride, rows, values);
}

void NuFFTScatterBlockLevel2(float* dst, const float* src, int64_t rowStride, int64_t rows, int32_t values, int32_t mode)
{
    ScatterBlock(dst, src, rowStride, rows, values, mode);
}

void NuFFTGatherBlockPlanarLevel2(const float* re, const float* im, float* dst, int64_t rowStrideFloats, int32_t rows,
                                  int32_t values)
{
    GatherBlockPlanar(re, im, dst, rowStrideFloats, rows, values);
}

void NuFFTScatterBlockPlanarLevel2(float* re, float* im, const float* src, int64_t rowStrideFloats, int32_t rows,
                                   int32_t values)
{
    ScatterBlockPlanar(re, im, src, rowStrideFloats, rows, values);
}

void NuFFTColumnRadix2ForwardLevel2(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<2, false>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix2InverseLevel2(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<2, true>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix4ForwardLevel2(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<4, false>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix4InverseLevel2(const float* src, float* dst, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<4, true>(src, dst, lanes, groups, tw);
}

void NuFFTColumnRadix8ForwardLevel2(float* data, const float*, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<8, false>(data, data, lanes, groups, tw);
}

void NuFFTColumnRadix8InverseLevel2(float* data, const float*, int64_t lanes, int64_t groups, const float* tw)
{
    ColumnPass<8, true>(data, data, lanes, groups, tw);
}
