/*
 * Runs an equalizer's bands as one list of filter sections that the channels share, while each
 * channel keeps its own running state. PrepareFilters rebuilds the list under the lock and raises
 * listVersion_; a channel whose followed number differs takes the new list in PrimeSectionStates,
 * at the latest before its next block. InitChannels must run before audio does, because channels
 * at or above initializedChannels_ are skipped. After processing, a block whose samples leave the
 * allowed range is silenced and its channel starts afresh.
 */
#include <algorithm>
#include <cstring>

#include "audio/sample_guard.h"
#include "core/lock.h"
#include "equalizer/equalizer_processor.h"

// The states get room for kSectionCapacity sections, the same limit that later calls clamp
// sectionCount to.
template <int N, int Z>
NuEqualizerProcessor<N, 0, Z>::ChannelState::ChannelState() : states(kSectionCapacity) {}

template <int N, int Z>
NuEqualizerProcessor<N, 0, Z>::NuEqualizerProcessor() {
    // Every channel's state is allocated here, so InitChannels and the processing calls can
    // dereference any entry without a null test.
    for (auto& c : channels_) c.reset(new ChannelState());
}

template <int N, int Z>
NuEqualizerProcessor<N, 0, Z>::~NuEqualizerProcessor() = default;

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::PrepareFilters() {
    // Held until the method returns, so the list, its keys, the version and the channel states
    // change as one step for anyone taking the same lock.
    NuLocker guard(this->lockPointer, kNuWaitForever);
    Base::RecomputeFilters();
    this->automationAdapter.NoteFiltersRebuilt();
    // The band graph reads the copy without a lock, to find the lock it takes.
    NuStoreRelaxed(this->bandGraphLock, this->lockPointer);
    ++listVersion_;
    this->sectionCount = 0;

    const int32_t bandCount = std::min<int32_t>(N, this->bands.GetCount());
    int32_t first = 0;
    int32_t last = bandCount - 1;
    // Auto-listen narrows the loop to a single band. With band 3 chosen, first and last are both
    // 3; if only two bands exist, the b < bandCount test below rejects it and no band is added.
    if (NuLoadRelaxed(this->bandAutoListen) && this->autoListenBand >= 0) first = last = std::min(this->autoListenBand, N - 1);
    if (this->freeAutoListen) {
        if (NuDesignListenBandPass(this->sections[0], this->freeAutoListenFrequency, this->freeAutoListenQ,
                                   this->sampleRate, Base::kQMax)) {
            this->sectionCount = 1;
            sectionKeys[0] = kNuListenSectionKey;
        }
        // An empty range keeps the bands out, so the listening filter is heard alone. This holds
        // even when its design fails, which leaves the list empty.
        first = 0;
        last = -1;
    }
    // A depth of zero, or too small to matter, adds no band sections. A listening section placed
    // above stays in the list.
    if (static_cast<double>(this->depth) - 1e-20 > 0.0) {
        for (int32_t b = first; b <= last && b < bandCount; ++b) {
            const BandPoint& band = this->bands[b];
            if (band.enabled) this->AddBandSections(band, b, this->sections, this->sectionCount, false, sectionKeys);
        }
    }
    for (int32_t c = 0; c < initializedChannels_; ++c) PrimeSectionStates(*channels_[c]);
    this->graphRefresh = 1;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::PrimeSectionStates(ChannelState& state) noexcept {
    // Following the list again changes nothing (a list that waits is taken
    // by Process).
    if (state.followed == listVersion_) return;
    state.states.Follow(sectionKeys, this->sections, std::min(this->sectionCount, kSectionCapacity), true);
    state.followed = listVersion_;
}

// The order matters for each channel: InitChannel resets followed, and only then does
// PrimeSectionStates take the current list instead of returning early. A negative n becomes 0 and
// leaves no channel running.
template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::InitChannels(int32_t n) {
    n = std::min(std::max(n, 0), kNuEqualizerChannelCount);
    for (int32_t c = 0; c < n; ++c) {
        InitChannel(*channels_[c]);
        // The reruns' fixed budget holds for the whole callback.
        channels_[c]->states.ShareRerunBudget(n, this->sampleRate);
        PrimeSectionStates(*channels_[c]);
    }
    initializedChannels_ = n;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::InitChannel(ChannelState& state) {
    // Sized for the rate here, at set-up.
    state.states.Reserve(this->sampleRate);
    // Zero marks a state that follows no list yet, so it differs from any listVersion_ other than
    // 0.
    state.followed = 0;
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::ProcessChannel(int32_t channel, const float* input, float* output, int32_t n) {
    // A channel outside the initialized range returns early and its output buffer keeps what it
    // held.
    if (channel < 0 || channel >= initializedChannels_) return;
    ProcessChannel(*channels_[channel], input, output, n);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::ProcessChannel(ChannelState& state, const float* input, float* output,
                                                   int32_t n) {
    if (n <= 0 || input == nullptr || output == nullptr) return;
    const int32_t count = std::min(this->sectionCount, kSectionCapacity);
    // An empty list still runs: a jump to it fades out what sounded.
    if (this->bandsActive) {
        PrimeSectionStates(state);
        state.states.Process(this->sections, count, input, output, n);
        RestartIfRunaway(state, output, n);
    } else if (input != output) {
        // With the bands inactive the input passes through unchanged. memmove allows for buffers
        // that partly overlap, and in-place calls need no copy.
        std::memmove(output, input, static_cast<size_t>(n) * sizeof(float));
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::Restart() {
    for (int32_t c = 0; c < initializedChannels_; ++c) RestartSections(*channels_[c]);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::RestartSections(ChannelState& state) noexcept {
    state.states.Clear();
    // The list itself has not changed, so without this reset PrimeSectionStates would see equal
    // versions and leave the cleared states without their sections.
    state.followed = 0;
    PrimeSectionStates(state);
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::RestartIfRunaway(ChannelState& state, float* output, int32_t n) noexcept {
    // Sections that ran away start again from rest, within the block.
    if (!NuSamplesWithin(output, n, kNuRunawayLevel)) {
        RestartSections(state);
        // The whole block is zeroed, because samples before the one that failed the test came from
        // the same run.
        std::memset(output, 0, static_cast<size_t>(n) * sizeof(float));
    }
}

template <int N, int Z>
void NuEqualizerProcessor<N, 0, Z>::ProcessChannelBlocks(float** inputs, float** outputs, int32_t n,
                                                         int32_t channels) {
    int32_t c = 0;
    // The first two channels go through the sections together when all conditions hold. The buffer
    // test comes last, so it is reached only when two channels were passed. With three channels
    // the pair covers 0 and 1 and the loop below takes 2; if a condition fails, c stays 0 and the
    // loop takes them all.
    if (n > 0 && channels >= 2 && initializedChannels_ >= 2 && this->bandsActive &&
        NuSeparateChannelPair(inputs, outputs, n)) {
        ChannelState* pair[2] = {channels_[0].get(), channels_[1].get()};
        const int32_t count = std::min(this->sectionCount, kSectionCapacity);
        PrimeSectionStates(*pair[0]);
        PrimeSectionStates(*pair[1]);
        NuBandSectionStates::ProcessPair(pair[0]->states, pair[1]->states, this->sections, count, inputs[0],
                                         outputs[0], inputs[1], outputs[1], n);
        for (int32_t k = 0; k < 2; ++k) RestartIfRunaway(*pair[k], outputs[k], n);
        c = 2;
    }
    for (; c < channels; ++c) ProcessChannel(c, inputs[c], outputs[c], n);
}

// The member definitions are in this source file, so each band limit in use needs its own
// instantiation here to link.
template class NuEqualizerProcessor<10, 0, 0>;
template class NuEqualizerProcessor<6, 0, 0>;
