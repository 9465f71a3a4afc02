// Large-order inverse complex FFT of level 1 (see fft_large_inverse_body.h).
// The rows run the level's inverse row kernel through its slot in the
// level-1 kernel set.

#include "primitives/fft/fft_column_pass.h"
#include "primitives/fft/fft_large_inverse.h"
#include "primitives/fft/fft_large_inverse_body.h"
#include "primitives/fft/fft_vector_kernels.h"
#include "primitives/fft/fft_vector_tables.h"
#include "primitives/vector/vector_arith.h"

namespace {

// Runs the level-1 inverse transform by handing one table of level-1 kernels to the shared bodies,
// which first reorder src into dst and from then on work on dst. This adapter fills the table's
// row slot and narrows the 64-bit point count to the 32 bits passed to the kernel set. The row
// step calls it with 2^s points and interleaved 0.
void Rows(float* data, uint64_t points, const float* twiddles, void* work, int32_t interleaved)
{
    NuFFTKernelsLevel1.radixInverse(data, int32_t(points), twiddles, work, interleaved);
}

// The slots are positional; the last two must be inverse column passes to match the inverse rows.
const LargeForwardKernels kKernels = {
    true,
    NuFFTColumnOrderTableLevel1,
    NuFFTBlockOrderTableLevel1,
    NuFFTRowLimitLevel1,
    Rows,
    NuVectorMulConstInPlaceLevel1,
    NuFFTBitReverseInPlaceComplexLevel1,
    NuFFTBitReverseCopyComplexLevel1,
    NuFFTBitReverseSwapComplexLevel1,
    NuFFTCopyBytesLevel1,
    NuFFTGatherBlockLevel1,
    NuFFTScatterBlockLevel1,
    NuFFTColumnRadix4InverseLevel1,
    NuFFTColumnRadix8InverseLevel1,
};

} // namespace

void NuFFTInverseComplexLargeLevel1(const NuFFTSpec* spec, const float* src, float* dst, int32_t q, void* work)
{
    InverseLarge(kKernels, spec, src, dst, q, work);
}

void NuFFTInverseComplexRowColumnLevel1(const NuFFTSpec* spec, float* data, int32_t q, int32_t depth, void* work)
{
    InverseRowColumn(kKernels, spec, data, q, depth, static_cast<float*>(work));
}
