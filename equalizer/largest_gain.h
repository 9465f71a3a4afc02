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

struct NuOctaveBank;
// The power gain of the same mix averaged over each band of `bank`,
// weighted by that band's own power response over frequency:
// gains[b] = integral |B_b|^2 |(1 - depth) + depth H|^2 df / integral
// |B_b|^2 df, on 48 points an octave from 10 Hz up to the Nyquist frequency
// (a Q 10 peak spans about seven of them). Allocates nothing; its cost grows
// with the sections times those points (at most 640).
void NuOctaveChainGains(const NuBiquadSection* sections, int32_t count, double sampleRate, float depth,
                        const NuOctaveBank& bank, double* gains) noexcept;
