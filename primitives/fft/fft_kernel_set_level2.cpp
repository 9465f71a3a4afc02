// Kernel set of processor level 2 (see primitives/fft/fft_spec.h).

#include "primitives/dispatch/aligned_block.h"
#include "primitives/fft/fft_small.h"
#include "primitives/fft/fft_tables.h"
#include "primitives/fft/fft_spec.h"
#include "primitives/vector/vector_arith.h"

const NuFFTLevelKernels NuFFTKernelsLevel2 = {
    4,    // smallRealMaxOrder
    17,   // onePassMaxOrder
    18,   // directMaxOrder
    true, // vectorLayout
    // small[direction][group][order]; orders 0 and 1 are the shared kernels.
    {{{NuFFTRealOrder0, NuFFTRealOrder1},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1},
      {NuFFTComplexOrder0, NuFFTComplexOrder1},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1}},
     {{NuFFTRealOrder0, NuFFTRealOrder1},
      {NuFFTRealScaledOrder0, NuFFTRealScaledOrder1},
      {NuFFTComplexOrder0, NuFFTComplexOrder1},
      {NuFFTComplexScaledOrder0, NuFFTComplexScaledOrder1}}},
    NuFFTBuildSineTable, // buildSineTable
    nullptr,             // buildBitReverseTable
    nullptr,             // buildRadixTable (stage table)
    nullptr,             // buildPostTable
    nullptr,             // buildPreTable
    nullptr,             // splitSize
    nullptr,             // setupLarge
    nullptr,             // complexForward
    nullptr,             // complexInverse
    nullptr,             // bitReverseInPlace
    nullptr,             // bitReverseCopy
    nullptr,             // radixForward
    nullptr,             // radixInverse
    nullptr,             // largeForward
    nullptr,             // largeInverse
    nullptr,             // postProcess
    nullptr,             // preProcess
    NuVectorMulConstInPlaceLevel2,
    NuSPMalloc,
    NuSPFree,
};
