/*
 * Turns a gain parameter into a factor and spreads a change of it over one block.
 * NuComputeGainRamp compares the current value with the one the last block ended with and gives a
 * start and a per-sample increment, which NuApplyGainParameter multiplies onto the output
 * channels. The parameter's previous value is the state kept between blocks: computing a ramp uses
 * the change up, so its result has to be applied to that same block.
 */
#include "equalizer/product/gain_ramp.h"

#include <cmath>

#include "audio/vector_kernels.h"
#include "equalizer/analyser/vector_scale.h"
#include "plugin/product_protocol.h"

double NuGainParameter::GainOf(double value) const noexcept {
    switch (scale) {
    case kLinear:
        return value;
    case kSquared:
        return value * value;
    // Decibels, and a scale outside the enum: -6 gives 10^-0.3, about 0.501.
    default:
        return std::pow(10.0, value * 0.05);
    }
}

bool NuComputeGainRamp(NuPlugin& plugin, NuGainParameter& parameter, int32_t n, double& start, double& increment,
                       double& scale) noexcept {
    (void)plugin;
    const double current = parameter.current;
    if (std::fabs(current - parameter.previous) < 1e-50) {
        start = parameter.GainOf(current) * scale;
        increment = 0.0;
        return false;
    }
    start = parameter.GainOf(parameter.previous) * scale;
    // A block without samples keeps the ramp for the next one.
    if (n <= 0) {
        increment = 0.0;
        return false;
    }
    // Linear 1.0 to 0.5 over 100 samples at scale 1 gives -0.005 a sample.
    increment = (parameter.GainOf(current) * scale - start) / static_cast<double>(n);
    parameter.previous = current;
    return true;
}

void NuApplyGainParameter(NuPlugin& plugin, NuGainParameter& parameter, float** channels, int32_t n,
                          double& scale) noexcept {
    if (n <= 0 || channels == nullptr)
        return;
    double start = 1.0;
    double increment = 0.0;
    const bool changed = NuComputeGainRamp(plugin, parameter, n, start, increment, scale);
    const int32_t count = plugin.GetInformation().outputChannelCount;
    if (!changed) {
        // Doubles near 1 lie about 1e-16 apart, so in effect only exactly 1 skips the multiply.
        if (std::fabs(start - 1.0) < 1e-50 || count <= 0)
            return;
        for (int32_t c = 0; c < count; ++c)
            if (channels[c] != nullptr)
                NuKernelMultiplyConstTo(channels[c], channels[c], n, static_cast<float>(start));
        return;
    }
    for (int32_t c = 0; c < count; ++c)
        if (channels[c] != nullptr)
            NuApplyGainRamp(channels[c], channels[c], n, static_cast<float>(start), static_cast<float>(increment));
}
