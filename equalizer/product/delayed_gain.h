#pragma once

#include <cstdint>

#include "audio/array_queue.h"
#include "audio/sample_array.h"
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

private:
    NuArrayQueue<float> queue_;
    NuSampleArray factors_;
};
