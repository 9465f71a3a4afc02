#pragma once

#include <cstdint>

// One equalizer band.
struct BandPoint {
    static constexpr int32_t kHarmonicCount = 16;

    double frequency = 0.0; // log10 of the centre or corner frequency in Hz
    double gain = 0.0;      // dB
    uint8_t enabled = 0;
    double q = 0.0;         // raw bandwidth 0..1, mapped through the edition's QMAX
    int32_t type = 0;       // FilterType 0..8
    int32_t order = 0;      // 0..9 extra identical sections of the pass types
    uint8_t left = 1;       // channel switches: stored, never read by the filters
    uint8_t right = 1;
    double harmonicsDepth = 0.0;     // -1..1 gain factor from one copy to the next
    int32_t harmonicsMaxCount = 16;  // 0..16
    double harmonicsSemitones = 12.0; // 1..48
    uint8_t harmonicEnabled[kHarmonicCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    uint8_t harmonicsLinear = 0;
};
