#pragma once

#include <cstdint>

#include "equalizer/kernel_magnitude.h"

// Up to eight sections run backward over a frame (from the last sample to
// the first) from a silent state, each in transposed direct form II in
// double, the sample rounded to float between sections, in list order:
//   y = b0 x + s1;  s1 = b1 x + s2 + m1 y;  s2 = b2 x + m2 y.
// Section k works k samples behind section 0 (a wavefront of length + count
// - 1 steps). A pass can stop after any step and go on later: where it
// stops never changes the arithmetic.
struct NuBackwardPass {
    static constexpr int32_t kMaxSections = 8;

    NuSectionTaps5 taps[kMaxSections] = {};
    double s1[kMaxSections] = {};
    double s2[kMaxSections] = {};
    // The eight-section form's previous outputs while it is inside the frame.
    double y[kMaxSections] = {};
    int32_t count = 0;
    int32_t step = 0;
    bool sse2 = false;

    // A silent pass of `sections` (1 to 8) sections; the SSE2 form needs
    // exactly eight.
    void Begin(const NuSectionTaps5* sections, int32_t sectionsCount, bool useSSE2) noexcept;
    int32_t StepCount(int32_t length) const noexcept { return length + count - 1; }
    bool Done(int32_t length) const noexcept { return step >= StepCount(length); }
    // Runs the steps before `until` (length >= count).
    void Run(float* frame, int32_t length, int32_t until) noexcept;
};

// The eight-section form, two sections per SSE2 vector. Needs length >= 8.
void NuBackwardPassEightSSE2(NuBackwardPass& pass, float* frame, int32_t length, int32_t until);
