#include "equalizer/product/product_equalizer.h"

#include <cmath>

#include "audio/sample_guard.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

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
        bandsChanged_.store(true, std::memory_order_relaxed);
    }
    // The rebuild woke the worker with this lock still held.
    if constexpr (L != 0)
        Processor::WakeKernelWorker();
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
        const int32_t newMode = product_.GetModeValue();
        this->modeChanged = this->mode != newMode ? 1 : 0;
        this->mode = newMode;
    }
    OnBandsChanged();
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
        const bool bandsChanged = bandsChanged_.exchange(false, std::memory_order_relaxed);
        if (!TieGain(bandsChanged) && bandsChanged)
            delayedGain_.HoldRise();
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
bool NuEqualizerProcessorPlugin<P, N, L, Z>::TieGain(bool bandsChanged) {
    const int32_t channels = this->GetInitializedChannelCount();
    const bool carry = StatesSound() && channels > 0;
    const bool levels = LevelsSound() && channels > 0;
    // The steady block takes no lock.
    if (!bandsChanged && carry == statesCarry_ && levels == levelsCarry_)
        return false;
    NuLocker hold(this->lockPointer, kNuWaitForever);
    if (!carry && statesCarry_) {
        // The states no longer sound: what waited lands now.
        for (int32_t c = 0; c < channels; ++c) this->GetChannelState(c).states.SettleLevels();
        share_ = 1.0;
    }
    if (!levels && levelsCarry_) {
        // Nothing carries the level any more: the output stage takes it
        // back (TakeShares).
        if constexpr (L != 0)
            this->SetGainLevel(1.0f);
        share_ = 1.0;
    }
    statesCarry_ = carry;
    levelsCarry_ = levels;
    if (!carry && !levels)
        return false;
    if (!bandsChanged || std::fabs(gain.current - gain.previous) < 1e-50)
        return false;
    const double ratio = gain.GainOf(gain.current) / gain.GainOf(gain.previous);
    if (!(ratio > 0.0) || !std::isfinite(ratio))
        return false;
    if (levels) {
        // The new kernel (mode 2) or the next block (mode 1) carries the
        // gain's step; the stage keeps the old gain for good. The level is
        // a float in the kernel: past its bounds the gain ramps instead.
        if constexpr (L != 0) {
            if (!this->IsKernelStreamUnderway())
                return false;
            const double level = static_cast<double>(this->GetGainLevel()) * ratio;
            if (!(level >= kMinLevel && level <= kMaxLevel))
                return false;
            // Back where the stage applies the whole gain: exactly so.
            if (std::fabs(level - 1.0) < 1e-6) {
                this->SetGainLevel(1.0f);
                share_ = 1.0;
                gain.previous = gain.current;
                return true;
            }
            this->SetGainLevel(static_cast<float>(level));
        }
    } else {
        // Tied only where every channel's list is still to land (one
        // restarted alone may have taken it whole): else none keeps it.
        int32_t tied = 0;
        for (int32_t c = 0; c < channels; ++c)
            tied += this->GetChannelState(c).states.ScaleFollowedLevel(ratio) ? 1 : 0;
        if (tied == 0)
            return false;
        if (tied < channels) {
            for (int32_t c = 0; c < channels; ++c)
                this->GetChannelState(c).states.ScaleFollowedLevel(1.0 / ratio);
            return false;
        }
    }
    // The output keeps the old gain until the new list lands.
    share_ /= ratio;
    gain.previous = gain.current;
    return true;
}

template <typename P, int N, int L, int Z>
void NuEqualizerProcessorPlugin<P, N, L, Z>::TakeShares() {
    if (levelsCarry_) {
        delayedGain_.SetShares(share_, nullptr, 0, share_);
        return;
    }
    if (!statesCarry_) {
        // A share left from a level given back ramps to one over the block.
        const double was = delayedGain_.GetShare();
        if (was != 1.0)
            delayedGain_.SetShares(was, nullptr, 0, 1.0);
        share_ = 1.0;
        return;
    }
    NuBandSectionStates::Landing landings[NuBandSectionStates::kMaxLandings];
    const int32_t channels = this->GetInitializedChannelCount();
    int32_t count = 0;
    for (int32_t c = channels - 1; c >= 0; --c)
        count = this->GetChannelState(c).states.TakeLandings(landings);
    const double end = channels > 0 ? this->GetChannelState(0).states.GetSoundingShare() : 1.0;
    delayedGain_.SetShares(share_, landings, count, end);
    share_ = end;
}

template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 1, 0>;
template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 1, 0>;
template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 10, 0, 0>;
template class NuEqualizerProcessorPlugin<TonalignAudioEffectPlugin, 6, 0, 0>;
