// Real split of level 1 (see fft_real_split_body.h).

#include "primitives/fft/fft_real_split_body.h"
#include "primitives/fft/fft_vector_kernels.h"

// Passes both split directions to the shared body, ignoring the unnamed count; the table must be
// 16-byte aligned for its aligned loads.
void NuFFTRealSplitForwardLevel1(float* data, uint64_t points, int64_t, const float* table)
{
    SplitForward(data, int64_t(points), table);
}

void NuFFTRealSplitInverseLevel1(const float* src, float* dst, uint64_t points, int64_t, const float* table)
{
    SplitInverse(src, dst, int64_t(points), table);
}
