#pragma once
// Complex FFT kernels of level 0 (scalar single precision) behind the real
// transforms. Complex data are interleaved (re, im) float pairs; W_L^j =
// e^(-2 pi i j/L). Tables come from the record the same level built.

#include <cstdint>

#include "primitives/fft/fft_spec.h"

// Forward half.
void NuFFTBitReverseInPlace32fc(float* data, int32_t points, const int32_t* table);
void NuFFTBitReverseCopy32fc(const float* source, float* destination, int32_t points, const int32_t* table);
// Forward FFT of 2^q points (q 2..12) in place, bit-reversed input, natural output.
void NuFFTRadix4Forward32fc(float* data, int32_t points, const float* records);
// Merges L/B forward FFTs of B points into one of L points (chunk in floats).
void NuFFTRadix2CombineForward32fc(float* data, int32_t length, int32_t block, const float* quarter, int32_t chunk);
void NuFFTLargeForwardLevel0(const NuFFTSpec* spec, const float* source, float* destination, int32_t halfOrder,
                             void* work);
void NuFFTSplitForwardLevel0(const NuFFTSpec* spec, float* data, int32_t halfOrder, int32_t depth, void* work);
// Complex spectrum (slot 0 already split) to packed real spectrum.
void NuFFTRealPostProcessLevel0(float* data, int32_t points, const float* postTable);

// Inverse half.
// Packed spectrum slots 1..n-1 to the half-size complex spectrum (sign -1).
void NuFFTInverseRealSplitLevel0(const float* source, float* destination, int32_t points, int32_t sign,
                                 const float* twiddles);
// Inverse FFT of 4..4096 points in place, bit-reversed input, natural output.
void NuFFTInverseComplexLevel0(float* data, int32_t points, const float* records);
// Inverse FFT of 2^q points (q 11..26) in natural order, scaled when asked.
void NuFFTInverseComplexLargeLevel0(const NuFFTSpec* spec, const float* source, float* destination,
                                    int32_t halfOrder, void* work);
void NuFFTInverseComplexRowColumnLevel0(const NuFFTSpec* spec, float* data, int32_t halfOrder, int32_t depth,
                                        void* work);
// Radix-2 stages joining n/L transforms of length L (block width in floats).
void NuFFTInverseCombineRadix2(float* data, int32_t points, int32_t length, const float* twiddles,
                               int32_t blockWidth);
