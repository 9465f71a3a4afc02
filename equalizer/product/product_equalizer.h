#pragma once
// The product's equalizer, whatever the edition: one interface over the
// four processors (10 or 6 bands, linear or minimum phase), with the output
// stage (gain and soft saturation) that follows the bands.

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/exception.h"
#include "core/lock.h"
#include "equalizer/band_automation_adapter.h"
#include "equalizer/band_point.h"
#include "equalizer/equalizer_processor.h"
#include "audio/path_energy_model.h"
#include "equalizer/largest_gain.h"
#include "equalizer/product/delayed_gain.h"
#include "equalizer/product/gain_ramp.h"
#include "equalizer/product/wave_shaper.h"
#include "equalizer/pull_point_list.h"
#include "ui/graphs/areas_graph.h"

class NuPlugin;

class NuProductEqualizer {
public:
    virtual ~NuProductEqualizer() = default;

    // ---- The band set ----
    virtual NuBandAutomationHost& GetBandHost() = 0;
    virtual NuPullPointList<BandPoint>& GetBands() = 0;
    virtual int32_t GetBandCount() const = 0;
    virtual double GetQMax() const = 0;
    virtual bool IsLinearPhase() const = 0;
    // For tools that drive the product one call at a time (the fuzz
    // targets): ends the linear-phase editions' kernel thread, so that the
    // audio thread evaluates the kernels, as when the system refused it.
    virtual void EndKernelThread() = 0;
    // Test seams of the linear-phase editions' kernel thread: hold it back
    // (it evaluates nothing until released), and the kernels evaluated on
    // the audio thread so far (0 in the minimum-phase editions).
    virtual void HoldKernelThread(bool held) = 0;
    virtual int64_t GetAudioKernelEvaluations() const = 0;
    // Refills the list with N default bands (always with force).
    virtual void ResetBands(bool force) = 0;
    // The editor's controls of one band, when an editor exists.
    virtual void OnBandChanged(int32_t band) = 0;
    virtual NuBandAutomationAdapter& GetAutomationAdapter() = 0;
    // The band sections run (off while a long-term analysis runs).
    virtual bool GetBandsActive() const = 0;
    virtual void SetBandsActive(bool on) = 0;
    // Rebuilds the filters from the bands (host notification first).
    virtual void OnBandsChanged() = 0;
    // The equalizer lock that band edits and the band graph take; null
    // until the filters were first prepared.
    virtual NuSynchronizer* GetBandLock() = 0;

