// Large-order inverse complex FFT of level 3 (see fft_large_inverse_body.h).
// The rows run the level's inverse row kernel through its slot in the
// level-3 kernel set.

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_large_inverse.h"
#include "primitives/fft/fft_large_inverse_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Connects level 3 to the shared inverse scheme through a constant kernel table, with this adapter
// as its row step. Scaling follows directly after each leaf row, so a value is scaled once however
// deep the rows are split.
void Rows(float* data, uint64_t points, const float* twiddles, void* work, int32_t interleaved)
{
    NuFFTKernelsLevel3.radixInverse(data, int32_t(points), twiddles, work, interleaved);
}

const LargeForwardKernels kKernels = {
    false,
    NuFFTColumnOrderTableLevel3,
    NuFFTBlockOrderTableLevel3,
    NuFFTRowLimitLevel2,
    Rows,
    NuVectorMulConstInPlaceLevel3,
    NuFFTBitReverseInPlaceComplexLevel3,
    NuFFTBitReverseCopyComplexLevel3,
    NuFFTBitReverseSwapComplexLevel3,
    NuFFTCopyBytesLevel3,
    NuFFTGatherBlockLevel3,
    NuFFTScatterBlockLevel3,
    NuFFTColumnRadix4InverseLevel3,
    NuFFTColumnRadix8InverseLevel3,
};

} // namespace

void NuFFTInverseComplexLargeLevel3(const NuFFTSpec* spec, const float* src, float* dst, int32_t q, void* work)
{
    InverseLarge(kKernels, spec, src, dst, q, work);
}

void NuFFTInverseComplexRowColumnLevel3(const NuFFTSpec* spec, float* data, int32_t q, int32_t depth, void* work)
{
    // The depth picks the column twiddle table as well as the output layout, so it must match the
    // nesting that data came from. With t = 5 the columns take a radix-8 pass and then a radix-4
    // pass; with t = 4 they take two radix-4 passes.
    InverseRowColumn(kKernels, spec, data, q, depth, static_cast<float*>(work));
}
