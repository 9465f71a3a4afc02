// Kernel set of processor level 4 (see primitives/fft/fft_spec.h).

#include "primitives/dispatch/aligned_block.h"
#include "primitives/fft/fft_complex_avx.h"
#include "primitives/fft/fft_large_inverse.h"
#include "primitives/fft/fft_small.h"
#include "primitives/fft/fft_small_avx.h"
#include "primitives/fft/fft_tables.h"
#include "primitives/fft/fft_spec.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Adapters from the kernels' own arguments to the slot types.
void ComplexForward(const float* src, float* dst, int32_t points, const float* twiddles, const int32_t* bitReverse,
                    void* work)
{
    NuFFTComplexForwardLevel4(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void ComplexInverse(const float* src, float* dst, int32_t points, const float* twiddles, const int32_t* bitReverse,
                    void* work)
{
    NuFFTInverseComplexReorderLevel4(src, dst, uint64_t(points), twiddles, bitReverse, work);
}

void RadixForward(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTComplexStagesForwardLevel4(data, uint64_t(points), twiddles, work, interleave);
}

void RadixInverse(float* data, int32_t points, const float* twiddles, void* work, int32_t interleave)
{
    NuFFTInverseComplexLevel4(data, uint64_t(points), twiddles, work, interleave);
}
void BitReverseInPlace(float* data, int32_t points, const int32_t* table)
{
    NuFFTBitReverseInPlaceComplexLevel4(data, points, table);
}

void BitReverseCopy(const float* src, float* dst, int32_t points, const int32_t* table)
{
    NuFFTBitReverseCopyComplexLevel4(src, dst, points, table);
}

void PostProcess(float* data, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitForwardLevel4(data, uint64_t(points), direction, table);
}

void PreProcess(const float* src, float* dst, int32_t points, int32_t direction, const float* table)
{
    NuFFTRealSplitInverseLevel4(src, dst, uint64_t(points), direction, table);
}

void LargeInverse(const NuFFTSpec* spec, const float* src, float* dst, int32_t q, void* work)
{
    NuFFTInverseComplexLargeLevel4(spec, src, dst, q, work);
}

} // namespace

const NuFFTLevelKernels NuFFTKernelsLevel4 = {
    4,                                     // smallRealMaxOrder
    17,                                    // onePassMaxOrder
    18,                                    // directMaxOrder
    true,                                  // vectorLayout
    // small[direction][group][order]
    {{{NuFFTRealOrder0Level4, NuFFTRealOrder1Level4, NuFFTRealForwardOrder2Level4, NuFFTRealForwardOrder3Level4,
       NuFFTRealForwardOrder4Level4, NuFFTRealForwardOrder5Level4},
      {NuFFTRealOrder0ScaledLevel4, NuFFTRealOrder1ScaledLevel4, NuFFTRealForwardScaledOrder2Level4,
       NuFFTRealForwardScaledOrder3Level4, NuFFTRealForwardScaledOrder4Level4, NuFFTRealForwardScaledOrder5Level4},
      {NuFFTComplexOrder0Level4, NuFFTComplexOrder1Level4, NuFFTComplexForwardOrder2Level4,
       NuFFTComplexForwardOrder3Level4, NuFFTComplexForwardOrder4Level4, NuFFTComplexForwardOrder5Level4},
      {NuFFTComplexOrder0ScaledLevel4, NuFFTComplexOrder1ScaledLevel4, NuFFTComplexForwardScaledOrder2Level4,
       NuFFTComplexForwardScaledOrder3Level4, NuFFTComplexForwardScaledOrder4Level4,
       NuFFTComplexForwardScaledOrder5Level4}},
     // Inverse: the real kernels of orders 2 to 5 are the ones of every level.
     {{NuFFTRealOrder0Level4, NuFFTRealOrder1Level4, NuFFTInverseRealOrder2, NuFFTInverseRealOrder3,
       NuFFTInverseRealOrder4, NuFFTInverseRealOrder5},
      {NuFFTRealOrder0ScaledLevel4, NuFFTRealOrder1ScaledLevel4, NuFFTInverseRealScaledOrder2,
       NuFFTInverseRealScaledOrder3, NuFFTInverseRealScaledOrder4, NuFFTInverseRealScaledOrder5},
      {NuFFTComplexOrder0Level4, NuFFTComplexOrder1Level4, NuFFTInverseComplexOrder2Level4,
       NuFFTInverseComplexOrder3Level4, NuFFTInverseComplexOrder4Level4, NuFFTInverseComplexOrder5Level4},
      {NuFFTComplexOrder0ScaledLevel4, NuFFTComplexOrder1ScaledLevel4, NuFFTInverseComplexScaledOrder2Level4,
       NuFFTInverseComplexScaledOrder3Level4, NuFFTInverseComplexScaledOrder4Level4,
       NuFFTInverseComplexScaledOrder5Level4}}},
    NuFFTBuildSineTable,                   // buildSineTable
    NuFFTBuildVectorBitReverseTableLevel4, // buildBitReverseTable
    NuFFTBuildStageTableLevel4,            // buildRadixTable (stage table)
    NuFFTBuildVectorPostTableLevel4,       // buildPostTable
    NuFFTBuildVectorPreTableLevel4,        // buildPreTable
    NuFFTSplitSizeLevel4,                  // splitSize
    NuFFTSetupLargeLevel4,                 // setupLarge
    ComplexForward,                               // complexForward
    ComplexInverse,                               // complexInverse
    BitReverseInPlace,                     // bitReverseInPlace
    BitReverseCopy,                        // bitReverseCopy
    RadixForward,                               // radixForward
    RadixInverse,                               // radixInverse
    NuFFTLargeForwardLevel4,               // largeForward
    LargeInverse,                          // largeInverse
    PostProcess,                           // postProcess
    PreProcess,                            // preProcess
    NuVectorMulConstInPlaceLevel4,
    NuSPMallocLevel4,
    NuSPFreeLevel4,
};
