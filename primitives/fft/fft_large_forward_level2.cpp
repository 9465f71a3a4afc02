// Large-size forward scheme of level 2 (see fft_large_forward_body.h).

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_large_forward_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

const LargeForwardKernels kKernels = {
    false,
    NuFFTColumnOrderTableLevel2,
    NuFFTBlockOrderTableLevel2,
    NuFFTRowLimitLevel2,
    NuFFTComplexStagesForwardLevel2,
    NuVectorMulConstInPlaceLevel2,
    NuFFTBitReverseInPlaceComplexLevel2,
    NuFFTBitReverseCopyComplexLevel2,
    NuFFTBitReverseSwapComplexLevel2,
    NuFFTCopyBytesLevel2,
    NuFFTGatherBlockLevel2,
    NuFFTScatterBlockLevel2,
    NuFFTColumnRadix4ForwardLevel2,
    NuFFTColumnRadix8ForwardLevel2,
};

} // namespace

void NuFFTLargeForwardLevel2(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    LargeForward(kKernels, spec, src, dst, halfOrder, work);
}

void NuFFTLargeForwardInnerLevel2(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work)
{
    SplitPass(kKernels, spec, data, order, depth, static_cast<float*>(work));
}

void NuFFTLargeBitReverseLevel2(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    BitReversePhase(kKernels, spec, src, dst, halfOrder, static_cast<float*>(work));
}
