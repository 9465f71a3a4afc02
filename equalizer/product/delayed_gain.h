#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "audio/array_queue.h"
#include "audio/sample_array.h"
#include "equalizer/band_section_states.h"
#include "equalizer/product/gain_ramp.h"

class NuPlugin;

// The output gain of an equalizer whose band changes reach the output a
// fixed number of samples after they were handed over: the factors that
// NuApplyGainParameter would apply at once go through a queue of that
// length, so that a gain change meets the band changes and the audio it
// was set against.
class NuDelayedGain {
public:
    // Longest stretch of factors made at a time.
    static constexpr int32_t kPiece = 4096;

    // Room for a delay of up to `delay` samples, so that neither Prime nor
    // Apply allocates later.
    void Reserve(int32_t delay);
    // Starts the delay anew: `delay` samples of the parameter's current
    // gain, which is then the value last applied.
    void Prime(NuGainParameter& parameter, int32_t delay);
    // The gain by NuApplyGainParameter's law and ramp, on the plug-in's
    // output channels (null channels skipped), the delay's length later.
    // Without a primed delay the factors apply at once.
    void Apply(NuPlugin& plugin, NuGainParameter& parameter, float** channels, int32_t n, double& scale);
    int32_t GetDelay() const noexcept { return queue_.GetCount(); }

    // After HoldRise, a rise of the factors of the next Apply waits this
    // many samples (at most kMaxHold), a fall applies at once: the band
    // change met crossfades its old list into the new over that long, and
    // neither list may sound with a gain above the one it was set with.
    // The window it takes the least over is made for the hold here, at
    // set-up (it allocates when the hold grows), never while processing.
    static constexpr int32_t kMaxHold = NuBandSectionStates::kMaxFadeLength;
    void SetRiseHold(int32_t samples);
    // The bands changed for the next Apply's block.
    void HoldRise() noexcept { holdLeft_ = -1; }

    // The share of the gain each sample of the next Apply's block takes,
    // times the ramp: `start` from its first sample, then each landing's
    // share from its sample on, a step where a crossfade starts there (the
    // band states scale the old list to meet it), else a ramp to it over
    // the rest of the block (or up to the next landing), and `end` after
    // the last (a ramp to it when they differ). A gain set with a band
    // change that is still to land thus keeps sounding at the old gain.
    void SetShares(double start, const NuBandSectionStates::Landing* landings, int32_t count, double end) noexcept;
    // The share the last Apply ended at.
    double GetShare() const noexcept { return shareStart_; }

    // A change of the gain ramps over at least this many samples (0: over
    // the block it comes in, however short): a host that splits its calls
    // at automation points would hand a whole step to a call of one sample.
    // A ramp longer than its block goes on into the blocks after it, and a
    // change within it ramps on from where it stands.
    void SetMinimumRamp(int32_t samples) noexcept { minRamp_ = std::max(samples, 0); }
    // The length of a ramp that starts in a block of n samples.
    int64_t RampLengthFor(int32_t n) const noexcept { return std::max<int64_t>(n, minRamp_); }
    // Samples of a ramp under way still to come.
    int64_t GetRampLeft() const noexcept { return rampLeft_; }
    // A gain set with a band change that is still to land: the ramp under
    // way and where it goes, times ratio, so that with the share divided
    // by it the output stays as it was.
    void ScaleRamp(double ratio) noexcept;
    // The list that sounds takes `share` of the gain from here on, and the
    // next Apply ramps from where the output stands now (the factor times
    // the share the last Apply ended at) to the parameter's gain times it;
    // the factor it ramps from is the result (the share left out).
    double TakeShare(const NuGainParameter& parameter, double share, double scale = 1.0) noexcept;
    // The factor the next sample gets without a change (the share left out).
    double GetFactor(const NuGainParameter& parameter, double scale = 1.0) const noexcept {
        return rampLeft_ > 0 ? static_cast<double>(rampGain_) : parameter.GainOf(parameter.previous) * scale;
    }

private:
    // While holding, each factor becomes the least of the last hold_ + 1
    // (a window's minimum, kept as the rising run of candidates), until the
    // hold has run and the least is the newest again.
    void HoldRises(float* factors, int32_t n) noexcept;

    // The shares of samples from..from+n-1 of the block onto factors.
    void ApplyShares(float* factors, int32_t from, int32_t n, int32_t length) const noexcept;
    bool Shaped() const noexcept { return shareCount_ > 0 || shareStart_ != 1.0 || shareEnd_ != 1.0; }

    // The ramp under way: the next factor, its step, the samples left and
    // where it ends; the factor the next change ramps from, once taken.
    int32_t minRamp_ = 0;
    float rampGain_ = 1.0f;
    float rampStep_ = 0.0f;
    float rampTarget_ = 1.0f;
    int64_t rampLeft_ = 0;
    double rampFrom_ = 1.0;
    bool fromTaken_ = false;

    double shareStart_ = 1.0;
    double shareEnd_ = 1.0;
    NuBandSectionStates::Landing shares_[NuBandSectionStates::kMaxLandings] = {};
    int32_t shareCount_ = 0;

    NuArrayQueue<float> queue_;
    NuSampleArray factors_;
    int32_t hold_ = 0;
    // Samples the hold still runs for (-1: from the next block on), 0 when
    // it holds only until the least is the newest.
    int64_t holdLeft_ = 0;
    bool holding_ = false;
    int64_t position_ = 0;
    int32_t first_ = 0;
    int32_t count_ = 0;
    // The window's ring: room for hold_ + 1 candidates.
    int32_t room_ = 1;
    std::unique_ptr<int64_t[]> at_{new int64_t[1]()};
    std::unique_ptr<float[]> value_{new float[1]()};
    // The newest steady_ factors in the queue all have the bits of
    // steadyValue_: once they fill it, a block of that factor again leaves
    // the queue as it was, and only the multiply remains.
    float steadyValue_ = 1.0f;
    int64_t steady_ = 0;
};
