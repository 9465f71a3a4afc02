#pragma once
// The band-section states of one channel, each kept with the section it
// filters for. The equalizer rebuilds its section list from index 0 after
// every change, and a band's harmonic copies come and go with its amount:
// a state that stayed at its index would go on with another band's
// section. Each section has a key (its band and its place within the band);
// a state follows its key, and a key new to the list starts at rest.
//
// A change that a glide carries well (a band moving a little, any change of
// a section's output mix) keeps each state and glides it. A jump (a pole
// moved far, a section come or gone) would release what the integrators
// hold through filters that never made it: when the owner asks for it, the
// list that filters on from then starts at rest, is run over the recent
// input to reach the state it would be in, and is crossfaded in while the
// old list runs on beside it for a few milliseconds. A change that arrives
// while a crossfade runs waits for its end (the newest one waiting is taken
// then), so that a host changing the bands in every small block costs one
// rerun and one list beside per crossfade, not per change; and the reruns
// draw on a credit that grows with the samples processed, so that their
// work is bounded per unit of time too.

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
    // With crossfade, a jump is taken as above instead (the work is done by
    // the next Process), and while a crossfade runs the list waits for its
    // end (Process takes it there); the list Process is then given must be
    // the one followed last.
    void Follow(const int32_t* keys, const NuBiquadSection* sections, int32_t count, bool crossfade = false) noexcept;

    // Every state at rest, no keys followed.
    void Clear() noexcept;

    // Runs the states of the list followed (NuStateVariableRunSections),
    // keeping the recent input, crossfading a jump taken by Follow and
    // taking a list that waited once the crossfade before it is over. The
    // sections are those of the list followed last (the taps that restart
    // its states).
    void Process(const NuBiquadSection* sections, int32_t count, const float* input, float* output,
                 int32_t n) noexcept;

    // Process for two channels that follow the same list (first from
    // input0 into output0, second from input1 into output1), the same to
    // the bit: an odd last section of both runs side by side. Neither
    // output may overlap the other channel's buffers. A block in
    // which either crossfades, reruns or takes a list that waited runs
    // one channel after the other.
    static void ProcessPair(NuBandSectionStates& first, NuBandSectionStates& second, const NuBiquadSection* sections,
                            int32_t count, const float* input0, float* output0, const float* input1, float* output1,
                            int32_t n) noexcept;

    NuStateVariableSection& operator[](int32_t i) noexcept { return states_[i]; }
    int32_t GetCapacity() const noexcept { return capacity_; }
    int32_t GetCount() const noexcept { return count_; }
    const int32_t* GetKeys() const noexcept { return keys_.get(); }
    bool IsCrossfading() const noexcept { return fadeLeft_ > 0 || warmPending_; }
    // True while a list waits for the crossfade to end.
    bool IsWaiting() const noexcept { return waiting_; }

    // The crossfade of a jump: a raised cosine of this many seconds, which
    // at the highest rate served takes kMaxFadeLength samples. Shorter ones
    // step audibly: a band switched on or off over 64 samples doubled the
    // largest second difference of a sine through it.
    static constexpr double kFadeSeconds = 0.005;
    static constexpr int32_t kMaxFadeLength = 960;
    // Samples of the crossfade at a rate (1 .. kMaxFadeLength).
    static int32_t FadeLengthAt(double rate) noexcept;
    // Seconds of recent input the new list is run over, and the most
    // section-samples that may take (a list of many sections reaches less
    // far back). The reruns draw on a credit that grows by kWarmRate
    // section-samples per sample processed, up to kWarmBudget: a jump now
    // and then reruns in full, and jumps in every small block cost at most
    // kWarmRate per sample, whatever the block length.
    static constexpr double kWarmSeconds = 0.05;
    static constexpr int32_t kWarmBudget = 8192;
    static constexpr int32_t kWarmRate = 32;
    // Section-samples the reruns took since the last Clear.
    int64_t GetRerunWork() const noexcept { return rerunWork_; }
    // The recent input kept: kWarmSeconds at the highest rate served.
    static constexpr int32_t kHistoryLength = 9600;

private:
    bool TakeJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) noexcept;
    bool IsFollowed(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const noexcept;
    void FollowNow(const int32_t* keys, const NuBiquadSection* sections, int32_t count, bool crossfade) noexcept;
    void Warm(const NuBiquadSection* sections) noexcept;
    void Remember(const float* input, int32_t n) noexcept;
    void Run(const float* input, float* output, int32_t n) noexcept;
    // True when a block of Process would be one Run with no crossfade.
    bool IsSteady() const noexcept { return !waiting_ && !warmPending_ && fadeLeft_ == 0; }
    // Run's bookkeeping before its sections: the recent input and the credit.
    void Keep(const float* input, int32_t n) noexcept;

    int32_t capacity_;
    int32_t count_ = 0;
    bool running_ = false;
    // The rate of the sections followed last (none: 0).
    double rate_ = 0.0;
    std::unique_ptr<NuStateVariableSection[]> states_;
    std::unique_ptr<NuStateVariableSection[]> spare_;
    std::unique_ptr<int32_t[]> keys_;

    // The list that runs on while a jump is crossfaded in, and restarted
    // copies of the kept places that make the input of the restarted ones.
    std::unique_ptr<NuStateVariableSection[]> old_;
    std::unique_ptr<NuStateVariableSection[]> lead_;
    int32_t oldCount_ = 0;
    // The first place whose state a jump restarted (those before it kept theirs).
    int32_t warmFrom_ = 0;
    bool warmPending_ = false;
    int32_t fadeLeft_ = 0;
    int32_t fadeLength_ = 0;
    // The raised cosine of fadeLength_ samples, rising to 1.
    std::unique_ptr<float[]> fade_;
    // The list that waits for the crossfade to end.
    bool waiting_ = false;
    int32_t waitingCount_ = 0;
    std::unique_ptr<int32_t[]> waitingKeys_;
    std::unique_ptr<NuBiquadSection[]> waitingSections_;
    // The recent input, a ring; and room to run it and the fade's old list.
    std::unique_ptr<float[]> history_;
    int32_t historyWrite_ = 0;
    int32_t historyFill_ = 0;
    int64_t warmCredit_ = kWarmBudget;
    int64_t rerunWork_ = 0;
    std::unique_ptr<float[]> scratch_;
};
