#pragma once
// FFT kernels of the vector levels 1 to 3 (and the copies that level 4
// keeps of the real split and the bit reversal). Complex data are
// interleaved (re, im) float pairs; W_L^a = e^(-2 pi i a/L). None of these
// checks or allocates anything; the drivers own the work buffer.
//
// Quad-split layout: per 32 bytes four consecutive points as their four
// real parts, then their four imaginary parts (the same bytes the points
// occupy interleaved).

#include <cstdint>

#include "primitives/fft/fft_spec.h"

// ---- Complex FFT kernels (level 1 plan; levels 2 and 3 share their plan) ----
// One-call kernels: natural-order `src` (may equal `dst`) to natural-order
// interleaved `dst`, bit reversal fused into the first pass. Work: 8N bytes,
// 16-byte aligned, used when dst equals src or is not 16-byte aligned.
// N: 8 or a power of two from 16 (level 1: up to 2^16, levels 2, 3: 2^17).
void NuFFTComplexForwardLevel1(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);
void NuFFTComplexInverseLevel1(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);
void NuFFTComplexForwardLevel2(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);
void NuFFTComplexInverseLevel2(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);
void NuFFTComplexForwardLevel3(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);
void NuFFTComplexInverseLevel3(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);

// Stage kernels: bit-reversed `data` in place; interleaved output for
// `interleavedOutput` 1, quad-split otherwise. Work used when data is not
// 16-byte aligned. N a power of two from 64.
void NuFFTComplexStagesForwardLevel1(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);
void NuFFTComplexStagesInverseLevel1(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);
void NuFFTComplexStagesForwardLevel2(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);
void NuFFTComplexStagesInverseLevel2(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);
void NuFFTComplexStagesForwardLevel3(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);
void NuFFTComplexStagesInverseLevel3(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);

// ---- Split-array twins (no transform calls them): real parts in one
// array, imaginary parts in another, any 4-byte alignment each. They always
// compute in the work buffer (8N bytes, 16-byte aligned), except N = 8. ----
void NuFFTComplexSplitForwardLevel1(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work);
void NuFFTComplexSplitInverseLevel1(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work);
void NuFFTComplexSplitStagesForwardLevel1(float* re, float* im, int64_t points, const float* twiddles, void* work);
void NuFFTComplexSplitStagesInverseLevel1(float* re, float* im, int64_t points, const float* twiddles, void* work);
void NuFFTComplexSplitForwardLevel2(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work);
void NuFFTComplexSplitInverseLevel2(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work);
void NuFFTComplexSplitStagesForwardLevel2(float* re, float* im, int64_t points, const float* twiddles, void* work);
void NuFFTComplexSplitStagesInverseLevel2(float* re, float* im, int64_t points, const float* twiddles, void* work);
void NuFFTComplexSplitForwardLevel3(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work);
void NuFFTComplexSplitInverseLevel3(const float* srcRe, const float* srcIm, float* dstRe, float* dstIm,
                                    int32_t points, const float* twiddles, const int32_t* bitReverse, void* work);
void NuFFTComplexSplitStagesForwardLevel3(float* re, float* im, int64_t points, const float* twiddles, void* work);
void NuFFTComplexSplitStagesInverseLevel3(float* re, float* im, int64_t points, const float* twiddles, void* work);

// ---- Real split (levels 1 to 4) ----
// Forward: spectrum Z of h points (point 0 already (X[0], X[N/2])) to the
// packed real spectrum, in place. Inverse: packed spectrum points 1..h-1 to
// twice the complex spectrum in dst (may be src). h >= 8; the middle
// integer argument is ignored.
void NuFFTRealSplitForwardLevel1(float* data, uint64_t points, int64_t ignored, const float* table);
void NuFFTRealSplitForwardLevel2(float* data, uint64_t points, int64_t ignored, const float* table);
void NuFFTRealSplitForwardLevel3(float* data, uint64_t points, int64_t ignored, const float* table);
void NuFFTRealSplitForwardLevel4(float* data, uint64_t points, int64_t ignored, const float* table);
void NuFFTRealSplitInverseLevel1(const float* src, float* dst, uint64_t points, int64_t ignored, const float* table);
void NuFFTRealSplitInverseLevel2(const float* src, float* dst, uint64_t points, int64_t ignored, const float* table);
void NuFFTRealSplitInverseLevel3(const float* src, float* dst, uint64_t points, int64_t ignored, const float* table);
void NuFFTRealSplitInverseLevel4(const float* src, float* dst, uint64_t points, int64_t ignored, const float* table);

// ---- Bit-reversal permutations (dst[rev(i)] = src[i]) ----
// Index-table kernels (table of the vector levels for L = log2 n; n = 8 or
// n >= 16), swap-list kernels (NuFFTBuildBitReverseTable). Elements: Float
// 4 bytes, Complex and Double 8, ComplexDouble 16; moved as opaque units.
#define NU_FFT_BIT_REVERSE_SET(L)                                                                                  \
    void NuFFTBitReverseInPlaceComplexLevel##L(void* data, int64_t n, const int32_t* table);                       \
    void NuFFTBitReverseCopyComplexLevel##L(const void* src, void* dst, int64_t n, const int32_t* table);          \
    void NuFFTBitReverseSwapComplexLevel##L(void* data, int64_t n, const int32_t* list);
