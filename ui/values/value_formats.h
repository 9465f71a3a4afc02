#pragma once

#include <cstdint>

#include "core/string.h"

// The fixed text forms of quantities. None of them fails: inputs outside
// the usual ranges give the texts of the rows they fall into.

// "0.50%" below one percent, else one decimal: "25.0%".
NuString NuFormatPercents(double fraction);
// "silence" below 1e-50, else 20 log10: "-6.02 dB", "-20.0 dB".
NuString NuFormatDecibels(double gain);
// As NuFormatDecibels without " dB" (meter scales).
NuString NuFormatDecibelsNoUnit(double gain);
// "0 Hz", "0.5000 Hz", "4.50 Hz", "44.3 Hz", "1000 Hz", "10.0 kHz".
NuString NuFormatFrequency(double frequency);
// The frequency text of 10 raised to the logarithm.
NuString NuFormatFrequencyFromLog10(double logFrequency);
// Note, octave and cents: "A4 (+20 cents)"; empty below the lowest note
// and for frequencies that are not positive and finite.
NuString NuFormatPitch(double frequency);
// The nearest note with its octave: "A4", "D#0"; empty where NuFormatPitch
// is.
NuString NuFrequencyToNoteName(double frequency);
// "center", "30% left", "99% right".
NuString NuFormatPan(double pan);
// A fraction of a turn: "180° (50.0%)".
NuString NuFormatDegrees(double fraction);
// The mix of two neighbouring factory shapes at a position 0..15:
// "50% Sine, 50% Triangle", or one name.
NuString NuFormatSignalGeneratorShape(double position);
// "Low-pass (24 dB/oct)" for type 3, multiplier 2 and the separator " ";
// the name alone for types without a slope; empty outside types 0 to 10.
NuString NuFormatFilterTypeAndSlope(int32_t type, int32_t multiplier, const NuString& separator);
