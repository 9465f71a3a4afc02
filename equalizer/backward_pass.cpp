/*
 * Filters a frame through a chain of sections from its last sample to its first. Begin copies the
 * coefficients and clears the state; Run then goes on from the stored step to the given limit,
 * through the SSE2 form or a template for the section count. The pass object carries state and
 * position between calls, so the same frame and length must be given until the pass is done.
 */
#include "equalizer/backward_pass.h"

#include <algorithm>

namespace {

// K sections side by side, K known at compile time so the recursions stay
// in registers.
template <int K>
void RunScalar(NuBackwardPass& p, float* frame, int32_t length, int32_t until) {
    double b0[K], b1[K], b2[K], m1[K], m2[K], s1[K], s2[K];
    for (int k = 0; k < K; ++k) {
        b0[k] = p.taps[k].b0;
        b1[k] = p.taps[k].b1;
        b2[k] = p.taps[k].b2;
        m1[k] = p.taps[k].m1;
        m2[k] = p.taps[k].m2;
        s1[k] = p.s1[k];
        s2[k] = p.s2[k];
    }
    auto step = [&](int k, int32_t i) {
        const double x = frame[i];
        const double y = b0[k] * x + s1[k];
        // Needs the old s2, so it must come before the s2 update.
        s1[k] = b1[k] * x + s2[k] + m1[k] * y;
        s2[k] = b2[k] * x + m2[k] * y;
        frame[i] = static_cast<float>(y);
    };
    const int32_t last = length - 1;
    const int32_t end = std::min(until, last + K);
    int32_t j = p.step;
    // Wavefront step j: section k handles sample last - (j - k).
    for (; j < end && j < K - 1; ++j)
        for (int k = 0; k <= j; ++k) step(k, last - (j - k));
    for (; j < end && j <= last; ++j)
        for (int k = 0; k < K; ++k) step(k, last - (j - k));
    // The first j - last sections have passed sample 0 already. With K = 2 and length 4, step 4
    // runs just section 1, on sample 0.
    for (; j < end; ++j)
        for (int k = j - last; k < K; ++k) step(k, last - (j - k));
    for (int k = 0; k < K; ++k) {
        p.s1[k] = s1[k];
        p.s2[k] = s2[k];
    }
    p.step = j;
}

}  // namespace

void NuBackwardPass::Begin(const NuSectionTaps5* sections, int32_t sectionsCount, bool useSSE2) noexcept {
    count = std::min(std::max(sectionsCount, 1), kMaxSections);
    for (int32_t k = 0; k < count; ++k) taps[k] = sections[k];
    std::fill(s1, s1 + kMaxSections, 0.0);
    std::fill(s2, s2 + kMaxSections, 0.0);
    std::fill(y, y + kMaxSections, 0.0);
    step = 0;
    sse2 = useSSE2 && count == kMaxSections;
}

void NuBackwardPass::Run(float* frame, int32_t length, int32_t until) noexcept {
    // A frame shorter than the chain would be indexed below 0: with length 2 and count 4, step 2
    // puts section 0 at sample -1.
    if (length < count || Done(length)) return;
    if (sse2) {
        NuBackwardPassEightSSE2(*this, frame, length, until);
        return;
    }
    switch (count) {
    case 8: RunScalar<8>(*this, frame, length, until); break;
    case 4: RunScalar<4>(*this, frame, length, until); break;
    case 2: RunScalar<2>(*this, frame, length, until); break;
    case 1: RunScalar<1>(*this, frame, length, until); break;
    default: break;
    }
}
