#pragma once
// Bounds on what samples may leave the plug-in or stay inside a state.
// Settings may stack gains far past any useful level (harmonic copies of
// every band, the soft saturation squaring what passes full scale); what a
// host, its meters and the plug-ins after it receive must stay finite, and
// a filter or queue that has run away must start again rather than feed
// its infinities on for ever.

#include <cstdint>

// The largest magnitude a sample leaves the plug-in with: +60 dBFS.
constexpr float kNuSampleCeiling = 1000.0f;
// Beyond this an equalizer's output can only have run away: no setting
// brings a sample that far and back below the ceiling.
constexpr float kNuRunawayLevel = 1.0e20f;

// True when every sample is finite and within +-limit.
bool NuSamplesWithin(const float* x, int32_t n, float limit) noexcept;

// Samples within +-ceiling stay as they are; larger ones become +-ceiling
// (infinities included) and NaN becomes 0. Returns true when any sample
// was changed.
bool NuClampSamples(float* x, int32_t n, float ceiling = kNuSampleCeiling) noexcept;

// A host's input: samples within +-ceiling stay as they are, larger finite
// ones become +-ceiling, and infinities and NaN, which are no audio, become
// 0 (an infinity bounded to the ceiling would ring through every filter
// after it as the loudest impulse it can hold). Returns true when any
// sample was changed.
bool NuBoundInputSamples(float* x, int32_t n, float ceiling) noexcept;
