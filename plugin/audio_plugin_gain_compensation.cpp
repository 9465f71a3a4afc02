#include <cmath>
#include <cstring>

#include "audio/gain_compensation.h"

namespace {

constexpr double kSilentOutput = 1e-10;
constexpr double kMinimumGain = 0.01;
constexpr double kMaximumGain = 100.0;

// destination[i] = source[i] x (gain + i x step), the gain advanced in single
// precision one step per sample.
void ApplyGainRamp(float* destination, const float* source, int32_t n, float gain, float step) noexcept {
    if (std::fabs(step) < 1e-20f) {
        if (std::fabs(gain - 1.0f) < 1e-20f) {
            if (destination != source)
                std::memmove(destination, source, sizeof(float) * static_cast<size_t>(n));
            return;
        }
        for (int32_t i = 0; i < n; ++i)
            destination[i] = source[i] * gain;
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        destination[i] = source[i] * gain;
        gain += step;
    }
}

// Weighted squares of channels 0 .. C-1 averaged into sum. A channel without
// a buffer counts as silence. `delays` is null on the output side.
void MeasureChannels(NuAudioPluginGainCompensationState& state, float* const* channels, int32_t n, int32_t count,
                     NuBiquadSectionState (*states)[2], NuAudioFilters::Delay<float>* delays) {
    state.sumBuffer.Grow(n);
    state.scratchBuffer.Grow(n);
    float* sum = state.sumBuffer.GetData();
    float* scratch = state.scratchBuffer.GetData();
    std::memset(sum, 0, sizeof(float) * static_cast<size_t>(n));
    for (int32_t k = 0; k < count; ++k) {
        const float* source = channels[k];
        if (source == nullptr)
            continue;
        const bool delayed = delays != nullptr && state.latency > 0;
        if (delayed) {
            delays[k].Process(source, scratch, n);
            source = scratch;
        }
        if (state.weightingEnabled) {
            NuAudioPluginGainCompensationState::AGCWeightChannels(state.weighting, states[k], source, scratch, n);
            source = scratch;
        }
        for (int32_t i = 0; i < n; ++i)
            sum[i] += source[i] * source[i];
    }
    if (count > 1) {
        const float scale = 1.0f / static_cast<float>(count);
        for (int32_t i = 0; i < n; ++i)
            sum[i] *= scale;
    }
}

}  // namespace

void NuAudioPluginGainCompensationState::AGCAnalyseInput(float* const* inputs, int32_t n, int32_t channels) {
    if (inputs == nullptr || n <= 0 || channels <= 0)
        return;
    if (channels > kMaxChannels)
        channels = kMaxChannels;
    MeasureChannels(*this, inputs, n, channels, inputStates, inputDelays);
    if (!AGCAccumulate(inputWindow, sumBuffer.GetData(), n))
        FreeWeightingStates(false);
}

void NuAudioPluginGainCompensationState::AGCApplyOutput(float* const* outputs, int32_t n, int32_t channels) {
    if (outputs == nullptr || n <= 0 || channels <= 0)
        return;
    if (channels > kMaxChannels)
        channels = kMaxChannels;
    MeasureChannels(*this, outputs, n, channels, outputStates, nullptr);
    if (!AGCAccumulate(outputWindow, sumBuffer.GetData(), n))
        FreeWeightingStates(true);

    const double outputLevel = outputWindow.GetMeanSquare();
    const double inputLevel = inputWindow.GetMeanSquare();
    const bool silent = outputLevel < kSilentOutput;
    double gain = 1.0;
    if (!silent) {
        gain = std::sqrt(inputLevel / outputLevel);
        // Written so that a NaN ratio (a drifted negative sum) ends at the
        // lower limit rather than in the ramp.
        if (!(gain >= kMinimumGain))
            gain = kMinimumGain;
        if (gain > kMaximumGain)
            gain = kMaximumGain;
    }
    if (holdCounter > 0) {
        if (gain >= 1.0)
            gain = 1.0;
        holdCounter -= n;
    }
    if (!std::isfinite(previousGain))
        previousGain = 0.0;
    if (!std::isfinite(soundGain))
        soundGain = 0.0;
    // Over a window of silence the gain scales nothing audible: the ramp
    // that follows one starts where the sound last was.
    const double from = silent ? previousGain : soundGain;
    const float start = static_cast<float>(from);
    const float step = static_cast<float>((gain - from) / static_cast<double>(n));
    for (int32_t c = 0; c < channels; ++c) {
        if (outputs[c] != nullptr)
            ApplyGainRamp(outputs[c], outputs[c], n, start, step);
    }
    previousGain = gain;
    if (!silent)
        soundGain = gain;
}

void NuAudioPluginGainCompensationState::AGCSetFixedInputLevel() noexcept {
    inputWindow.runningSum = 0.05;
    inputWindow.scale = 1.0;
}
