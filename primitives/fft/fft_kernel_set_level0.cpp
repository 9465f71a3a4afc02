// Kernel set of processor level 0 (see primitives/fft/fft_spec.h).

#include "primitives/dispatch/aligned_block.h"
#include "primitives/fft/fft_level0.h"
#include "primitives/fft/fft_small.h"
#include "primitives/fft/fft_spec.h"
#include "primitives/fft/fft_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Adapter that gives the radix-4 kernel the signature the kernel set expects. The last two
// arguments are dropped because the kernel works in place without scratch memory; the data must
// already be in bit-reversed order.
void RadixForward(float* data, int32_t points, const float* records, void*, int32_t)
{
    NuFFTRadix4Forward32fc(data, points, records);
}

// Inverse twin of the adapter above, with the same need for bit-reversed input. Neither scales, so
// the caller has to apply the factor separately.
void RadixInverse(float* data, int32_t points, const float* records, void*, int32_t)
{
    NuFFTInverseComplexLevel0(data, points, records);
}

// Only the argument order differs: the unused integer in the middle is dropped and the table is
// passed on.
void PostProcess(float* data, int32_t points, int32_t, const float* table)
{
    NuFFTRealPostProcessLevel0(data, points, table);
}

} // namespace

// The initialiser is positional, so its entries must keep the order of the members in
// NuFFTLevelKernels. Each row of small transforms is indexed by order 0 to 5, which matches the
// limit of 5 above; raising it needs longer rows. Within a direction the rows run real, real
// scaled, complex, complex scaled. Orders 0 and 1 share routines between forward and inverse,
// since transforms of 1 and 2 points use only the twiddles 1 and -1. The two null entries have to
// be tested before a call.
const NuFFTLevelKernels NuFFTKernelsLevel0 = {
    5,     // smallRealMaxOrder
    6,     // onePassMaxOrder: no one-pass routine
    11,    // directMaxOrder
    false, // vectorLayout
    {{{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTForwardRealOrder2, NuFFTForwardRealOrder3, NuFFTForwardRealOrder4,
       NuFFTForwardRealOrder5},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTForwardRealScaledOrder2, NuFFTForwardRealScaledOrder3,
       NuFFTForwardRealScaledOrder4, NuFFTForwardRealScaledOrder5},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTForwardComplexOrder2, NuFFTForwardComplexOrder3,
       NuFFTForwardComplexOrder4, NuFFTForwardComplexOrder5},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTForwardComplexScaledOrder2,
       NuFFTForwardComplexScaledOrder3, NuFFTForwardComplexScaledOrder4, NuFFTForwardComplexScaledOrder5}},
     {{NuFFTRealOrder0, NuFFTRealOrder1, NuFFTInverseRealOrder2, NuFFTInverseRealOrder3, NuFFTInverseRealOrder4,
       NuFFTInverseRealOrder5},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1, NuFFTInverseRealScaledOrder2, NuFFTInverseRealScaledOrder3,
       NuFFTInverseRealScaledOrder4, NuFFTInverseRealScaledOrder5},
      {NuFFTComplexOrder0, NuFFTComplexOrder1, NuFFTInverseComplexOrder2, NuFFTInverseComplexOrder3,
       NuFFTInverseComplexOrder4, NuFFTInverseComplexOrder5},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1, NuFFTInverseComplexScaledOrder2,
       NuFFTInverseComplexScaledOrder3, NuFFTInverseComplexScaledOrder4, NuFFTInverseComplexScaledOrder5}}},
    NuFFTBuildSineTable,
    NuFFTBuildBitReverseTable,
    NuFFTBuildRadix4Table,
    NuFFTBuildRealPostTable,
    NuFFTBuildRealPreTable,
    NuFFTSplitSizeLevel0,
    NuFFTSetupLargeLevel0,
    nullptr, // complexForward
    nullptr, // complexInverse
    NuFFTBitReverseInPlace32fc,
    NuFFTBitReverseCopy32fc,
    RadixForward,
    RadixInverse,
    NuFFTLargeForwardLevel0,
    NuFFTInverseComplexLargeLevel0,
    PostProcess,
    NuFFTInverseRealSplitLevel0,
    NuVectorMulConstInPlaceLevel0,
    NuSPMalloc,
    NuSPFree,
};
