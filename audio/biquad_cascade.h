#pragma once
// A fixed number of biquad section records and the count in use, run on one
// channel through that channel's section states. The design lives in the
// records, the filter memory in the states, so one design drives several
// channels.

#include <cstdint>

#include "audio/biquad_section.h"

// Filters n samples through count sections: section 0 from input into
// output, the later ones in place, each followed by + 1e-15 on every
// sample. Each state is created on first use and retuned (memory kept)
// when its section was redesigned. A count of 0 (or below) or n below 1
// leaves the output untouched. input may equal output.
void NuBiquadProcessSections(const NuBiquadSection* sections, int32_t count, NuBiquadSectionState* states,
                             const float* input, float* output, int32_t n) noexcept;

template <int K>
struct NuBiquadCascade {
    static_assert(K >= 1, "a cascade holds at least one section");
    static constexpr int kCapacity = K;

    NuBiquadSection sections[K];
    int32_t count = K; // sections in use, at most K

    // states: K section states of one channel.
    void Process(NuBiquadSectionState* states, const float* input, float* output, int32_t n) const noexcept {
        NuBiquadProcessSections(sections, Used(), states, input, output, n);
    }
    // Makes the states Process would make in its first block (silent
    // memory, the sections' taps), so that block allocates nothing.
    void PrepareStates(NuBiquadSectionState* states) const noexcept {
        for (int32_t i = 0; i < Used(); ++i)
            states[i].RefreshSectionState(sections[i]);
    }

private:
    int32_t Used() const noexcept { return count < 0 ? 0 : (count > K ? K : count); }
};

namespace NuAudioFilters {

template <typename T>
struct FilterOf;
template <>
struct FilterOf<double> {
    using Type = NuBiquadCascade<10>;
};

// The equalizer's and the oversampler's ten-section filter.
template <typename T>
using Filter = typename FilterOf<T>::Type;

}  // namespace NuAudioFilters
