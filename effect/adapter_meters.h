#pragma once

#include <atomic>
#include <cstdint>

#include "ui/window/control_invalidator.h"

class NuAudioEffectPluginToAudioPluginAdapter;

// What the processing path feeds a level meter with; the peak meters of the
// meters panel implement it. The feeding calls run on the audio thread and
// must not allocate.
class NuAdapterMeter {
public:
    virtual ~NuAdapterMeter() = default;

    // Set-up, from the processing set-up under the plug-in's locks: the
    // number of channels shown (at most 8), and the rate the release and
    // peak-hold times derive from with the group that owns the meter.
    virtual void SetChannelCount(int32_t count) { (void)count; }
    virtual void SetSampleRate(double sampleRate, NuAudioEffectPluginToAudioPluginAdapter* group) {
        (void)sampleRate;
        (void)group;
    }
    // Clears the levels and the peak holds.
    virtual void ResetLevels() {}
    // User-interface thread: shows the bars of the shown channels only.
    virtual void UpdateChannelBars() {}

    // A level the path measured itself (a peak, or a product meter value).
    virtual void SetLevel(int32_t channel, double level, int32_t length) = 0;
    // A block for the meter to measure.
    virtual void Measure(int32_t channel, const float* samples, int32_t length) = 0;
    // Takes over the values of the host block just finished.
    virtual void Commit() = 0;
};

// Deferred repaint of the meter area. Active while the window system exists
// and the meters panel has handed in its control.
class NuAdapterMeterInvalidator : public NuControlInvalidator {
public:
    // Marks the whole meter area dirty (audio thread), counting the requests.
    void InvalidateWhole() noexcept {
        invalidations_.fetch_add(1, std::memory_order_relaxed);
        NuControlInvalidator::InvalidateWhole();
    }
    int64_t GetInvalidationCount() const noexcept { return invalidations_.load(std::memory_order_relaxed); }

private:
    std::atomic<int64_t> invalidations_{0};
};
