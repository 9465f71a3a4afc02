#include "audio/gain_compensation.h"

#include <cmath>
#include <cstring>

#include "audio/vector_kernels.h"

int32_t NuLimitedSampleLength(double value) noexcept {
    // The comparisons also catch NaN and the infinities before any
    // conversion to an integer.
    if (!(value >= 1.0))
        return 1;
    if (!(value < 2147483647.0))
        return 2147483647;
    return static_cast<int32_t>(static_cast<int64_t>(value));
}

NuAudioPluginGainCompensationState::AGCWindow::AGCWindow() { SetLength(1.0); }

void NuAudioPluginGainCompensationState::AGCWindow::SetLength(double samples) {
    const int32_t length = NuLimitedSampleLength(samples);
    ring.SetSize(length);
    scale = 1.0 / static_cast<double>(length);
    Clear();
}

void NuAudioPluginGainCompensationState::AGCWindow::Clear() noexcept {
    if (ring.GetSize() > 0)
        std::memset(ring.GetData(), 0, static_cast<size_t>(ring.GetSize()) * sizeof(float));
    runningSum = 0.0;
    writeIndex = 0;
    silent = 0;
}

NuAudioPluginGainCompensationState::NuAudioPluginGainCompensationState() {
    weighting.count = 2;
}

void NuAudioPluginGainCompensationState::AGCInitialize(double rate, int32_t channels) {
    const int32_t used = channels < 0 ? 0 : (channels > kMaxChannels ? kMaxChannels : channels);
    sampleRate = rate;
    channelCount = used;
    inputWindow.SetLength(rate * windowLength);
    outputWindow.SetLength(rate * windowLength);
    if (weightingEnabled) {
        DesignWeighting(rate);
        FreeWeightingStates(false);
        FreeWeightingStates(true);
    }
    if (latency >= 1) {
        for (int32_t c = 0; c < used; ++c) {
            inputDelays[c].SetLength(latency);
            inputDelays[c].SilenceHeld();
        }
    }
    StartFromSilence();
    holdCounter = NuLimitedSampleLength(rate * 2.0);
}

void NuAudioPluginGainCompensationState::StartFromSilence() noexcept {
    previousGain = 0.0;
    soundGain = 0.0;
    lastBlockSilent = true;
    lastBlockRang = false;
    soundSamples = 0;
    recentInput = recentOutput = 0.0;
    recentTail = recentCount = 0;
    fadePosition = 0;
    fadeLength = sampleRate > 0.0 ? NuLimitedSampleLength(sampleRate * kFadeSeconds) : 1;
    fadePending = true;
    fadeFloor = 0.0f;
    holdToSound = false;
    heardSoundSamples = 0;
}

void NuAudioPluginGainCompensationState::AGCRestart() noexcept {
    for (NuAudioFilters::Delay<float>& line : inputDelays)
        line.SilenceHeld();
    inputWindow.Silence();
    outputWindow.Silence();
    for (int32_t c = 0; c < kMaxChannels; ++c) {
        NuSilenceSectionStates(inputStates[c], 2);
        NuSilenceSectionStates(outputStates[c], 2);
    }
    StartFromSilence();
    if (sampleRate > 0.0)
        holdCounter = NuLimitedSampleLength(sampleRate * 2.0);
}

void NuAudioPluginGainCompensationState::DesignWeighting(double rate) {
    NuBiquadSection& shelf = weighting.sections[0];
    shelf.type = kNuBiquadHighShelf;
    shelf.frequency = 1501.5;
    shelf.q = 0.7072;
    shelf.gain = 4.0;
    shelf.sampleRate = rate;
    const double w0 = 9434.20273873015 / rate;
    shelf.cosW = std::cos(w0);
    shelf.alpha = std::sin(w0) / 1.4144;
    shelf.DesignFilter(std::pow(10.0, 0.1));

    NuBiquadSection& highPass = weighting.sections[1];
    highPass.type = kNuBiquadHighPass;
    highPass.frequency = 38.05;
    highPass.q = 0.5;
    highPass.gain = 0.0;
    highPass.sampleRate = rate;
    const double w1 = 239.07520093818323 / rate;
    highPass.cosW = std::cos(w1);
    highPass.alpha = std::sin(w1);
    highPass.DesignFilter(1.0);
    const double scale = std::pow(10.0, 0.00216);
    highPass.b0 *= scale;
    highPass.b1 *= scale;
    highPass.b2 *= scale;

    weighting.count = 2;
}

void NuAudioPluginGainCompensationState::FreeWeightingStates(bool output) noexcept {
    auto& states = output ? outputStates : inputStates;
    for (auto& pair : states) {
        pair[0].Release();
        pair[1].Release();
    }
}

bool NuAudioPluginGainCompensationState::AGCAccumulate(AGCWindow& window, const float* values,
                                                       int32_t n) noexcept {
    const int32_t length = window.ring.GetSize();
    if (n < 1 || length < 1)
        return true;
    float* ring = window.ring.GetData();
    if (n < length) {
        double sum = window.runningSum;
        int32_t index = window.writeIndex;
        int32_t i = 0;
        // The silent values leave nothing to take off the sum.
        for (const int32_t silent = n < window.silent ? n : window.silent; i < silent; ++i) {
            ring[index] = values[i];
            sum += values[i];
            if (++index == length)
                index = 0;
        }
        window.silent -= i;
        for (; i < n; ++i) {
            sum -= ring[index];
            ring[index] = values[i];
            sum += values[i];
            if (++index == length)
                index = 0;
        }
        window.runningSum = sum;
        window.writeIndex = index;
    } else {
        std::memcpy(ring, values + (n - length), static_cast<size_t>(length) * sizeof(float));
        window.runningSum = NuKernelSum(ring, length);
        window.writeIndex = 0;
        window.silent = 0;
    }
    if (!std::isfinite(window.runningSum)) {
        window.Clear();
        return false;
    }
    return true;
}

void NuAudioPluginGainCompensationState::AGCWeightChannels(const NuBiquadCascade<2>& weighting,
                                                           NuBiquadSectionState* states, const float* input,
                                                           float* output, int32_t n) noexcept {
    weighting.Process(states, input, output, n);
}
