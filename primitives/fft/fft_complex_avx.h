#pragma once
// Level-4 (AVX) complex FFT kernels of the real FFT, forward and inverse.
//
// Arrays hold interleaved (re, im) pairs. `work` is 32-byte aligned scratch
// of 8 bytes per point, used when the result area cannot be the destination.
// Tables: the level-4 stage table and vector bit-reversal table of the FFT
// set-up record, built for `points`.

#include <cstdint>

// Natural order in, natural order out (2^6 .. 2^16 points); src may be dst.
void NuFFTComplexForwardLevel4(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);
void NuFFTComplexInverseLevel4(const float* src, float* dst, uint64_t points, const float* twiddles,
                               const int32_t* bitReverse, void* work);

// Bit-reversed data in place (2^6 .. 2^17 points); interleavedOutput 1 gives
// interleaved pairs, any other value the quad-split layout.
void NuFFTComplexStagesForwardLevel4(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);
void NuFFTComplexStagesInverseLevel4(float* data, uint64_t points, const float* twiddles, void* work,
                                     int32_t interleavedOutput);

// The inverse kernels the level-4 inverse real FFT names: the one-call form
// with the bit reversal folded in, and the bit-reversed form (layout flag 1
// interleaved, 0 quad-split).
void NuFFTInverseComplexReorderLevel4(const float* src, float* dst, uint64_t points, const float* twiddles,
                                      const int32_t* bitReverse, void* work);
void NuFFTInverseComplexLevel4(float* data, uint64_t points, const float* twiddles, void* work, int32_t layoutFlag);
