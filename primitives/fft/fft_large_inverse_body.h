#pragma once
// Large-order inverse complex FFT of levels 1 to 4, included by the level
// files. The bit reversal is the forward scheme's (in place, by 64 x 64
// tiles from the level's threshold on); rows go through the level's inverse
// row kernel into the split layout, each scaled right after it when inverse
// scaling is on; columns run in blocks through the work buffer by inverse
// radix-8 and radix-4 passes that read the column twiddles strictly in
// order, and the depth-0 scatter turns the result back into interleaved
// values. The column passes add no scaling.

#include "primitives/fft/fft_large_forward_body.h"

namespace {

void InverseRowColumn(const LargeForwardKernels& k, const NuFFTSpec* spec, float* data, int32_t q, int32_t depth,
                      float* work)
{
    const int32_t t = k.columnOrder[q];
    const int32_t s = q - t;
    const int64_t rowPoints = int64_t(1) << s;
    const int64_t rows = int64_t(1) << t;
    for (int64_t p = 0; p < rows; ++p) {
        float* row = data + 2 * p * rowPoints;
        if (s <= k.rowLimit || depth + 1 >= NuFFTSplitDepths) {
            k.stages(row, uint64_t(rowPoints), spec->radixTable, work, 0);
            if (spec->scaleInverse)
                k.scale(spec->factor, row, int32_t(2 * rowPoints));
        } else {
            InverseRowColumn(k, spec, row, s, depth + 1, work);
        }
    }
    const int32_t columns = int32_t(1) << (k.blockOrder[q] - t);
    const float* twiddles = spec->columnTwiddle[depth];
    for (int64_t j = 0; j < rowPoints; j += columns) {
        k.gather(data + 2 * j, work, rowPoints, rows, columns);
        int64_t lanes = columns, groups = rows;
        for (int32_t done = 0; done < t;) {
            if (t - done == 2 || t - done == 4) {
                groups /= 4;
                k.radix4(work, work, lanes, groups, twiddles);
                twiddles += 6 * lanes;
                lanes *= 4;
                done += 2;
            } else {
                groups /= 8;
                k.radix8(work, work, lanes, groups, twiddles);
                twiddles += 14 * lanes;
                lanes *= 8;
                done += 3;
            }
        }
        k.scatter(data + 2 * j, work, rowPoints, rows, columns, depth == 0 ? 1 : 0);
    }
}

void InverseLarge(const LargeForwardKernels& k, const NuFFTSpec* spec, const float* src, float* dst, int32_t q,
                  void* work)
{
    auto* buffer = static_cast<float*>(work);
    BitReversePhase(k, spec, src, dst, q, buffer);
    InverseRowColumn(k, spec, dst, q, 0, buffer);
}

} // namespace
