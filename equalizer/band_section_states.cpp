#include "equalizer/band_section_states.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

NuBandSectionStates::NuBandSectionStates(int32_t capacity)
    : capacity_(std::max(capacity, 1)),
      states_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      spare_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      keys_(new int32_t[static_cast<size_t>(capacity_)]),
      old_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      lead_(new NuStateVariableSection[static_cast<size_t>(capacity_)]),
      fade_(new float[kMaxFadeLength]()),
      waitingKeys_(new int32_t[static_cast<size_t>(capacity_)]()),
      waitingSections_(new NuBiquadSection[static_cast<size_t>(capacity_)]),
      history_(new float[kHistoryLength]()),
      scratch_(new float[kHistoryLength + 2 * kMaxFadeLength]()) {
    std::fill(keys_.get(), keys_.get() + capacity_, -1);
}

int32_t NuBandSectionStates::FadeLengthAt(double rate) noexcept {
    if (!(rate > 0.0)) return 1;
    const double n = std::round(kFadeSeconds * std::min(rate, 1e9));
    return static_cast<int32_t>(std::min<double>(std::max(n, 1.0), kMaxFadeLength));
}

bool NuBandSectionStates::TakeJump(const int32_t* keys, const NuBiquadSection* sections, int32_t count) noexcept {
    // The places before the first change keep their states: the same taps
    // on the same input.
    int32_t same = 0;
    while (same < count && same < count_ && keys[same] == keys_[same] && states_[same].Holds(sections[same])) ++same;
    if (same == count && count == count_) return false;
    bool jump = count != count_ || !std::equal(keys, keys + count, keys_.get());
    for (int32_t i = same; i < count && !jump; ++i) jump = states_[i].Jumps(sections[i]);
    if (!jump) return false;
    // Changes taken one by one before a block keep the list that sounded.
    if (!warmPending_) {
        std::copy(states_.get(), states_.get() + count_, old_.get());
        oldCount_ = count_;
        warmFrom_ = same;
    } else {
        warmFrom_ = std::min(warmFrom_, same);
    }
    for (int32_t i = warmFrom_; i < count; ++i) {
        if (i >= count_ || keys_[i] != keys[i]) states_[i].Clear();
        states_[i].Restart(sections[i]);
    }
    for (int32_t i = count; i < count_; ++i) {
        states_[i].Clear();
        keys_[i] = -1;
    }
    std::copy(keys, keys + count, keys_.get());
    count_ = count;
    warmPending_ = true;
    return true;
}

bool NuBandSectionStates::IsFollowed(const int32_t* keys, const NuBiquadSection* sections, int32_t count) const
    noexcept {
    if (count != count_ || !std::equal(keys, keys + count, keys_.get())) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!states_[i].Holds(sections[i])) return false;
    return true;
}

void NuBandSectionStates::Follow(const int32_t* keys, const NuBiquadSection* sections, int32_t count,
                                 bool crossfade) noexcept {
    count = std::min(std::max(count, 0), capacity_);
    if (count > 0 && sections[0].sampleRate > 0.0) rate_ = sections[0].sampleRate;
    if (crossfade && running_ && historyFill_ > 0 && fadeLeft_ > 0 && !warmPending_) {
        // The newest list waits for the crossfade under way to end.
        waiting_ = !IsFollowed(keys, sections, count);
        if (waiting_) {
            std::copy(keys, keys + count, waitingKeys_.get());
            waitingCount_ = count;
        }
        return;
    }
    waiting_ = false;
    FollowNow(keys, sections, count, crossfade);
}

void NuBandSectionStates::FollowNow(const int32_t* keys, const NuBiquadSection* sections, int32_t count,
                                    bool crossfade) noexcept {
    if (crossfade && running_ && historyFill_ > 0 && TakeJump(keys, sections, count)) return;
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
    oldCount_ = 0;
    warmFrom_ = 0;
    warmPending_ = false;
    fadeLeft_ = 0;
    waiting_ = false;
    waitingCount_ = 0;
    historyWrite_ = 0;
    historyFill_ = 0;
    warmCredit_ = kWarmBudget;
    rerunWork_ = 0;
}

void NuBandSectionStates::Remember(const float* input, int32_t n) noexcept {
    // The newest kHistoryLength samples, in at most two copies around the ring.
    const int32_t skip = std::max(0, n - kHistoryLength);
    for (int32_t done = skip; done < n;) {
        const int32_t m = std::min(n - done, kHistoryLength - historyWrite_);
        std::memcpy(history_.get() + historyWrite_, input + done, sizeof(float) * static_cast<size_t>(m));
        historyWrite_ = historyWrite_ + m == kHistoryLength ? 0 : historyWrite_ + m;
        done += m;
    }
    historyFill_ = static_cast<int32_t>(std::min<int64_t>(kHistoryLength, static_cast<int64_t>(historyFill_) + n));
}

