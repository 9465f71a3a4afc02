#pragma once
// The vector kernels of settled state-variable sections run side by side in
// a wavefront (NuStateVariableSection::RunSettled): lane k is section k,
// which at step j filters sample j - k with the output section k - 1 gave
// at step j - 1. Each lane does the arithmetic of the scalar form in the
// same order, so the result is the same to the bit.

#include <cstdint>

struct NuStateVariableLanes {
    static constexpr int32_t kLanes = 16;
    // The integrators; the gains of g and k; the output mix.
    alignas(16) double s1[kLanes];
    alignas(16) double s2[kLanes];
    alignas(16) double a1[kLanes];
    alignas(16) double a2[kLanes];
    alignas(16) double a3[kLanes];
    alignas(16) double m0[kLanes];
    alignas(16) double m1[kLanes];
    alignas(16) double m2[kLanes];
};

// Runs the wavefront of an even count (2 .. 16) of sections over n >= 1
// samples, section 0 from input, the last into output (which may be the
// input). Each section's output is rounded to float and offset by the guard
// before the next section takes it.
void NuStateVariableWavefrontSSE2(NuStateVariableLanes& lanes, int32_t count, const float* input, float* output,
                                  int32_t n, float guard) noexcept;
