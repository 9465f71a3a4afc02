// Large-size forward scheme of level 1 (see fft_large_forward_body.h).

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_large_forward_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

const LargeForwardKernels kKernels = {
    true,
    NuFFTColumnOrderTableLevel1,
    NuFFTBlockOrderTableLevel1,
    NuFFTRowLimitLevel1,
    NuFFTComplexStagesForwardLevel1,
    NuVectorMulConstInPlaceLevel1,
    NuFFTBitReverseInPlaceComplexLevel1,
    NuFFTBitReverseCopyComplexLevel1,
    NuFFTBitReverseSwapComplexLevel1,
    NuFFTCopyBytesLevel1,
    NuFFTGatherBlockLevel1,
    NuFFTScatterBlockLevel1,
    NuFFTColumnRadix4ForwardLevel1,
    NuFFTColumnRadix8ForwardLevel1,
};

} // namespace

void NuFFTLargeForwardLevel1(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    LargeForward(kKernels, spec, src, dst, halfOrder, work);
}

void NuFFTLargeForwardInnerLevel1(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work)
{
    SplitPass(kKernels, spec, data, order, depth, static_cast<float*>(work));
}

void NuFFTLargeBitReverseLevel1(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    BitReversePhase(kKernels, spec, src, dst, halfOrder, static_cast<float*>(work));
}
