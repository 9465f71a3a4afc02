// Large-size forward scheme of level 3 (see fft_large_forward_body.h).

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_large_forward_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Binds the shared forward scheme to level 3: one constant table collects the order tables, the
// row limit and the kernels, and the three entry points below hand it on with their arguments in
// the same order. The table is filled by position, so two swapped entries of matching type would
// still compile and run the wrong step. The row limit is the constant named for level 2.
const LargeForwardKernels kKernels = {
    false,
    NuFFTColumnOrderTableLevel3,
    NuFFTBlockOrderTableLevel3,
    NuFFTRowLimitLevel2,
    NuFFTComplexStagesForwardLevel3,
    NuVectorMulConstInPlaceLevel3,
    NuFFTBitReverseInPlaceComplexLevel3,
    NuFFTBitReverseCopyComplexLevel3,
    NuFFTBitReverseSwapComplexLevel3,
    NuFFTCopyBytesLevel3,
    NuFFTGatherBlockLevel3,
    NuFFTScatterBlockLevel3,
    NuFFTColumnRadix4ForwardLevel3,
    NuFFTColumnRadix8ForwardLevel3,
};

} // namespace

void NuFFTLargeForwardLevel3(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    LargeForward(kKernels, spec, src, dst, halfOrder, work);
}

void NuFFTLargeForwardInnerLevel3(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work)
{
    // The pass works in place on data, with work retyped as the float scratch buffer.
    SplitPass(kKernels, spec, data, order, depth, static_cast<float*>(work));
}

void NuFFTLargeBitReverseLevel3(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work)
{
    BitReversePhase(kKernels, spec, src, dst, halfOrder, static_cast<float*>(work));
}
