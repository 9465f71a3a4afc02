#pragma once
// The frequency layout that the path's response and the gain
// compensation's input bank share: a grid of twelfth octaves from 20 Hz to
// 20.48 kHz where the path's owner evaluates its response, and the octaves
// on every twelfth grid point where the compensation measures what its
// input holds. Each band's gain is the path's energy gain averaged over
// the grid points nearer its centre than its neighbours', so that the
// bank's energies times the bands' gains give the energy the path lets
// through. Octaves, not narrower bands: a band-pass rings up over its own
// Q, and a narrower bank heard a low tone's onset as the high bands'
// splatter for longer than the path's boost took to answer it.

#include <cstdint>

struct NuResponseBands {
    static constexpr int32_t kGridPerOctave = 12;
    static constexpr int32_t kGridPoints = 121;
    static constexpr int32_t kGridPerBand = 12;
    static constexpr int32_t kBands = 11;
    // An octave's Q: 1 / (2^(1/2) - 2^(-1/2)).
    static constexpr double kBandQ = 1.4142135623730951;
    // The highest band centre a rate serves, as its share (a band-pass near
    // the Nyquist frequency is no octave).
    static constexpr double kHighestShare = 0.4;

    // 20 Hz * 2^(i / 12).
    static double GridFrequency(int32_t i) noexcept;
    static double BandFrequency(int32_t b) noexcept { return GridFrequency(b * kGridPerBand); }
    // The bands whose centre lies below kHighestShare of the rate.
    static int32_t BandsAt(double sampleRate) noexcept;
    // Energy gains at the grid points (negative where the rate does not
    // reach) into each band's amplitude gain; 1 for a band with no point.
    static void BandGains(const double* energies, float* gains) noexcept;
};
