#pragma once

// What the equalizer benchmarks share: the band sets they play (the default
// one, ten peaks from 40 Hz up, and the ceiling, the most sections list 1
// can hold) and a processor's set-up as the product makes it.

#include <cmath>

#include "equalizer/band_filter_design.h"
#include "equalizer/band_point.h"

enum NuBenchBands { kDefaultBands = 0, kTenPeaks = 1, kCeiling = 2 };

// The first ten bands of `bands` (anything indexed by band) as `set` says.
template <typename Bands>
void NuBenchSetBands(Bands& bands, int set) {
    if (set == kDefaultBands) return;
    for (int i = 0; i < 10; ++i) {
        BandPoint& b = bands[i];
        b.enabled = 1;
        b.type = 0;
        b.frequency = std::log10(40.0 * std::pow(1.8, i));
        b.gain = (i % 2 ? -4.0 : 5.0);
        b.q = NuRawFromQ(1.4, 10.0);
        if (set == kCeiling) {
            // Shelves with every harmonic copy.
            b.type = 1 + i % 2;
            b.frequency = std::log10(20.0 + i);
            b.harmonicsDepth = 1.0;
            b.harmonicsSemitones = 1.0;
        }
    }
}

// Lock, rate, mode and band set, then the set-up: the lists built, two
// channels and the mode entered afresh.
template <typename E>
void NuBenchSetUp(E& eq, double rate, int mode, int set) {
    eq.lockPointer = &eq.lock;
    eq.sampleRate = rate;
    eq.mode = mode;
    NuBenchSetBands(eq.bands, set);
    eq.PrepareFilters();
    eq.InitChannels(2);
    eq.modeChanged = 1;
    eq.PrepareFilters();
    for (int c = 0; c < 2; ++c) eq.Reset(eq.GetChannelState(c));
    eq.modeChanged = 0;
}
