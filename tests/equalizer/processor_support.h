/*
 * Builds deterministic test signals, sets up an equalizer processor and measures its output.
 * MakeEqualizer returns a processor with two channels ready, SetBand fills single band records,
 * and Run pushes a signal through one channel in host-like pieces. Amplitude, ToDB and UlpDistance
 * then turn the output into numbers a test can compare.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "equalizer/equalizer_processor.h"

inline std::vector<float> Noise(size_t n, uint32_t seed) {
    std::vector<float> x(n);
    // The state is a 32-bit linear congruential generator that wraps on overflow, so one seed
    // gives the same samples on every platform.
    uint32_t s = seed * 2654435761u + 1u;
    for (auto& v : x) {
        s = s * 1664525u + 1013904223u;
        // The upper 24 bits become a value from -0.5 up to, but not including, 0.5, which a float
        // holds exactly.
        v = static_cast<float>((s >> 8) * (1.0 / 16777216.0) - 0.5);
    }
    return x;
}

inline std::vector<float> Sine(size_t n, double hz, double rate, float amplitude = 0.25f) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i)
        x[i] = static_cast<float>(amplitude * std::sin(6.283185307179586 * hz * static_cast<double>(i) / rate));
    return x;
}

// Amplitude of the hz component over the last `periods` whole periods.
inline double Amplitude(const std::vector<float>& y, double hz, double rate, int periodSamples, int periods) {
    // Correlates with cosine and sine, so the phase does not matter. y must hold at least n
    // samples, and periodSamples a whole number of cycles: 48 for 1000 Hz at 48 kHz.
    const size_t n = static_cast<size_t>(periodSamples) * periods;
    const size_t start = y.size() - n;
    double c = 0.0, s = 0.0;
    for (size_t i = start; i < y.size(); ++i) {
        const double w = 6.283185307179586 * hz * static_cast<double>(i) / rate;
        c += y[i] * std::cos(w);
        s += y[i] * std::sin(w);
    }
    return 2.0 * std::sqrt(c * c + s * s) / static_cast<double>(n);
}

template <typename E>
void SetMode(E& eq, int mode, int channels = 2) {
    eq.mode = mode;
    // The flag stays set through PrepareFilters and the channel resets, and is cleared last.
    eq.modeChanged = 1;
    eq.PrepareFilters();
    for (int c = 0; c < channels; ++c) eq.Reset(eq.GetChannelState(c));
    eq.modeChanged = 0;
}

// A processor set up the way the product does: lock, rate, bands off.
template <typename E>
std::unique_ptr<E> MakeEqualizer(double rate, int mode, float depth = 1.0f, bool bandsOff = true) {
    auto eq = std::make_unique<E>();
    // The processor uses its own lock; it lives on the heap, so this pointer stays valid when the
    // unique_ptr moves.
    eq->lockPointer = &eq->lock;
    eq->sampleRate = rate;
    eq->depth = depth;
    if (bandsOff)
        for (int i = 0; i < E::kBandCount; ++i) eq->bands[i].enabled = 0;
    eq->mode = mode;
    eq->PrepareFilters();
    // The channel states must exist before SetMode, which resets both.
    eq->InitChannels(2);
    SetMode(*eq, mode);
    return eq;
}

// Runs x through one channel in calls of the given sizes (cycled).
template <typename E>
std::vector<float> Run(E& eq, int channel, const std::vector<float>& x, const std::vector<int>& sizes) {
    std::vector<float> y(x.size(), 0.0f);
    size_t done = 0;
    size_t k = 0;
    while (done < x.size()) {
        // The last call is cut to what is left: 1000 samples with sizes {300, 500} run as 300, 500
        // and 200. The sizes need at least one positive entry.
        const size_t m = std::min(x.size() - done, static_cast<size_t>(sizes[k++ % sizes.size()]));
        eq.ProcessChannel(channel, x.data() + done, y.data() + done, static_cast<int32_t>(m));
        done += m;
    }
    return y;
}

inline double ToDB(double v) { return 20.0 * std::log10(v); }

inline void SetBand(BandPoint& b, int type, double hz, double gain, double q, double qMax) {
    b.enabled = 1;
    b.type = type;
    // The record holds the base-10 logarithm, so 1000 Hz is stored as 3.
    b.frequency = std::log10(hz);
    b.gain = gain;
    b.q = NuRawFromQ(q, qMax);
}

inline int64_t UlpDistance(float a, float b) {
    int32_t ra, rb;
    std::memcpy(&ra, &a, 4);
    std::memcpy(&rb, &b, 4);
    int64_t ia = ra, ib = rb;
    // Negative floats are mapped below zero in order of value, so -0.0 and 0.0 are 0 apart and the
    // smallest values on either side of zero are 2 apart. 64 bits keep the difference from
    // overflowing.
    if (ia < 0) ia = static_cast<int64_t>(INT32_MIN) - ia;
    if (ib < 0) ib = static_cast<int64_t>(INT32_MIN) - ib;
    return ia > ib ? ia - ib : ib - ia;
}