void NuBandSectionStates::Warm(const NuBiquadSection* sections) noexcept {
    warmPending_ = false;
    const int32_t length = FadeLengthAt(rate_);
    if (length != fadeLength_) {
        fadeLength_ = length;
        for (int32_t i = 0; i < length; ++i)
            fade_[i] = static_cast<float>(0.5 - 0.5 * std::cos(kPi * (i + 1) / length));
    }
    fadeLeft_ = fadeLength_;
    if (warmFrom_ >= count_) return;
    // The restarted states from rest over the recent input, reaching as far
    // back as the rate and the budget allow. The places before them run
    // too (restarted copies), only to make their input.
    int32_t reach = rate_ > 0.0 ? static_cast<int32_t>(std::min(kWarmSeconds * rate_, double{kHistoryLength})) : 0;
    reach = static_cast<int32_t>(std::min<int64_t>({reach, historyFill_, warmCredit_ / std::max(count_, 1)}));
    if (reach <= 0) return;
    warmCredit_ -= static_cast<int64_t>(reach) * count_;
    rerunWork_ += static_cast<int64_t>(reach) * count_;
    float* x = scratch_.get();
    const int32_t start = historyWrite_ - reach;
    for (int32_t i = 0; i < reach; ++i) {
        const int32_t at = start + i;
        x[i] = history_[static_cast<size_t>(at < 0 ? at + kHistoryLength : at)];
    }
    for (int32_t i = 0; i < warmFrom_; ++i) {
        lead_[i] = states_[i];
        lead_[i].Restart(sections[i]);
    }
    NuStateVariableRunSections(lead_.get(), warmFrom_, x, x, reach);
    NuStateVariableRunSections(states_.get() + warmFrom_, count_ - warmFrom_, x, x, reach);
}

void NuBandSectionStates::Keep(const float* input, int32_t n) noexcept {
    Remember(input, n);
    warmCredit_ = std::min<int64_t>(kWarmBudget, warmCredit_ + static_cast<int64_t>(kWarmRate) * n);
}

void NuBandSectionStates::Run(const float* input, float* output, int32_t n) noexcept {
    const int32_t m = std::min(n, fadeLeft_);
    float* held = scratch_.get() + kHistoryLength;
    float* old = held + kMaxFadeLength;
    if (m > 0) {
        std::memcpy(held, input, sizeof(float) * static_cast<size_t>(m));
        if (oldCount_ > 0)
            NuStateVariableRunSections(old_.get(), oldCount_, held, old, m);
        else
            std::memcpy(old, held, sizeof(float) * static_cast<size_t>(m));
    }
    Keep(input, n);
    NuStateVariableRunSections(states_.get(), count_, input, output, n);
    if (count_ < 1 && input != output) std::memmove(output, input, sizeof(float) * static_cast<size_t>(n));
    const float* a = fade_.get() + (fadeLength_ - fadeLeft_);
    for (int32_t i = 0; i < m; ++i) output[i] = old[i] + a[i] * (output[i] - old[i]);
    fadeLeft_ -= m;
}

void NuBandSectionStates::Process(const NuBiquadSection* sections, int32_t count, const float* input,
                                  float* output, int32_t n) noexcept {
    running_ = true;
    count = std::min(std::max(count, 0), capacity_);
    for (int32_t done = 0; done < n;) {
        // A list that waited is taken once the crossfade before it is over.
        if (waiting_ && fadeLeft_ == 0) {
            waiting_ = false;
            FollowNow(waitingKeys_.get(), sections, std::min(count, waitingCount_), true);
        }
        if (warmPending_) Warm(sections);
        const int32_t m = fadeLeft_ > 0 ? std::min(n - done, fadeLeft_) : n - done;
        Run(input + done, output + done, m);
        done += m;
    }
}

void NuBandSectionStates::ProcessPair(NuBandSectionStates& first, NuBandSectionStates& second,
                                      const NuBiquadSection* sections, int32_t count, const float* input0,
                                      float* output0, const float* input1, float* output1, int32_t n) noexcept {
    if (n < 1 || !first.IsSteady() || !second.IsSteady() || first.count_ != second.count_ || first.count_ < 1) {
        first.Process(sections, count, input0, output0, n);
        second.Process(sections, count, input1, output1, n);
        return;
    }
    // Both inputs are kept before either output is written: each may be its input.
    first.running_ = second.running_ = true;
    first.Keep(input0, n);
    second.Keep(input1, n);
    NuStateVariableRunSectionPairs(first.states_.get(), second.states_.get(), first.count_, input0, output0, input1,
                                   output1, n);
}
