// Kernel set of processor level 2 (see primitives/fft/fft_spec.h).

#include "primitives/dispatch/aligned_block.h"
#include "primitives/fft/fft_large_inverse.h"
#include "primitives/fft/fft_small.h"
#include "primitives/fft/fft_small_avx.h"
#include "primitives/fft/fft_spec.h"
#include "primitives/fft/fft_tables.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Adapters from the kernels' own arguments to the slot types.
void ComplexForward(const float* src, float* dst, int32_t points, const float* twiddles, const int32_t* bitReverse,
                    void* work)
{
    NuFFTComplexForwardLevel2(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void ComplexInverse(const float* src, float* dst, int32_t points, const float* twiddles, const int32_t* bitReverse,
                    void* work)
{
    NuFFTComplexInverseLevel2(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void BitReverseInPlace(float* data, int32_t points, const int32_t* table)
{
    NuFFTBitReverseInPlaceComplexLevel2(data, points, table);
}

void BitReverseCopy(const float* src, float* dst, int32_t points, const int32_t* table)
{
    NuFFTBitReverseCopyComplexLevel2(src, dst, points, table);
}

void RadixForward(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTComplexStagesForwardLevel2(data, uint64_t(points), twiddles, work, interleave);
}

void RadixInverse(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTComplexStagesInverseLevel2(data, uint64_t(points), twiddles, work, interleave);
}

void PostProcess(float* data, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitForwardLevel2(data, uint64_t(points), direction, table);
}

void PreProcess(const float* src, float* dst, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitInverseLevel2(src, dst, uint64_t(points), direction, table);
}

void LargeInverse(const NuFFTSpec* spec, const float* src, float* dst, int32_t q, void* work)
{
    NuFFTInverseComplexLargeLevel2(spec, src, dst, q, work);
}

} // namespace

const NuFFTLevelKernels NuFFTKernelsLevel2 = {
    4,                                     // smallRealMaxOrder
    17,                                    // onePassMaxOrder
    18,                                    // directMaxOrder
    true,                                  // vectorLayout
    // small[direction][group][order]; orders 0 and 1 are the shared kernels.
    {{{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTRealForwardOrder2Level2, NuFFTRealForwardOrder3Level2,
       NuFFTRealForwardOrder4Level2, NuFFTRealForwardOrder5Level2},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTRealForwardScaledOrder2Level2,
       NuFFTRealForwardScaledOrder3Level2, NuFFTRealForwardScaledOrder4Level2, NuFFTRealForwardScaledOrder5Level2},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTComplexForwardOrder2Level2, NuFFTComplexForwardOrder3Level2,
       NuFFTComplexForwardOrder4Level2, NuFFTComplexForwardOrder5Level2},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTComplexForwardScaledOrder2Level2,
       NuFFTComplexForwardScaledOrder3Level2, NuFFTComplexForwardScaledOrder4Level2,
       NuFFTComplexForwardScaledOrder5Level2}},
     {{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTInverseRealOrder2, NuFFTInverseRealOrder3, NuFFTInverseRealOrder4,
       NuFFTInverseRealOrder5},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTInverseRealScaledOrder2, NuFFTInverseRealScaledOrder3,
       NuFFTInverseRealScaledOrder4, NuFFTInverseRealScaledOrder5},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTInverseComplexOrder2Level2, NuFFTInverseComplexOrder3Level2,
       NuFFTInverseComplexOrder4Level2, NuFFTInverseComplexOrder5Level2},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTInverseComplexScaledOrder2Level2,
       NuFFTInverseComplexScaledOrder3Level2, NuFFTInverseComplexScaledOrder4Level2,
       NuFFTInverseComplexScaledOrder5Level2}}},
    NuFFTBuildSineTable,                   // buildSineTable
    NuFFTBuildVectorBitReverseTableLevel2, // buildBitReverseTable
    NuFFTBuildStageTableLevel2,            // buildRadixTable (stage table)
    NuFFTBuildVectorPostTableLevel2,       // buildPostTable
    NuFFTBuildVectorPreTableLevel2,        // buildPreTable
    NuFFTSplitSizeLevel2,                  // splitSize
    NuFFTSetupLargeLevel2,                 // setupLarge
    ComplexForward,                        // complexForward
    ComplexInverse,                        // complexInverse
    BitReverseInPlace,                     // bitReverseInPlace
    BitReverseCopy,                        // bitReverseCopy
    RadixForward,                          // radixForward
    RadixInverse,                          // radixInverse
    NuFFTLargeForwardLevel2,               // largeForward
    LargeInverse,                          // largeInverse
    PostProcess,                           // postProcess
    PreProcess,                            // preProcess
    NuVectorMulConstInPlaceLevel2,
    NuSPMalloc,
    NuSPFree,
};
