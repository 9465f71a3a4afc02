#pragma once

#include <cstdint>

#include "audio/biquad_section.h"

// The largest gain of a section chain mixed with the dry signal by depth,
// |(1 - depth) + depth H|, over the audible band: at sixth octaves from
// 20 Hz to 20 kHz and at the frequencies of its first kLargestGainSections
// sections (a narrow peak falls between the sixth octaves). Allocates
// nothing; its cost grows with the sections times the frequencies (at most
// 61 + 64). 1 for an empty chain.
constexpr int32_t kLargestGainSections = 64;
double NuLargestChainGain(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth) noexcept;
