#pragma once
// Large-size forward complex FFT of levels 1 to 4 (included by the level
// files with the level's kernels). 2^n points: a bit reversal (by 64 x 64
// tiles through the work buffer from the tiling threshold on), R = 2^a
// contiguous sub-transforms of S = 2^s points by the stage kernel (or by a
// nested pass when s exceeds the row limit), each scaled right after it when
// forward scaling is on, then column passes of radix 8 and 4 over blocks of
// C adjacent columns gathered into the work buffer.

#include <cstdint>

#include "primitives/dispatch/status.h"
#include "primitives/fft/fft_spec.h"

namespace {

struct LargeForwardKernels {
    bool levelOne; // level 1 thresholds (levels 2 to 4 share theirs)
    const int32_t* columnOrder;
    const int32_t* blockOrder;
    int32_t rowLimit;
    void (*stages)(float* data, uint64_t points, const float* twiddles, void* work, int32_t interleaved);
    NuSPStatus (*scale)(float factor, float* data, int32_t n);
    void (*bitReverseInPlace)(void* data, int64_t n, const int32_t* table);
    void (*bitReverseCopy)(const void* src, void* dst, int64_t n, const int32_t* table);
    void (*tileReverse)(void* data, int64_t n, const int32_t* list);
    NuSPStatus (*copyBytes)(const void* src, void* dst, int64_t bytes);
    void (*gather)(const float* src, float* dst, int64_t rowStride, int64_t rows, int32_t values);
    void (*scatter)(float* dst, const float* src, int64_t rowStride, int64_t rows, int32_t values, int32_t mode);
    void (*radix4)(const float* src, float* dst, int64_t lanes, int64_t groups, const float* twiddles);
    void (*radix8)(float* data, const float* unused, int64_t lanes, int64_t groups, const float* twiddles);
};

constexpr int32_t kTileValues = 4096;

// In place in data: each tile pair once, through the two tile halves of
// the work buffer.
inline void TiledSwap(const LargeForwardKernels& k, float* data, int32_t n, const int32_t* table, float* work)
{
    const int64_t tiles = int64_t(1) << (n - 12);
    const int64_t stride = int64_t(1) << (n - 6);
    const int32_t* list = table + tiles;
    float* first = work;
    float* second = work + 2 * kTileValues;
    for (int64_t t = 0; t < tiles; ++t) {
        const int64_t partner = table[t];
        if (64 * t > partner)
            continue;
        float* tile = data + 2 * 64 * t;
        k.gather(tile, first, stride, 64, 64);
        k.tileReverse(first, kTileValues, list);
        if (64 * t == partner) {
            k.scatter(tile, first, stride, 64, 64, 0);
            continue;
        }
        float* other = data + 2 * partner;
        k.gather(other, second, stride, 64, 64);
        k.tileReverse(second, kTileValues, list);
        k.scatter(other, first, stride, 64, 64, 0);
        k.scatter(tile, second, stride, 64, 64, 0);
    }
}

// dst tile t receives the reversed partner tile of src.
inline void TiledCopy(const LargeForwardKernels& k, const float* src, float* dst, int32_t n, const int32_t* table,
               float* work)
{
    const int64_t tiles = int64_t(1) << (n - 12);
    const int64_t stride = int64_t(1) << (n - 6);
    const int32_t* list = table + tiles;
    for (int64_t t = 0; t < tiles; ++t) {
        k.gather(src + 2 * int64_t(table[t]), work, stride, 64, 64);
        k.tileReverse(work, kTileValues, list);
        k.scatter(dst + 2 * 64 * t, work, stride, 64, 64, 0);
    }
}

inline void BitReversePhase(const LargeForwardKernels& k, const NuFFTSpec* spec, const float* src, float* dst, int32_t n,
                     float* work)
{
    const int32_t* table = spec->bitReverse;
    const int64_t points = int64_t(1) << n;
    const int64_t bytes = 8 * points;
    if (k.levelOne) {
        if (src == dst) {
            if (n <= 19)
                k.bitReverseInPlace(dst, points, table);
            else
                TiledSwap(k, dst, n, table, work);
        } else if (n == 17) {
            k.bitReverseCopy(src, dst, points, table);
        } else {
            k.copyBytes(src, dst, bytes);
            if (n <= 19)
                k.bitReverseInPlace(dst, points, table);
            else
                TiledSwap(k, dst, n, table, work);
        }
        return;
    }
    if (src == dst) {
        if (n == 18)
            k.bitReverseInPlace(dst, points, table);
        else
            TiledSwap(k, dst, n, table, work);
    } else if (n == 18) {
        k.copyBytes(src, dst, bytes);
        k.bitReverseInPlace(dst, points, table);
    } else if (n <= 20) {
        TiledCopy(k, src, dst, n, table, work);
    } else {
        k.copyBytes(src, dst, bytes);
        TiledSwap(k, dst, n, table, work);
    }
}

// Sub-transforms and column passes of bit-reversed data of 2^n points at
// `depth`; the depth-0 scatter interleaves, deeper ones keep the split
// layout.
inline void SplitPass(const LargeForwardKernels& k, const NuFFTSpec* spec, float* data, int32_t n, int32_t depth,
               float* work)
{
    const int32_t a = k.columnOrder[n];
    const int32_t s = n - a;
    const int64_t rowPoints = int64_t(1) << s;
    const int64_t rows = int64_t(1) << a;
    for (int64_t q = 0; q < rows; ++q) {
        float* row = data + 2 * q * rowPoints;
        // Orders up to 26 nest at most once.
        if (s <= k.rowLimit || depth + 1 >= NuFFTSplitDepths) {
            k.stages(row, uint64_t(rowPoints), spec->radixTable, work, 0);
            if (spec->scaleForward)
                k.scale(spec->factor, row, int32_t(2 * rowPoints));
        } else {
            SplitPass(k, spec, row, s, depth + 1, work);
        }
    }
    const int32_t columns = int32_t(1) << (k.blockOrder[n] - a);
    const float* twiddles = spec->columnTwiddle[depth];
    for (int64_t j = 0; j < rowPoints; j += columns) {
        k.gather(data + 2 * j, work, rowPoints, rows, columns);
        int64_t lanes = columns, groups = rows;
        for (int32_t done = 0; done < a;) {
            if (a - done == 2 || a - done == 4) {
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

inline void LargeForward(const LargeForwardKernels& k, const NuFFTSpec* spec, const float* src, float* dst, int32_t n,
                  void* work)
{
    auto* buffer = static_cast<float*>(work);
    BitReversePhase(k, spec, src, dst, n, buffer);
    SplitPass(k, spec, dst, n, 0, buffer);
}

} // namespace
