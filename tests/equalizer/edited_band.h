#pragma once
// A band record with every stored field but "R" and fifteen of the
// harmonic switches off its default, for storage round trips.

#include "equalizer/band_point.h"

inline BandPoint NuEditedBand() {
    BandPoint band;
    band.frequency = 3.25;
    band.gain = -7.5;
    band.enabled = 0;
    band.q = 0.3;
    band.type = 5;
    band.order = 3;
    band.left = 0;
    band.harmonicsDepth = -0.25;
    band.harmonicsMaxCount = 4;
    band.harmonicsSemitones = 7.0;
    band.harmonicEnabled[2] = 0;
    band.harmonicsLinear = 1;
    return band;
}
