/*
 * Runs the eight-section backward pass with two sections per vector. Steps in which some sections
 * are outside the frame, at either end of the pass, go through the scalar Step; the full steps
 * between work on local vectors. There a section takes its input from the previous step's output
 * of the section before it, held in y, and the frame gets just the last section's results until
 * the final full step writes the rest back. State returns to the pass object at the end, so a
 * later call can go on from there.
 */
#include <emmintrin.h>

#include <algorithm>

#include "equalizer/backward_pass.h"

namespace {

constexpr int kSections = 8;

inline void Step(NuBackwardPass& p, int k, float* frame, int32_t i) {
    const NuSectionTaps5* t = p.taps;
    const double x = frame[i];
    const double y = t[k].b0 * x + p.s1[k];
    p.s1[k] = t[k].b1 * x + p.s2[k] + t[k].m1 * y;
    p.s2[k] = t[k].b2 * x + t[k].m2 * y;
    frame[i] = static_cast<float>(y);
}

inline __m128d Pair(double lo, double hi) { return _mm_set_pd(hi, lo); }

inline void Store(__m128d v, double* lo) { _mm_storeu_pd(lo, v); }

// Rounds to float and back, as storing into the frame does in Step, so that both paths hand the
// next section the same input.
inline __m128d Round(__m128d v) { return _mm_cvtps_pd(_mm_cvtpd_ps(v)); }

}  // namespace

void NuBackwardPassEightSSE2(NuBackwardPass& p, float* frame, int32_t length, int32_t until) {
    const int32_t last = length - 1;
    const int32_t end = std::min(until, last + kSections);
    int32_t j = p.step;
    // Start of the wavefront: the later sections have not begun yet.
    for (; j < end && j < kSections - 1; ++j)
        for (int k = 0; k <= j; ++k) Step(p, k, frame, last - (j - k));

    if (j < end && j <= last) {
        const NuSectionTaps5* t = p.taps;
        __m128d b0[4], b1[4], b2[4], m1[4], m2[4], s1[4], s2[4], y[4];
        for (int v = 0; v < 4; ++v) {
            const int a = 2 * v, b = 2 * v + 1;
            b0[v] = Pair(t[a].b0, t[b].b0);
            b1[v] = Pair(t[a].b1, t[b].b1);
            b2[v] = Pair(t[a].b2, t[b].b2);
            m1[v] = Pair(t[a].m1, t[b].m1);
            m2[v] = Pair(t[a].m2, t[b].m2);
            s1[v] = Pair(p.s1[a], p.s1[b]);
            s2[v] = Pair(p.s2[a], p.s2[b]);
        }
        if (j == kSections - 1) {
            // y[v] holds the previous step's (rounded) outputs of sections
            // 2v, 2v + 1; before the first full step they are the samples the
            // start left.
            const int32_t base = last - (kSections - 1);
            y[0] = Pair(frame[base + 1], frame[base + 2]);
            y[1] = Pair(frame[base + 3], frame[base + 4]);
            y[2] = Pair(frame[base + 5], frame[base + 6]);
            // Section 7 has not run yet, and its slot is not an input to any section.
            y[3] = Pair(frame[base + 7], 0.0);
        } else {
            // When resuming between full steps, the outputs of sections 0 to 6 are in p.y and not
            // in the frame.
            for (int v = 0; v < 4; ++v) y[v] = Pair(p.y[2 * v], p.y[2 * v + 1]);
        }
        for (; j < end && j <= last; ++j) {
            // In this step section k works on sample base + k.
            const int32_t base = last - j;
            __m128d x[4];
            x[0] = _mm_unpacklo_pd(_mm_cvtps_pd(_mm_load_ss(frame + base)), y[0]);
            // Moves the outputs on by one section: sections 2 and 3 take those of 1 and 2.
            x[1] = _mm_shuffle_pd(y[0], y[1], 1);
            x[2] = _mm_shuffle_pd(y[1], y[2], 1);
            x[3] = _mm_shuffle_pd(y[2], y[3], 1);
            for (int v = 0; v < 4; ++v) {
                const __m128d out = _mm_add_pd(_mm_mul_pd(b0[v], x[v]), s1[v]);
                s1[v] = _mm_add_pd(_mm_add_pd(_mm_mul_pd(b1[v], x[v]), s2[v]), _mm_mul_pd(m1[v], out));
                s2[v] = _mm_add_pd(_mm_mul_pd(b2[v], x[v]), _mm_mul_pd(m2[v], out));
                y[v] = Round(out);
            }
            // Sample base + 7 has now passed all eight sections.
            _mm_store_ss(frame + base + 7, _mm_cvtpd_ps(_mm_unpackhi_pd(y[3], y[3])));
        }
        for (int v = 0; v < 4; ++v) {
            Store(s1[v], p.s1 + 2 * v);
            Store(s2[v], p.s2 + 2 * v);
            Store(y[v], p.y + 2 * v);
        }
        // The last full step (j = last) left section k's output for sample k.
        if (j == last + 1)
            for (int k = 0; k < kSections; ++k) frame[k] = static_cast<float>(p.y[k]);
    }
    // End of the wavefront: the earlier sections are done.
    for (; j < end; ++j)
        for (int k = j - last; k < kSections; ++k) Step(p, k, frame, last - (j - k));
    p.step = j;
}
