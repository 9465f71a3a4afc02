#include "equalizer/band_section_states.h"

#include <algorithm>

NuBandSectionStates::NuBandSectionStates(int32_t capacity)
    : capacity_(std::max(capacity, 1)),
      states_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      spare_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      keys_(new int32_t[static_cast<size_t>(capacity_)]) {
    std::fill(keys_.get(), keys_.get() + capacity_, -1);
}

void NuBandSectionStates::Follow(const int32_t* keys, const NuBiquadSection* sections, int32_t count) noexcept {
    count = std::min(std::max(count, 0), capacity_);
    if (count == count_ && std::equal(keys, keys + count, keys_.get())) {
        for (int32_t i = 0; i < count; ++i) states_[i].Refresh(sections[i]);
        return;
    }
    int32_t j = 0;
    for (int32_t i = 0; i < count; ++i) {
        while (j < count_ && keys_[j] < keys[i]) ++j;
        if (j < count_ && keys_[j] == keys[i]) {
            spare_[i] = states_[j++];
            spare_[i].Refresh(sections[i]);
        } else {
            spare_[i].Enter(sections[i], running_);
        }
    }
    std::copy(spare_.get(), spare_.get() + count, states_.get());
    std::copy(keys, keys + count, keys_.get());
    // States past the list wait at rest for whatever comes there later.
    for (int32_t i = count; i < count_; ++i) {
        states_[i].Clear();
        keys_[i] = -1;
    }
    count_ = count;
}

void NuBandSectionStates::Clear() noexcept {
    for (int32_t i = 0; i < capacity_; ++i) states_[i].Clear();
    std::fill(keys_.get(), keys_.get() + capacity_, -1);
    count_ = 0;
    running_ = false;
}

void NuBandSectionStates::Process(const NuBiquadSection* sections, int32_t count, const float* input,
                                  float* output, int32_t n) noexcept {
    running_ = true;
    NuStateVariableProcessSections(sections, std::min(count, capacity_), states_.get(), input, output, n);
}
