#pragma once
// The vector kernels of state-variable sections run side by side in a
// wavefront (NuStateVariableSection::RunSideBySide): lane k is section k,
// which at step j filters sample j - k with the output section k - 1 gave
// at step j - 1. Each lane does the arithmetic of the scalar form in the
// same order, gliding ones included, so the result is the same to the bit.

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
    // A lane's g and k as they stand, their steps and targets, and its
    // samples of pole glide left (0: settled).
    alignas(16) double g[kLanes];
    alignas(16) double k[kLanes];
    alignas(16) double poleStep[2][kLanes];
    alignas(16) double poleTarget[2][kLanes];
    // The mix glide: the three differences of m0, m1 and m2 as they stand,
    // their targets, and the samples left.
    alignas(16) double mixStep1[3][kLanes];
    alignas(16) double mixStep2[3][kLanes];
    alignas(16) double mixStep3[3][kLanes];
    alignas(16) double mixTarget[3][kLanes];
    int32_t poleLeft[kLanes];
    int32_t mixLeft[kLanes];
};

// Runs the wavefront of an even count (2 .. 16) of sections over n >= 1
// samples, section 0 from input, the last into output (which may be the
// input). Each section's output is rounded to float and offset by the guard
// before the next section takes it. A lane whose poles glide has its gains
// recomputed every sample of that glide; with any lane gliding, every
// lane's g, k, mix and differences are stored back.
void NuStateVariableWavefrontSSE2(NuStateVariableLanes& lanes, int32_t count, const float* input, float* output,
                                  int32_t n, float guard) noexcept;

// Two settled sections side by side, one in each lane, each over its own
// samples (the same section of two channels): the scalar form's arithmetic,
// each output rounded to float and offset by the guard. A lone section's
// recursion is one chain of dependent operations; two chains share it.
struct NuStateVariablePair {
    alignas(16) double s1[2];
    alignas(16) double s2[2];
    alignas(16) double a1[2];
    alignas(16) double a2[2];
    alignas(16) double a3[2];
    alignas(16) double m0[2];
    alignas(16) double m1[2];
    alignas(16) double m2[2];
};

// Lane 0 from input0 into output0, lane 1 from input1 into output1 (each
// output may be its input), n >= 1 samples; the integrators stored back.
void NuStateVariablePairSSE2(NuStateVariablePair& pair, const float* input0, float* output0, const float* input1,
                             float* output1, int32_t n, float guard) noexcept;
