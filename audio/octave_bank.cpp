#include "audio/octave_bank.h"

#include <cmath>

namespace {
// 2^40 samples: far past any band's ring.
constexpr int32_t kMostDoublings = 40;
}  // namespace

void NuOctaveBank::Design(double rate) noexcept {
    count = 0;
    sampleRate = rate;
    if (!(rate > 0.0) || !std::isfinite(rate))
        return;
    for (double centre = kLowestCentre; count < kMaxBands && centre <= kTopShare * rate; centre *= 2.0) {
        NuBiquadSection& s = bands[count];
        s.Design(kNuBiquadBandPass, 0.0, centre, rate, kBandQ);
        // Without input the states move as s' = A s, A = [m1 1; m2 0], and
        // the output is s1: G = sum of (A^t)' e1 e1' A^t, by doubling.
        double g[4] = {1.0, 0.0, 0.0, 0.0};
        double p[4] = {s.m1, 1.0, s.m2, 0.0};
        for (int32_t k = 0; k < kMostDoublings; ++k) {
            // G += P' G P, P = P P.
            const double gp[4] = {g[0] * p[0] + g[1] * p[2], g[0] * p[1] + g[1] * p[3], g[2] * p[0] + g[3] * p[2],
                                  g[2] * p[1] + g[3] * p[3]};
            const double add[4] = {p[0] * gp[0] + p[2] * gp[2], p[0] * gp[1] + p[2] * gp[3],
                                   p[1] * gp[0] + p[3] * gp[2], p[1] * gp[1] + p[3] * gp[3]};
            for (int32_t i = 0; i < 4; ++i) g[i] += add[i];
            const double pp[4] = {p[0] * p[0] + p[1] * p[2], p[0] * p[1] + p[1] * p[3], p[2] * p[0] + p[3] * p[2],
                                  p[2] * p[1] + p[3] * p[3]};
            double largest = 0.0;
            for (int32_t i = 0; i < 4; ++i) {
                p[i] = pp[i];
                largest = std::fmax(largest, std::fabs(pp[i]));
            }
            if (largest <= 1e-13)
                break;
        }
        tails[count][0] = g[0];
        tails[count][1] = 0.5 * (g[1] + g[2]);
        tails[count][2] = g[3];
        ++count;
    }
}
