// Kernel set of processor level 1 (see primitives/fft/fft_spec.h).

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
    NuFFTComplexForwardLevel1(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void ComplexInverse(const float* src, float* dst, int32_t points, const float* twiddles, const int32_t* bitReverse,
                    void* work)
{
    NuFFTComplexInverseLevel1(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void BitReverseInPlace(float* data, int32_t points, const int32_t* table)
{
    NuFFTBitReverseInPlaceComplexLevel1(data, points, table);
}

void BitReverseCopy(const float* src, float* dst, int32_t points, const int32_t* table)
{
    NuFFTBitReverseCopyComplexLevel1(src, dst, points, table);
}

void RadixForward(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTComplexStagesForwardLevel1(data, uint64_t(points), twiddles, work, interleave);
}

void RadixInverse(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTComplexStagesInverseLevel1(data, uint64_t(points), twiddles, work, interleave);
}

void PostProcess(float* data, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitForwardLevel1(data, uint64_t(points), direction, table);
}

void PreProcess(const float* src, float* dst, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitInverseLevel1(src, dst, uint64_t(points), direction, table);
}

void LargeInverse(const NuFFTSpec* spec, const float* src, float* dst, int32_t q, void* work)
{
    NuFFTInverseComplexLargeLevel1(spec, src, dst, q, work);
}

} // namespace

const NuFFTLevelKernels NuFFTKernelsLevel1 = {
    4,                                     // smallRealMaxOrder
    16,                                    // onePassMaxOrder
    17,                                    // directMaxOrder
    true,                                  // vectorLayout
    // small[direction][group][order]; orders 0 and 1 are the shared kernels.
    {{{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTRealForwardOrder2Level1, NuFFTRealForwardOrder3Level1,
       NuFFTRealForwardOrder4Level1, NuFFTRealForwardOrder5Level1},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTRealForwardScaledOrder2Level1,
       NuFFTRealForwardScaledOrder3Level1, NuFFTRealForwardScaledOrder4Level1, NuFFTRealForwardScaledOrder5Level1},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTComplexForwardOrder2Level1, NuFFTComplexForwardOrder3Level1,
       NuFFTComplexForwardOrder4Level1, NuFFTComplexForwardOrder5Level1},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTComplexForwardScaledOrder2Level1,
       NuFFTComplexForwardScaledOrder3Level1, NuFFTComplexForwardScaledOrder4Level1,
       NuFFTComplexForwardScaledOrder5Level1}},
     {{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTInverseRealOrder2, NuFFTInverseRealOrder3, NuFFTInverseRealOrder4,
       NuFFTInverseRealOrder5},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTInverseRealScaledOrder2, NuFFTInverseRealScaledOrder3,
       NuFFTInverseRealScaledOrder4, NuFFTInverseRealScaledOrder5},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTInverseComplexOrder2Level1, NuFFTInverseComplexOrder3Level1,
       NuFFTInverseComplexOrder4Level1, NuFFTInverseComplexOrder5Level1},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTInverseComplexScaledOrder2Level1,
       NuFFTInverseComplexScaledOrder3Level1, NuFFTInverseComplexScaledOrder4Level1,
       NuFFTInverseComplexScaledOrder5Level1}}},
    NuFFTBuildSineTable,                   // buildSineTable
    NuFFTBuildVectorBitReverseTableLevel1, // buildBitReverseTable
    NuFFTBuildStageTableLevel1,            // buildRadixTable (stage table)
    NuFFTBuildVectorPostTableLevel1,       // buildPostTable
    NuFFTBuildVectorPreTableLevel1,        // buildPreTable
    NuFFTSplitSizeLevel1,                  // splitSize
    NuFFTSetupLargeLevel1,                 // setupLarge
    ComplexForward,                        // complexForward
    ComplexInverse,                        // complexInverse
    BitReverseInPlace,                     // bitReverseInPlace
    BitReverseCopy,                        // bitReverseCopy
    RadixForward,                          // radixForward
    RadixInverse,                          // radixInverse
    NuFFTLargeForwardLevel1,               // largeForward
    LargeInverse,                          // largeInverse
    PostProcess,                           // postProcess
    PreProcess,                            // preProcess
    NuVectorMulConstInPlaceLevel1,
    NuSPMalloc,
    NuSPFree,
};