    // ---- Processing ----
    virtual int32_t GetMode() const = 0;
    virtual double GetSampleRate() const = 0;
    // Sections of list 1 currently running.
    virtual int32_t GetSectionCount() const = 0;
    // Room a copy of the section list needs.
    virtual int32_t GetSectionCapacity() const = 0;
    // Under the equalizer's lock: the running section list (into `sections`,
    // which holds GetSectionCapacity() entries), its count, the rate and the
    // depth, so the display evaluates the response without the lock. Throws
    // "Could not acquire mutex."
    virtual void CopyResponse(NuBiquadSection* sections, int32_t& count, double& sampleRate, double& depth) = 0;
    // The gain range the display shows: +-displayRange, 24 dB without one.
    virtual double GetDisplayRange() const = 0;
    // The auto-listen switch the editor's button is bound to.
    virtual uint8_t* GetAutoListenFlag() = 0;
    // The free auto-listen (a band-pass at a frequency, raw Q 0..1, in place
    // of every band while on). Written under the equalizer's lock, which the
    // filter rebuild holds while it reads it; takes effect at the next
    // OnBandsChanged. Throws "Could not acquire mutex."
    virtual void SetFreeAutoListen(bool on, double frequency, double q) = 0;
    virtual bool IsFreeAutoListen() const = 0;
    virtual double GetFreeAutoListenFrequency() const = 0;
    virtual double GetFreeAutoListenQ() const = 0;
    // The band being dragged (-1 none), which the filters audition alone
    // while the switch is on; written under the band lock.
    virtual int32_t* GetAutoListenBand() = 0;
    // 32768 in the linear-phase editions, 0 in the minimum-phase ones.
    virtual int32_t GetLatency() const = 0;
    virtual void InitChannels(int32_t channels) = 0;
    // Off the audio thread, before ResetProcessors and without the product's
    // mutex: mode 2's first kernel after the reset is made now, so that the
    // reset, under the mutex, waits for nothing while a block may wait on it.
    virtual void PrepareReset() = 0;
    // Re-prepares the equalizer from the product's parameters and bands. On
    // the audio thread a mode whose queues are not at their start yet, or
    // one the layer holds (the product's IsPathRestartHeld), is left
    // waiting (the mode running goes on), for the reset made once they are
    // and it is free; elsewhere the queues are made so at once.
    virtual void ResetProcessors() = 0;
    // A reset left a mode switch waiting; its queues are at their start,
    // and the layer holds it no longer (the product's IsPathRestartHeld).
    virtual bool IsModeSwitchWaiting() const = 0;
    virtual bool IsModeSwitchReady() const = 0;
    // After the host stopped: the channels play nothing of what they held,
    // as from their mode's start, writing nothing of a queue's length.
    // Under the product's mutex.
    virtual void RestartProcessors() = 0;
    // Every channel through the bands, then the output gain and the soft
    // saturation. inputs and outputs are distinct buffers of n samples.
    virtual void ProcessChannels(float** inputs, float** outputs, int32_t n, int32_t channels) = 0;
    // Under the product's mutex, before a block: the host renders offline,
    // and mode 2's frames wait for their kernels rather than keep the one
    // in play (nothing in the minimum-phase editions).
    virtual void SetOfflineProcessing(bool on) = 0;
    // The largest gain the path gives any frequency (the bands at their
    // Dry/wet times the output gain; linear): known at a set-up, and found
    // again by the block that follows a band change while
    // largestGainWanted; 0 while not known. Under the product's mutex.
    virtual double GetLargestGain() const = 0;
    // The chain that gave it, copied with it (see NuPathEnergyModel).
    virtual NuPathEnergyModel* GetPathModel() noexcept = 0;

    // The soft saturation of one channel in place.
    void ApplySoftSaturation(float* samples, int32_t n) const noexcept { shaper.ApplyInPlace(samples, n); }

    // Output stage: the shaper, the gain parameter with the value last
    // applied, and the definition indices of "Gain" and "Soft saturation"
    // (-1: no such stage).
    NuWaveShaper shaper;
    NuGainParameter gain;
    int32_t gainIndex = -1;
    int32_t saturationIndex = -1;
    // The audio thread's: the blocks look for the largest gain (the gain
    // compensation is on: its onsets are bounded by the path).
    std::atomic<bool> largestGainWanted{true};
    // The visual areas the spectrum view draws, stored with the product.
    NuAreasGraphT<NuValueFrequencyLog> areas;
};

// The binding of one processor to its product P: reads P's parameters,
// tells P's host about band changes, forwards band refreshes to P's editor.
// P provides: GetDryWet(), GetModeValue(), GetProductMutex(), GetSampleRate(),
// GetChannelCount(), the NuPlugin base, GetEditor().
template <typename P, int N, int L, int Z>
class NuEqualizerProcessorPlugin final : public NuEqualizerProcessor<N, L, Z>, public NuProductEqualizer {
public:
    using Processor = NuEqualizerProcessor<N, L, Z>;

    explicit NuEqualizerProcessorPlugin(P& product);
    ~NuEqualizerProcessorPlugin() override;

    // Product-to-host operation 3 with the preset index.
    void NotifyPresetIndex(int32_t index);

    // NuBandAutomationHost
    void RecomputeFilters() override { OnBandsChanged(); }
    void RefreshBandControls() override;
    void OnBandChanged(int32_t band) override;
    void InvalidateGraph() override;

