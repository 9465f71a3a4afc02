#pragma once

#include <cstdint>

#include "core/array.h"
#include "core/color.h"
#include "core/lock.h"
#include "core/string.h"

struct NuDateTime;

// The numbers and small shared objects every deliverable builds when it is
// loaded; each loaded library has its own.

// The frequency axis: log10 of 20 Hz and of 20 kHz, and their geometric
// middle (10 to the mean of the two logarithms).
constexpr double kNuLowestFrequencyLog = 1.3010299956639813;
constexpr double kNuHighestFrequencyLog = 4.301029995663981;
constexpr double kNuMiddleFrequency = 632.4555320336759;

// The C three semitones above A 440 (440 times 2^0.25): note names of
// frequencies and MIDI pitch are counted from it.
constexpr double kNuReferencePitch = 523.2511306011972;

// One colour per equalizer band point: hue steps 0, 31, ... 223, 0, 31 at
// saturation 100, the value alternating 120 and 60, alpha 255. Ten entries
// in every edition.
constexpr int32_t kNuBandColorCount = 10;
extern const NuColor kNuBandColors[kNuBandColorCount];

// The lock of the multiparameter banks and the effect layer's parameter
// changes; always taken without a time-out.
NuLock& NuGetMultiParameterLock() noexcept;

// The shared random state, seeded with the millisecond clock at load. Each
// step is state = state * 214013 + 2531011 (mod 2^32).
uint32_t NuRandomNextState() noexcept;
// Bits 16 to 30 of the next state: 0 to 32767.
int32_t NuRandom() noexcept;
void NuSetRandomState(uint32_t state) noexcept;

// The random seed from which generators take their own starting states,
// seeded from the local time at load. Each take is
// seed = seed * 214013 + 2531011 (mod 2^64) and hands out the new seed.
uint64_t NuTakeRandomSeed() noexcept;
void NuSetRandomSeed(uint64_t seed) noexcept;
// The seed a time gives: t = microseconds since the day-number epoch, then
// (t + 1) * (t * 0xABCDEF12) (mod 2^64).
uint64_t NuRandomSeedFromTime(const NuDateTime& time) noexcept;
