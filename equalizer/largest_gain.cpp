#include "equalizer/largest_gain.h"

#include <cmath>

#include "equalizer/kernel_magnitude.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kGridPoints = 61;  // 20 Hz .. 20 kHz
constexpr int32_t kMaxPoints = kGridPoints + kLargestGainSections;
}  // namespace

double NuLargestChainGain(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth) noexcept {
    if (count < 0 || sections == nullptr)
        count = 0;
    double frequencies[kMaxPoints];
    int32_t n = 0;
    const double nyquist = 0.5 * sampleRate;
    const auto add = [&](double f) {
        if (f > 0.0 && f < nyquist)
            frequencies[n++] = f;
    };
    // Each point a sixth octave above the last: one power for the grid.
    const double step = std::pow(2.0, 1.0 / 6.0);
    double f = 20.0;
    for (int32_t i = 0; i < kGridPoints; ++i, f *= step) add(f);
    // A copy of the section before (a linear-phase band's halves) adds no
    // frequency.
    for (int32_t k = 0, taken = 0; k < count && taken < kLargestGainSections; ++k) {
        if (k > 0 && sections[k].frequency == sections[k - 1].frequency)
            continue;
        add(sections[k].frequency);
        ++taken;
    }
    double z1re[kMaxPoints], z1im[kMaxPoints], z2re[kMaxPoints], z2im[kMaxPoints], product[kMaxPoints];
    for (int32_t i = 0; i < n; ++i) {
        const double w = kTwoPi * frequencies[i] / sampleRate;
        const double c = std::cos(w), s = std::sin(w);
        z1re[i] = c;
        z1im[i] = -s;
        z2re[i] = 2.0 * c * c - 1.0;
        z2im[i] = -2.0 * s * c;
        product[i] = 1.0;
    }
    for (int32_t k = 0; k < count; ++k) {
        const NuBiquadSection& s = sections[k];
        NuSectionMagnitudes({s.b0, s.b1, s.b2, s.m1, s.m2}, z1re, z1im, z2re, z2im, product, n, true);
    }
    double largest = 0.0;
    for (int32_t i = 0; i < n; ++i) {
        const double v = std::fabs(static_cast<double>(1.0f - depth) + static_cast<double>(depth) * product[i]);
        if (std::isfinite(v) && v > largest)
            largest = v;
    }
    return largest > 0.0 ? largest : 1.0;
}
