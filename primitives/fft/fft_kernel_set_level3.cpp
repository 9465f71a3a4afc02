// Kernel set of processor level 3 (see primitives/fft/fft_spec.h).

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
    NuFFTComplexForwardLevel3(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void ComplexInverse(const float* src, float* dst, int32_t points, const float* twiddles, const int32_t* bitReverse,
                    void* work)
{
    NuFFTComplexInverseLevel3(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void BitReverseInPlace(float* data, int32_t points, const int32_t* table)
{
    NuFFTBitReverseInPlaceComplexLevel3(data, points, table);
}

void BitReverseCopy(const float* src, float* dst, int32_t points, const int32_t* table)
{
    NuFFTBitReverseCopyComplexLevel3(src, dst, points, table);
}

void RadixForward(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTComplexStagesForwardLevel3(data, uint64_t(points), twiddles, work, interleave);
}

void RadixInverse(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTComplexStagesInverseLevel3(data, uint64_t(points), twiddles, work, interleave);
}

void PostProcess(float* data, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitForwardLevel3(data, uint64_t(points), direction, table);
}

void PreProcess(const float* src, float* dst, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitInverseLevel3(src, dst, uint64_t(points), direction, table);
}

void LargeInverse(const NuFFTSpec* spec, const float* src, float* dst, int32_t q, void* work)
{
    NuFFTInverseComplexLargeLevel3(spec, src, dst, q, work);
}

} // namespace

const NuFFTLevelKernels NuFFTKernelsLevel3 = {
    4,                                     // smallRealMaxOrder
    17,                                    // onePassMaxOrder
    18,                                    // directMaxOrder
    true,                                  // vectorLayout
    // small[direction][group][order]; orders 0 and 1 are the shared kernels.
    {{{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTRealForwardOrder2Level2, NuFFTRealForwardOrder3Level3,
       NuFFTRealForwardOrder4Level3, NuFFTRealForwardOrder5Level3},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTRealForwardScaledOrder2Level2,
       NuFFTRealForwardScaledOrder3Level3, NuFFTRealForwardScaledOrder4Level3, NuFFTRealForwardScaledOrder5Level3},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTComplexForwardOrder2Level3, NuFFTComplexForwardOrder3Level3,
       NuFFTComplexForwardOrder4Level3, NuFFTComplexForwardOrder5Level3},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTComplexForwardScaledOrder2Level3,
       NuFFTComplexForwardScaledOrder3Level3, NuFFTComplexForwardScaledOrder4Level3,
       NuFFTComplexForwardScaledOrder5Level3}},
     {{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTInverseRealOrder2, NuFFTInverseRealOrder3, NuFFTInverseRealOrder4,
       NuFFTInverseRealOrder5},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTInverseRealScaledOrder2, NuFFTInverseRealScaledOrder3,
       NuFFTInverseRealScaledOrder4, NuFFTInverseRealScaledOrder5},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTInverseComplexOrder2Level3, NuFFTInverseComplexOrder3Level3,
       NuFFTInverseComplexOrder4Level3, NuFFTInverseComplexOrder5Level3},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTInverseComplexScaledOrder2Level3,
       NuFFTInverseComplexScaledOrder3Level3, NuFFTInverseComplexScaledOrder4Level3,
       NuFFTInverseComplexScaledOrder5Level3}}},
    NuFFTBuildSineTable,                   // buildSineTable
    NuFFTBuildVectorBitReverseTableLevel2, // buildBitReverseTable
    NuFFTBuildStageTableLevel2,            // buildRadixTable (stage table)
    NuFFTBuildVectorPostTableLevel3,       // buildPostTable
    NuFFTBuildVectorPreTableLevel2,        // buildPreTable
    NuFFTSplitSizeLevel3,                  // splitSize
    NuFFTSetupLargeLevel3,                 // setupLarge
    ComplexForward,                        // complexForward
    ComplexInverse,                        // complexInverse
    BitReverseInPlace,                     // bitReverseInPlace
    BitReverseCopy,                        // bitReverseCopy
    RadixForward,                          // radixForward
    RadixInverse,                          // radixInverse
    NuFFTLargeForwardLevel3,               // largeForward
    LargeInverse,                          // largeInverse
    PostProcess,                           // postProcess
    PreProcess,                            // preProcess
    NuVectorMulConstInPlaceLevel3,
    NuSPMalloc,
    NuSPFree,
};
