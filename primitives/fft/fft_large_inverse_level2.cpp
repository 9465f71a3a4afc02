// Large-order inverse complex FFT of level 2 (see fft_large_inverse_body.h).
// The rows run the level's inverse row kernel through its slot in the
// level-2 kernel set.

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_large_inverse.h"
#include "primitives/fft/fft_large_inverse_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Gives level 2 its two inverse entry points, one running bit reversal, rows and columns, the
// other starting at the row-column step. Both share one constant kernel table, whose row slot is
// this adapter.
void Rows(float* data, uint64_t points, const float* twiddles, void* work, int32_t interleaved)
{
    NuFFTKernelsLevel2.radixInverse(data, int32_t(points), twiddles, work, interleaved);
}

const LargeForwardKernels kKernels = {
    false,
    NuFFTColumnOrderTableLevel2,
    NuFFTBlockOrderTableLevel2,
    NuFFTRowLimitLevel2,
    Rows,
    NuVectorMulConstInPlaceLevel2,
    NuFFTBitReverseInPlaceComplexLevel2,
    NuFFTBitReverseCopyComplexLevel2,
    NuFFTBitReverseSwapComplexLevel2,
    NuFFTCopyBytesLevel2,
    NuFFTGatherBlockLevel2,
    NuFFTScatterBlockLevel2,
    NuFFTColumnRadix4InverseLevel2,
    NuFFTColumnRadix8InverseLevel2,
};

} // namespace

void NuFFTInverseComplexLargeLevel2(const NuFFTSpec* spec, const float* src, float* dst, int32_t q, void* work)
{
    InverseLarge(kKernels, spec, src, dst, q, work);
}

void NuFFTInverseComplexRowColumnLevel2(const NuFFTSpec* spec, float* data, int32_t q, int32_t depth, void* work)
{
    // One work buffer serves all depths, because a nested call ends before the outer columns are
    // gathered. For the column blocks it must hold 2^blockOrder[q] complex points, since
    // 2^(blockOrder[q] - t) columns times 2^t rows are gathered at a time.
    InverseRowColumn(kKernels, spec, data, q, depth, static_cast<float*>(work));
}