    // NuProductEqualizer
    NuBandAutomationHost& GetBandHost() override { return *this; }
    NuPullPointList<BandPoint>& GetBands() override { return this->bands; }
    int32_t GetBandCount() const override { return N; }
    double GetQMax() const override { return Processor::kQMax; }
    bool IsLinearPhase() const override { return L != 0; }
    void EndKernelThread() override {
        if constexpr (L != 0)
            Processor::StopKernelWorker();
    }
    void HoldKernelThread(bool held) override {
        if constexpr (L != 0)
            Processor::HoldKernelWorker(held);
    }
    int64_t GetAudioKernelEvaluations() const override {
        if constexpr (L != 0)
            return Processor::GetAudioKernelEvaluationCount();
        else
            return 0;
    }
    void ResetBands(bool force) override { Processor::ResetBands(force); }
    NuBandAutomationAdapter& GetAutomationAdapter() override { return this->automationAdapter; }
    bool GetBandsActive() const override { return this->bandsActive != 0; }
    void SetBandsActive(bool on) override { this->bandsActive = on ? 1 : 0; }
    void OnBandsChanged() override;
    NuSynchronizer* GetBandLock() override { return NuLoadRelaxed(this->bandGraphLock); }
    int32_t GetMode() const override { return this->mode; }
    double GetSampleRate() const override { return this->sampleRate; }
    int32_t GetSectionCount() const override { return this->sectionCount; }
    int32_t GetSectionCapacity() const override { return Processor::kSectionCapacity; }
    void CopyResponse(NuBiquadSection* sections, int32_t& count, double& sampleRate, double& depth) override {
        NuLocker hold(this->lockPointer, kNuWaitForever);
        std::copy(this->sections, this->sections + Processor::kSectionCapacity, sections);
        count = this->sectionCount;
        sampleRate = this->sampleRate;
        depth = this->depth;
    }
    uint8_t* GetAutoListenFlag() override { return &this->bandAutoListen; }
    void SetFreeAutoListen(bool on, double frequency, double q) override {
        NuLocker hold(this->lockPointer, kNuWaitForever);
        this->freeAutoListen = on ? 1 : 0;
        this->freeAutoListenFrequency = frequency;
        this->freeAutoListenQ = q;
    }
    // Only the user-interface thread writes these, so it reads them plainly.
    bool IsFreeAutoListen() const override { return this->freeAutoListen != 0; }
    double GetFreeAutoListenFrequency() const override { return this->freeAutoListenFrequency; }
    double GetFreeAutoListenQ() const override { return this->freeAutoListenQ; }
    int32_t* GetAutoListenBand() override { return &this->autoListenBand; }
    double GetDisplayRange() const override {
        return this->displayRange != nullptr ? *this->displayRange : 24.0;
    }
    int32_t GetLatency() const override;
    // The linear-phase editions also start the thread that evaluates mode
    // 2's kernels; without it (the system refused a thread) the audio
    // thread evaluates them as before.
    void InitChannels(int32_t channels) override {
        // The rate just set up, which the reset that follows takes as well:
        // what the channels reserve is sized for it.
        this->sampleRate = product_.GetSampleRate();
        Processor::InitChannels(channels);
        // A band change crossfades its lists over this long: a Gain raised
        // with it waits for the crossfade's end.
        delayedGain_.SetRiseHold(NuBandSectionStates::FadeLengthAt(this->sampleRate));
        // No Gain ramps faster than that either, however short the calls.
        delayedGain_.SetMinimumRamp(NuBandSectionStates::FadeLengthAt(this->sampleRate));
        if constexpr (L == 0)
            delayedGain_.Reserve(0);
        if constexpr (L != 0) {
            delayedGain_.Reserve(kNuEqualizerSlack + Processor::kMaxBandSwitchOffset);
            PrimeDelayedGain();
            try {
                Processor::StartKernelWorker();
            } catch (const NuException&) {
            }
        }
    }
    void PrepareReset() override;
    void ResetProcessors() override;
    bool IsModeSwitchWaiting() const override { return modeWaiting_.load(std::memory_order_acquire); }
    bool IsModeSwitchReady() const override {
        if constexpr (L != 0)
            return !product_.IsPathRestartHeld() && Processor::IsModeReady(product_.GetModeValue());
        else
            return true;
    }
    void RestartProcessors() override { Processor::Restart(); }
    void ProcessChannels(float** inputs, float** outputs, int32_t n, int32_t channels) override;
    void SetOfflineProcessing(bool on) override {
        if constexpr (L != 0)
            this->offline = on;
    }
    double GetLargestGain() const override {
        return gainIndex >= 0 ? largestGain_ * gain.GainOf(gain.current) : largestGain_;
    }
    NuPathEnergyModel* GetPathModel() noexcept override { return &pathModel_; }

private:
    // The product's mutex as the equalizer's lock.
    void TakeProductMutex();
    // The linear-phase editions' output gain starts its delay anew, at the
    // current value, whenever their queues start afresh.
    void PrimeDelayedGain();
    // True when the band states are what sounds (the minimum-phase
    // editions, mode 0): a gain set with their change can meet it where it
    // lands.
    bool StatesSound() const noexcept;
    // True when mode 2's kernels or mode 1's blocks carry the level of a
    // gain set with a band change (the linear-phase editions' modes 1 and 2).
    bool LevelsSound() const noexcept;
    // The Gain's one rule: at every output sample each list that sounds
    // (the old one, the new one of a band change landing, one waiting) is
    // heard at a Gain the host set, or on the output stage's ramp between
    // two it set, never at a product or a quotient of them. Where each
    // part of it lives:
    // - the output stage (delayedGain_) applies the newest Gain, on its
    //   ramp, times a share;
    // - the share (share_, and the stage's shares within a block) is the
    //   level of the list the output hears over that of the list followed
    //   last: below one while a Gain raised with a band change waits for it;
    // - the levels of the band states' lists (the minimum-phase editions,
    //   mode 0), or the level mode 2's kernels and mode 1's blocks carry
    //   (gainLevel_, with share_ its inverse), say at which Gain each list
    //   is heard against the others.
    // A Gain set with a band change still to land ties to it (TieGain):
    // the new list's level rises by the step, the share falls by it, and the
    // stage steps to the new Gain, so that the list that sounds stays where
    // it was and the new one lands at its own Gain. Any other Gain moves
    // every list to it (MoveEveryListTo).
    void FollowGain(bool bandsChanged, int32_t n);
    // Whether the band states or the levels carry a Gain now, and what
    // waited lands at once where they no longer do.
    void NoteCarriers();
    bool TieGain();
    void MoveEveryListTo(int32_t n);
    // The share of the gain each sample of the block takes, from channel
    // 0's band states.
    void TakeShares();
    // The levels a tie may reach: the ratio of the Gain's two ends (+-24 dB).
    static constexpr double kMaxLevel = 251.18864315095797;
    static constexpr double kMinLevel = 1.0 / kMaxLevel;

    P& product_;
    NuDelayedGain delayedGain_;
    // Set by a band change (on any thread), taken by the next block's gain.
    std::atomic<bool> bandsChanged_{false};
    // A reset on the audio thread left the mode switch waiting.
    std::atomic<bool> modeWaiting_{false};
    // The share of the gain the output took at the end of the last block
    // (below one while a gain raised with a band change waits for it), and
    // whether the band states carry the levels.
    double share_ = 1.0;
    bool statesCarry_ = false;
    bool levelsCarry_ = false;
    // The largest gain of the bands that run (none while they are off),
    // 0 once a rebuild made it stale.
    double largestGain_ = 0.0;
    bool largestActive_ = false;
    NuPathEnergyModel pathModel_;
    // The path's gain over each octave, summed a part a call from the call
    // after it started, and the copy's version it was started for.
    NuOctaveGainScan octaveScan_;
    uint32_t octaveVersion_ = 0;
    bool octaveFresh_ = false; // started in this call
    void FindLargestGain() noexcept;
    void AdvanceOctaveScan(bool whole) noexcept;
};
