#pragma once
// The band-section states of one channel, each kept with the section it
// filters for. The equalizer rebuilds its section list from index 0 after
// every change, and a band's harmonic copies come and go with its amount:
// a state that stayed at its index would go on with another band's
// section. Each section has a key (its band and its place within the band);
// a state follows its key, and a key new to the list starts at rest.

#include <cstdint>
#include <memory>

#include "audio/biquad_section.h"
#include "audio/state_variable_section.h"

// The key of a band's section at a place (NuAddBandSections' places).
constexpr int32_t NuBandSectionKey(int32_t band, int32_t place) noexcept { return band * 64 + place; }
// Keys of the sections that belong to no band, above every band's.
constexpr int32_t kNuListenSectionKey = 1 << 20;
constexpr int32_t kNuAntiAliasSectionKey = (1 << 20) + 1;

class NuBandSectionStates {
public:
    explicit NuBandSectionStates(int32_t capacity);
    NuBandSectionStates(const NuBandSectionStates&) = delete;
    NuBandSectionStates& operator=(const NuBandSectionStates&) = delete;

    // Puts the state of keys[i] at index i for i < count (at most the
    // capacity) and refreshes it from sections[i]: a key that was there
    // keeps its state, a new one enters from rest (faded in once the states
    // have processed audio since the last Clear). Keys rise along a list;
    // a state is found by walking both lists together. Allocates nothing.
    void Follow(const int32_t* keys, const NuBiquadSection* sections, int32_t count) noexcept;

    // Every state at rest, no keys followed.
    void Clear() noexcept;

    // Runs count sections through their states (NuStateVariableProcessSections).
    void Process(const NuBiquadSection* sections, int32_t count, const float* input, float* output,
                 int32_t n) noexcept;

    NuStateVariableSection* Get() noexcept { return states_.get(); }
    // Mode 1's forward pass runs the states section by section.
    void MarkRunning() noexcept { running_ = true; }
    NuStateVariableSection& operator[](int32_t i) noexcept { return states_[i]; }
    int32_t GetCapacity() const noexcept { return capacity_; }
    int32_t GetCount() const noexcept { return count_; }
    const int32_t* GetKeys() const noexcept { return keys_.get(); }

private:
    int32_t capacity_;
    int32_t count_ = 0;
    bool running_ = false;
    std::unique_ptr<NuStateVariableSection[]> states_;
    std::unique_ptr<NuStateVariableSection[]> spare_;
    std::unique_ptr<int32_t[]> keys_;
};
