#pragma once

#include <cstdint>

#include "equalizer/kernel_magnitude.h"

// Eight sections run backward over a frame (from the last sample to the
// first) from a silent state, each in transposed direct form II in double,
// the sample rounded to float between sections, in list order:
//   y = b0 x + s1;  s1 = b1 x + s2 + m1 y;  s2 = b2 x + m2 y.
// Section k works k samples behind section 0, two sections per SSE2 vector.
// Needs length >= 8.
void NuBackwardPassEightSSE2(const NuSectionTaps5* taps, float* frame, int32_t length);
