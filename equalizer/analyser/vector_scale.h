#pragma once
// Small vector operations of the analyser and the output stage.

#include <cstdint>

// destination[i] = source[i] * (gain + i * step), the gain accumulated in
// single precision one step per sample; in place allowed. With |step| below
// 1e-20 a plain scale, or a copy when also |gain - 1| is below 1e-20
// (nothing when destination is source).
void NuApplyGainRamp(float* destination, const float* source, int32_t n, float gain, float step) noexcept;

// destination[i] = source[i] * c (in place allowed).
void NuVectorScaleCopy(float* destination, const float* source, int32_t n, float c) noexcept;

// destination[i] += source[i] * c.
void NuVectorAddScaled(float* destination, const float* source, int32_t n, float c) noexcept;
