#pragma once

#include <cstdint>

#include "audio/biquad_section.h"

// The largest gain of a section chain mixed with the dry signal by depth,
// |(1 - depth) + depth H|, over the audible band: at sixth octaves from
// 20 Hz to 20 kHz, at the frequencies of its first kLargestGainSections
// sections (a narrow peak falls between the sixth octaves), and where each
// shelf among those alone peaks near its frequency (a resonant shelf peaks
// up to half an octave off it: sampled at it, a linear-phase high shelf at
// 1.2 kHz, +6 dB, Q 10 was found 5.9 dB short). Allocates nothing; its cost
// grows with the sections times the frequencies (at most 61 + 2 x 64), and
// up to 48 points more of each such shelf alone. 1 for an empty chain.
constexpr int32_t kLargestGainSections = 64;
double NuLargestChainGain(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth) noexcept;
