#include "equalizer/product/product_equalizer.h"

#include <cmath>

#include "audio/sample_guard.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/parameters/parameter_special.h"

template <typename P, int N, int L, int Z>
NuEqualizerProcessorPlugin<P, N, L, Z>::NuEqualizerProcessorPlugin(P& product) : product_(product) {
    // Resets come while blocks run, and on the audio thread: mode 2's first
    // kernel is made before them (PrepareReset) or by the worker.
    if constexpr (L != 0)
        this->resetLeavesKernelToWorker = true;
}

template <typename P, int N, int L, int Z>
NuEqualizerProcessorPlugin<P, N, L, Z>::~NuEqualizerProcessorPlugin() = default;

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::NotifyPresetIndex(int32_t index) {
    NuNotifyPresetIndex(product_, index);
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::RefreshBandControls() {
    if (NuProductEditor* editor = product_.GetEditor())
        for (int32_t band = 0; band < N; ++band)
            editor->RefreshBandControls(band);
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::OnBandChanged(int32_t band) {
    if (NuProductEditor* editor = product_.GetEditor())
        if (band >= 0 && band < N)
            editor->RefreshBandControls(band);
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::InvalidateGraph() {
    if (NuProductEditor* editor = product_.GetEditor())
        editor->InvalidateEditor();
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::OnBandsChanged() {
    product_.CallHost(1, nullptr);
    {
        // Under the rebuild's lock: a block between the two would take the
        // new bands without the hold on a Gain raised with them.
        NuLocker hold(this->lockPointer, kNuWaitForever);
        Processor::PrepareFilters();
        largestGain_ = 0.0;
        bandsChanged_.store(true, std::memory_order_relaxed);
    }
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::FindLargestGain() noexcept {
    largestActive_ = this->bandsActive != 0;
    // The minimum-phase editions scale the bands' gains by the Dry/wet
    // and mix in no dry signal.
    const float depth = L != 0 ? this->depth : 1.0f;
    const int32_t count = largestActive_ ? this->sectionCount : 0;
    largestGain_ = NuLargestChainGain(this->sections, count, this->sampleRate, depth);
    pathModel_.SetPath(this->sections, count, depth, largestGain_, this->sampleRate);
    // Its gain over each octave, for the compensation beside the copy: only
    // where the copy holds the path, and spread over the calls that follow.
    if (pathModel_.IsModelled())
        octaveScan_.Start(this->sections, count, this->sampleRate, depth, pathModel_.GetBank());
    else
        octaveScan_.Start(nullptr, NuOctaveGainScan::kMaxSections + 1, this->sampleRate, depth, pathModel_.GetBank());
    octaveVersion_ = pathModel_.GetVersion();
    octaveFresh_ = true;
    // Off the processing thread (a set-up) the copy's ring is known at
    // once; on it, it is completed a doubling a call.
    if (!ParameterSpecialMainBase::IsProcessingThread()) {
        pathModel_.CompleteGramian();
        AdvanceOctaveScan(true);
    }
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::AdvanceOctaveScan(bool whole) noexcept {
    // Not in the call that started it: under a band moved every call the
    // scan would start again before it could be used.
    if (!whole && octaveFresh_) {
        octaveFresh_ = false;
        return;
    }
    while (octaveScan_.IsPending()) {
        if (octaveScan_.Advance() && pathModel_.GetVersion() == octaveVersion_)
            pathModel_.SetOctaveGains(octaveScan_.Gains());
        if (!whole)
            break;
    }
}

template <typename P, int N, int L, int Z>
int32_t NuEqualizerProcessorPlugin<P, N, L, Z>::GetLatency() const {
    if constexpr (L != 0)
        return this->fftSize + kNuEqualizerSlack;
    else
        return 0;
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::TakeProductMutex() {
    // The editor's band controls read the pointer as their field lock while
    // a host's parameter change resets the processing: written only when
    // the product's mutex is another one.
    NuSynchronizer* const mutex = &product_.GetProductMutex();
    if (this->lockPointer != mutex)
        this->lockPointer = mutex;
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::PrepareReset() {
    if constexpr (L != 0) {
        if (product_.GetModeValue() != 2)
            return;
        TakeProductMutex();
        Processor::PrepareStreamKernel(product_.GetSampleRate(), product_.GetDryWet());
    }
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::ResetProcessors() {
    TakeProductMutex();
    this->sampleRate = product_.GetSampleRate();
    this->depth = product_.GetDryWet();
    if constexpr (L != 0)
        this->dryWet = this->depth;
    // No band value is sent back to the host after a reset.
    this->automationAdapter.ResetLastSent();
    if constexpr (L != 0) {
        int32_t newMode = product_.GetModeValue();
        bool waits = false;
        const bool held = product_.IsPathRestartHeld();
        if (newMode != this->mode && (held || !Processor::IsModeReady(newMode))) {
            // The block would write the new mode's queues whole: the mode
            // running goes on until the blocks have them at their start.
            // The same while the layer's bypass crossfade hears the mode
            // running, which the switch would cut.
            if (ParameterSpecialMainBase::IsProcessingThread()) {
                newMode = this->mode;
                waits = true;
            } else if (!Processor::IsModeReady(newMode)) {
                Processor::MakeModeReady(newMode);
            }
        }
        modeWaiting_.store(waits, std::memory_order_release);
        this->modeChanged = this->mode != newMode ? 1 : 0;
        this->mode = newMode;
    }
    OnBandsChanged();
    // A set-up knows it at once: the first sound may come with the first call.
    if (!ParameterSpecialMainBase::IsProcessingThread())
        FindLargestGain();
    const int32_t channels = product_.GetChannelCount();
    const int32_t ready = this->GetInitializedChannelCount();
    for (int32_t c = 0; c < channels && c < ready; ++c)
        Processor::Reset(this->GetChannelState(c));
    if constexpr (L != 0)
        if (this->modeChanged)
            PrimeDelayedGain();
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::PrimeDelayedGain() {
    if (gainIndex < 0)
        return;
    gain.current = product_.GetInformation().parameters[gainIndex].value;
    // Mode 1 takes a block's bands well inside it, where its frames cross.
    if constexpr (L != 0)
        delayedGain_.Prime(gain, kNuEqualizerSlack + this->GetBandSwitchOffset());
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::ProcessChannels(float** inputs, float** outputs, int32_t n,
                                                             int32_t channels) {
    if (n <= 0)
        return;
    // A reset inside a block whose band parameters ramped built the filters
    // from the ramp's values of that moment: built again from where it ended.
    if (this->automationAdapter.TakeStaleFilters())
        OnBandsChanged();
    if (gainIndex >= 0) {
        gain.current = product_.GetInformation().parameters[gainIndex].value;
        // In the linear-phase editions band changes reach the output after
        // the slack that follows the band sections in every mode (mode 0's
        // delay behind the bands, the work of a mode-1 block or a mode-2
        // frame spread over it): the gain set with them waits as long, as
        // mode 1's Dry/wet depths do, so that it meets them.
        // Where the band states sound, a gain set with a jump goes with its
        // new list and lands where it lands; else a rise set with band
        // changes waits for their crossfade. In the minimum-phase editions
        // there is no delay.
        FollowGain(bandsChanged_.exchange(false, std::memory_order_relaxed), n);
    }
    Processor::ProcessChannelBlocks(inputs, outputs, n, channels);
    if (gainIndex >= 0) {
        double scale = 1.0;
        TakeShares();
        // A mode reached without the reset that primes the delay (the
        // delay differs between the modes) starts it anew here.
        if constexpr (L != 0)
            if (delayedGain_.GetDelay() != kNuEqualizerSlack + this->GetBandSwitchOffset())
                PrimeDelayedGain();
        delayedGain_.Apply(product_, gain, outputs, n, scale);
    }
    if (saturationIndex >= 0) {
        const double v = product_.EffectiveValue(kProductParameterSoftSaturation);
        if (v - 1e-20 > 0.0) {
            shaper.wet = v;
            shaper.dry = 1.0 - v;
            for (int32_t c = 0; c < channels; ++c)
                ApplySoftSaturation(outputs[c], n);
        }
    }
    // Here, before the analysers and meters take the output, so that they
    // show what the host receives.
    for (int32_t c = 0; c < channels; ++c)
        NuClampSamples(outputs[c], n);
    if (largestGainWanted.load(std::memory_order_relaxed) &&
        (!(largestGain_ > 0.0) || largestActive_ != (this->bandsActive != 0)))
        FindLargestGain();
    AdvanceOctaveScan(false);
}

template <typename P, int N, int L, int Z>
bool NuEqualizerProcessorPlugin<P, N, L, Z>::StatesSound() const noexcept {
    if constexpr (L != 0)
        return this->bandsActive != 0 && this->mode == 0;
    else
        return this->bandsActive != 0;
}

template <typename P, int N, int L, int Z>
bool NuEqualizerProcessorPlugin<P, N, L, Z>::LevelsSound() const noexcept {
    if constexpr (L != 0)
        return this->bandsActive != 0 && (this->mode == 1 || this->mode == 2);
    else
        return false;
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::FollowGain(bool bandsChanged, int32_t n) {
    NoteCarriers();
    const bool changed = std::fabs(gain.current - gain.previous) >= 1e-50;
    const bool tied = changed && bandsChanged && TieGain();
    if (changed && !tied)
        MoveEveryListTo(n);
    // A Gain raised with a band change but not tied to it waits for the
    // change's crossfade. Without a Gain changed there is nothing to hold:
    // a tied Gain still to land steps where its list does, and values sent
    // again change nothing.
    if (bandsChanged && changed && !tied)
        delayedGain_.HoldRise();
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::NoteCarriers() {
    const int32_t channels = this->GetInitializedChannelCount();
    const bool carry = StatesSound() && channels > 0;
    const bool levels = LevelsSound() && channels > 0;
    // The steady block takes no lock.
    if (carry == statesCarry_ && levels == levelsCarry_)
        return;
    NuLocker hold(this->lockPointer, kNuWaitForever);
    // What waited lands now, and the output goes to the newest Gain from
    // where it stands.
    if (!carry && statesCarry_)
        for (int32_t c = 0; c < channels; ++c) this->GetChannelState(c).states.SettleLevels();
    if (!levels && levelsCarry_) {
        if constexpr (L != 0)
            this->SetGainLevel(1.0f);
    }
    if ((!carry && statesCarry_) || (!levels && levelsCarry_)) {
        if (share_ != 1.0)
            delayedGain_.TakeShare(gain, 1.0);
        share_ = 1.0;
    }
    statesCarry_ = carry;
    levelsCarry_ = levels;
}

template <typename P, int N, int L, int Z>
bool NuEqualizerProcessorPlugin<P, N, L, Z>::TieGain() {
    if (!statesCarry_ && !levelsCarry_)
        return false;
    // Against the Gain the stage goes to (a ramp under way scales with it).
    const double ratio = gain.GainOf(gain.current) / gain.GainOf(gain.previous);
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return false;
    const double share = share_ / ratio;
    if (!(share >= kMinLevel && share <= kMaxLevel))
        return false;
    NuLocker hold(this->lockPointer, kNuWaitForever);
    if (levelsCarry_) {
        // The new kernel (mode 2) or the next block (mode 1) carries the
        // Gain's step, a float: exactly one again where the stage applies
        // the whole Gain.
        if constexpr (L != 0) {
            if (!this->IsKernelStreamUnderway())
                return false;
            const double level = std::fabs(1.0 / share - 1.0) < 1e-6 ? 1.0 : 1.0 / share;
            this->SetGainLevel(static_cast<float>(level));
            share_ = 1.0 / level;
        }
    } else {
        // Tied only where every channel's list is still to land (one
        // restarted alone may have taken it whole): else none keeps it.
        const int32_t channels = this->GetInitializedChannelCount();
        int32_t tied = 0;
        for (int32_t c = 0; c < channels; ++c)
            tied += this->GetChannelState(c).states.ScaleFollowedLevel(ratio) ? 1 : 0;
        if (tied < channels) {
            for (int32_t c = 0; c < channels && tied > 0; ++c)
                this->GetChannelState(c).states.ScaleFollowedLevel(1.0 / ratio);
            return false;
        }
        share_ = share;
    }
    // The output keeps the old Gain until the new list lands.
    delayedGain_.ScaleRamp(ratio);
    gain.previous = gain.current;
    return true;
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::MoveEveryListTo(int32_t n) {
    if (!statesCarry_ && !levelsCarry_)
        return;
    NuLocker hold(this->lockPointer, kNuWaitForever);
    const int32_t channels = this->GetInitializedChannelCount();
    if (levelsCarry_) {
        // Whatever sounds now goes on at its level, and the stage ramps it
        // to the Gain from where it stands: a kernel or block still to come
        // takes that level too. Where mode 2's frames that sound were made
        // at two levels, the next kernel carries the Gain instead, as a tied
        // one: the frames then move from Gains the host set to the newest.
        if constexpr (L != 0) {
            // (The lock nests: the product's mutex is re-entrant.)
            if (this->AreFrameLevelsMixed() && TieGain())
                return;
            const double share = 1.0 / static_cast<double>(this->SettleGainLevel());
            if (share != share_)
                delayedGain_.TakeShare(gain, share);
            share_ = share;
        }
        return;
    }
    bool settled = share_ == 1.0;
    for (int32_t c = 0; c < channels && settled; ++c) settled = this->GetChannelState(c).states.AreLevelsSettled();
    if (settled)
        return;
    // The list the output hears goes on the stage's ramp from where it is
    // heard; the lists still to land and the old tail of a crossfade meet
    // the same end.
    const double from = delayedGain_.TakeShare(gain, 1.0);
    const double to = gain.GainOf(gain.current) / from;
    for (int32_t c = 0; c < channels; ++c)
        this->GetChannelState(c).states.FollowGainAlone(to, delayedGain_.RampLengthFor(n));
    share_ = 1.0;
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::TakeShares() {
    if (levelsCarry_) {
        delayedGain_.SetShares(share_, nullptr, 0, share_);
        return;
    }
    if (!statesCarry_)
        return;
    // One output stage serves every channel: channel 0's landings stand for
    // all (a Gain ties only where every channel's list is still to land,
    // and they land alike); the others' are taken only to clear them.
    NuBandSectionStates::Landing landings[NuBandSectionStates::kMaxLandings];
    NuBandSectionStates::Landing others[NuBandSectionStates::kMaxLandings];
    const int32_t channels = this->GetInitializedChannelCount();
    const int32_t count = channels > 0 ? this->GetChannelState(0).states.TakeLandings(landings) : 0;
    for (int32_t c = 1; c < channels; ++c) this->GetChannelState(c).states.TakeLandings(others);
    const double end = channels > 0 ? this->GetChannelState(0).states.GetSoundingShare() : 1.0;
    delayedGain_.SetShares(share_, landings, count, end);
    share_ = end;
}

template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>;
template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 1, 0>;
template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 0, 0>;
template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 0, 0>;
