#pragma once
// Band-limited interpolation between samples: a Blackman-windowed sinc cut
// off at the source's Nyquist frequency, 18 taps on each side of the centre
// sample, tabulated at 128 phases per sample with linear interpolation
// between phases.

#include <cstdint>

constexpr int32_t kNuSincSideTaps = 18;
constexpr int32_t kNuSincTaps = 2 * kNuSincSideTaps + 1;
constexpr int32_t kNuSincPhases = 128;

// The value at samples[18] + fraction (0 <= fraction < 1), from samples[0]
// to samples[36].
float NuSincInterpolate(const float* samples, double fraction) noexcept;

// Row p (0 to 128) holds the 37 coefficients for the fraction p / 128,
// tap 0 weighting samples[0]; each row sums to 1. Built once, in double
// precision.
const float* NuSincCoefficients() noexcept;
