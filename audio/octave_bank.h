#pragma once
// Octave band-passes over the audible band: what share of a sound's energy
// lies in each octave, its ring counted, and, with a path's gain averaged
// over each band, what a sound whose spectrum is smooth within an octave
// gets through that path.

#include <cstdint>

#include "audio/biquad_section.h"

struct NuOctaveBank {
    // Centres 1 kHz x 2^k from 15.625 Hz up to kTopShare of the rate.
    static constexpr int32_t kMaxBands = 14;
    static constexpr double kLowestCentre = 15.625;
    static constexpr double kTopShare = 0.35;
    // An octave wide at half power.
    static constexpr double kBandQ = 1.4142135623730951;

    int32_t count = 0;
    double sampleRate = 0.0;
    NuBiquadSection bands[kMaxBands];
    // Each band's ring from its state (s1, s2) on without input:
    // s' G s, G symmetric, as g11, g12, g22.
    double tails[kMaxBands][3] = {};

    // The bands for a rate (none for a rate at which no band fits).
    void Design(double rate) noexcept;
    static double Centre(int32_t band) noexcept { return kLowestCentre * static_cast<double>(int64_t{1} << band); }
    // Its width at half power, in Hz.
    static double Bandwidth(int32_t band) noexcept { return Centre(band) / kBandQ; }
    double TailEnergy(int32_t band, const double* state) const noexcept {
        const double* g = tails[band];
        return state[0] * (g[0] * state[0] + 2.0 * g[1] * state[1]) + g[2] * state[1] * state[1];
    }
    // One sample through band `band` (transposed direct form II, states
    // s1 s2).
    static double Run(const NuBiquadSection& s, double* state, double x) noexcept {
        const double y = s.b0 * x + state[0];
        state[0] = s.b1 * x + s.m1 * y + state[1];
        state[1] = s.b2 * x + s.m2 * y;
        return y;
    }
};