#define NU_FFT_BIT_REVERSE_VARIANTS(L)                                                                             \
    void NuFFTBitReverseInPlaceFloatLevel##L(void* data, int64_t n, const int32_t* table);                         \
    void NuFFTBitReverseCopyFloatLevel##L(const void* src, void* dst, int64_t n, const int32_t* table);            \
    void NuFFTBitReverseInPlaceDoubleLevel##L(void* data, int64_t n, const int32_t* table);                        \
    void NuFFTBitReverseCopyDoubleLevel##L(const void* src, void* dst, int64_t n, const int32_t* table);           \
    void NuFFTBitReverseInPlaceComplexDoubleLevel##L(void* data, int64_t n, const int32_t* table);                 \
    void NuFFTBitReverseCopyComplexDoubleLevel##L(const void* src, void* dst, int64_t n, const int32_t* table);    \
    void NuFFTBitReverseSwapComplexA8Level##L(void* data, int64_t n, const int32_t* list);                        \
    void NuFFTBitReverseSwapComplexA16Level##L(void* data, int64_t n, const int32_t* list);                       \
    void NuFFTBitReverseSwapFloatLevel##L(void* data, int64_t n, const int32_t* list);                            \
    void NuFFTBitReverseSwapComplexDoubleLevel##L(void* data, int64_t n, const int32_t* list);                    \
    void NuFFTBitReverseSwapCopyFloatLevel##L(const void* src, void* dst, int64_t n, const int32_t* list);        \
    void NuFFTBitReverseSwapCopyComplexLevel##L(const void* src, void* dst, int64_t n, const int32_t* list);
NU_FFT_BIT_REVERSE_SET(1)
NU_FFT_BIT_REVERSE_SET(2)
NU_FFT_BIT_REVERSE_SET(3)
NU_FFT_BIT_REVERSE_SET(4)
NU_FFT_BIT_REVERSE_VARIANTS(1)
NU_FFT_BIT_REVERSE_VARIANTS(2)
NU_FFT_BIT_REVERSE_VARIANTS(3)
#undef NU_FFT_BIT_REVERSE_SET
#undef NU_FFT_BIT_REVERSE_VARIANTS

// ---- Forward straight-line kernels (real orders 2 to 5 into the packed
// spectrum, complex 4 to 32 points in natural order; the scaled real ones
// scale their first-stage values, the scaled complex ones their outputs) ----
void NuFFTRealForwardOrder2Level1(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder3Level1(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder4Level1(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder5Level1(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder2Level1(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder3Level1(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder4Level1(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder5Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder2Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder3Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder4Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder5Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder2Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder3Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder4Level1(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder5Level1(const float* src, float* dst, float factor);
// Level 2 (the order-2 real kernels serve level 3 too).
void NuFFTRealForwardOrder2Level2(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder3Level2(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder4Level2(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder5Level2(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder2Level2(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder3Level2(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder4Level2(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder5Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder2Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder3Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder4Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder5Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder2Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder3Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder4Level2(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder5Level2(const float* src, float* dst, float factor);
// Level 3.
void NuFFTRealForwardOrder3Level3(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder4Level3(const float* src, float* dst, float factor);
void NuFFTRealForwardOrder5Level3(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder3Level3(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder4Level3(const float* src, float* dst, float factor);
void NuFFTRealForwardScaledOrder5Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder2Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder3Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder4Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardOrder5Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder2Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder3Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder4Level3(const float* src, float* dst, float factor);
void NuFFTComplexForwardScaledOrder5Level3(const float* src, float* dst, float factor);

// ---- Large-size forward scheme (half-size orders above the direct range:
// level 1 from 17, levels 2 to 4 from 18; up to 26). Level 4 runs its leaves
// through the stage-kernel slot of its kernel set. ----
// Forward complex FFT of src (natural order) into dst (same or disjoint),
// natural order, interleaved, scaled per leaf when scaleForward is set.
void NuFFTLargeForwardLevel1(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
void NuFFTLargeForwardLevel2(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
void NuFFTLargeForwardLevel3(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
void NuFFTLargeForwardLevel4(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
// The scheme's bit-reversal phase alone: dst[i] = src[rev(i)], by 64 x 64
// tiles through the work buffer from the tiling threshold on.
void NuFFTLargeBitReverseLevel1(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
void NuFFTLargeBitReverseLevel2(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
void NuFFTLargeBitReverseLevel3(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
void NuFFTLargeBitReverseLevel4(const NuFFTSpec* spec, const float* src, float* dst, int32_t halfOrder, void* work);
// The nested pass on a bit-reversed sub-array (depth >= 1); result stays
// in the quad-split layout.
void NuFFTLargeForwardInnerLevel1(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work);
void NuFFTLargeForwardInnerLevel2(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work);
void NuFFTLargeForwardInnerLevel3(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work);
void NuFFTLargeForwardInnerLevel4(const NuFFTSpec* spec, float* data, int32_t order, int32_t depth, void* work);
