#pragma once

#include <cstdint>

#include "audio/biquad_section.h"

// The largest gain of a section chain mixed with the dry signal by depth,
// |(1 - depth) + depth H|, over the audible band: at the twelfth octaves of
// NuResponseBands from 20 Hz and at the frequencies of its first
// kLargestGainSections sections (a narrow peak falls between the grid's
// points). Where bandGains is given it also takes the chain's gain in each
// of NuResponseBands' kBands bands. Allocates nothing; its cost grows with
// the sections times the frequencies (at most 121 + 64). 1 for an empty
// chain.
constexpr int32_t kLargestGainSections = 64;
double NuLargestChainGain(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth,
                          float* bandGains = nullptr) noexcept;
