#pragma once

#include <cstdint>

#include "effect/adapter_meters.h"
#include "ui/composite/peak_meter.h"

// The processing path's side of one peak meter: it feeds the levels the
// layer keeps for the plug-in's life, never the control that shows them,
// so closing the editor while the host plays needs no lock.
class NuPeakMeterFeed final : public NuAdapterMeter {
public:
    explicit NuPeakMeterFeed(NuPeakMeter::Levels& levels) noexcept : levels_(levels) {}

    void SetChannelCount(int32_t count) override { levels_.SetShownChannels(count); }
    void SetSampleRate(double sampleRate, NuAudioEffectPluginToAudioPluginAdapter* group) override {
        (void)group;
        levels_.SetSampleRate(sampleRate);
    }
    void ResetLevels() override { levels_.Reset(); }
    // The controls take the shown channels over on their next update.
    void UpdateChannelBars() override {}

    void SetLevel(int32_t channel, double level, int32_t length) override { levels_.AddValue(channel, level, length); }
    void Measure(int32_t channel, const float* samples, int32_t length) override {
        levels_.ProcessBlock(channel, samples, length);
    }
    // Every value is in place as soon as it is added.
    void Commit() override {}

    NuPeakMeter::Levels& GetLevels() noexcept { return levels_; }

private:
    NuPeakMeter::Levels& levels_;
};

// The layer's meter set: the shared state of the meters panel with its
// four levels and their feeds, made once for the plug-in's life.
struct NuPeakMeterFeeds {
    NuPeakMeter::SharedState state;
    NuPeakMeterFeed feeds[NuPeakMeter::kMeterCount] = {NuPeakMeterFeed(state.levels[0]),
                                                       NuPeakMeterFeed(state.levels[1]),
                                                       NuPeakMeterFeed(state.levels[2]),
                                                       NuPeakMeterFeed(state.levels[3])};
};
