// Large-size forward scheme of level 4 (see fft_large_forward_body.h). The
// leaves run the level's own stage kernel, reached through its slot in the
// level-4 kernel set; everything else is level 4's copy of the shared code.

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_large_forward_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

void Stages(float* data, uint64_t points, const float* twiddles, void* work, int32_t interleaved)
{
    NuFFTKernelsLevel4.radixForward(data, int32_t(points), twiddles, work, interleaved);
}

const LargeForwardKernels kKernels = {
    false,
    NuFFTColumnOrderTableLevel4,
    NuFFTBlockOrderTableLevel4,
    NuFFTRowLimitLevel2,
    Stages,
    NuVectorMulConstInPlaceLevel4,
    NuFFTBitReverseInPlaceComplexLevel4,
    NuFFTBitReverseCopyComplexLevel4,
    NuFFTBitReverseSwapComplexLevel4,
    NuFFTCopyBytesLevel4,
    NuFFTGatherBlockLevel4,
    NuFFTScatterBlockLevel4,
    NuFFTColumnRadix4ForwardLevel4,
    NuFFTColumnRadix8ForwardLevel4,
};

} // namespace

void NuFFTLargeForwardLevel4(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    LargeForward(kKernels, spec, src, dst, halfOrder, work);
}

void NuFFTLargeForwardInnerLevel4(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work)
{
    SplitPass(kKernels, spec, data, order, depth, static_cast<float*>(work));
}

void NuFFTLargeBitReverseLevel4(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    BitReversePhase(kKernels, spec, src, dst, halfOrder, static_cast<float*>(work));
}
