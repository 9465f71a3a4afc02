#pragma once

#include <cstdint>

class NuPlugin;

// A gain parameter as the output stage reads it: how its value is a gain,
// the value set by the host or the editor, and the value the last processed
// block ended with.
struct NuGainParameter {
    enum Scale : int32_t {
        kLinear = 0,    // the value is the gain factor
        kSquared = 1,   // the gain factor is the value squared
        kDecibels = 2,  // the value is in dB
    };

    Scale scale = kDecibels;
    double current = 0.0;
    double previous = 0.0;

    // The gain factor of a value by the scale.
    double GainOf(double value) const noexcept;
};

// start = gain of the value the last block ended with times scale, and the
// per-sample increment that reaches the current value at the end of n
// samples; true (and previous = current) when the value changed by 1e-50 or
// more. Without a change start is the current gain and the increment 0.
bool NuComputeGainRamp(NuPlugin& plugin, NuGainParameter& parameter, int32_t n, double& start, double& increment,
                       double& scale) noexcept;

// Applies the gain to the plug-in's output channels (its output channel
// count, null channels skipped) in place: ramped over the block after a
// change, else a constant factor, and nothing at all when that factor is
// within 1e-50 of 1. Nothing for n <= 0.
void NuApplyGainParameter(NuPlugin& plugin, NuGainParameter& parameter, float** channels, int32_t n,
                          double& scale) noexcept;
