#include <cmath>
#include <cstring>

#include "audio/gain_compensation.h"

namespace {

constexpr double kSilentOutput = 1e-10;
constexpr double kMinimumGain = 0.01;
constexpr double kMaximumGain = 100.0;
// A block this far below the output window's level holds a sound's tail.
constexpr double kTailLevel = 1e-3;
// A sound not measured yet starts this far down (-6 dB) and rises to its
// gain over its first kFadeSeconds.
constexpr float kOnsetFloor = 0.5f;
// A sound whose first gain lies this far below the gain of the sound before
// (1 dB) is louder through the processing than that was.
constexpr double kLouderRatio = 0.8912509381337456;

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
    const float* squares = sumBuffer.GetData();
    for (int32_t i = 0; i < n; ++i)
        heardSoundSamples += squares[i] >= kSilentOutput ? 1 : 0;
    if (!AGCAccumulate(inputWindow, squares, n))
        FreeWeightingStates(false);
}

void NuAudioPluginGainCompensationState::AGCApplyOutput(float* const* outputs, int32_t n, int32_t channels) {
    if (outputs == nullptr || n <= 0 || channels <= 0)
        return;
    if (channels > kMaxChannels)
        channels = kMaxChannels;
    MeasureChannels(*this, outputs, n, channels, outputStates, nullptr);
    const float* squares = sumBuffer.GetData();
    double blockEnergy = 0.0;
    for (int32_t i = 0; i < n; ++i)
        blockEnergy += squares[i];
    const double blockLevel = blockEnergy / static_cast<double>(n);
    // Where the sound starts in a block that follows a silent one.
    int32_t first = 0;
    if (lastBlockSilent)
        while (first < n && squares[first] < kSilentOutput)
            ++first;
    const bool finite = AGCAccumulate(outputWindow, squares, n);
    if (!finite)
        FreeWeightingStates(true);

    const double outputLevel = outputWindow.GetMeanSquare();
    const double inputLevel = inputWindow.GetMeanSquare();
    const bool silent = outputLevel < kSilentOutput;
    // Output before any input in the windows is a linear-phase onset ringing
    // in ahead of its sound (or what a sound left after its input has gone):
    // it says nothing of the sound's gain, and the onset is still to come.
    const bool inputSilent = inputLevel < kSilentOutput;
    const bool blockSilent = !(blockLevel >= kSilentOutput) || inputSilent;
    const bool onset = lastBlockSilent && !blockSilent;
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
    if (!blockSilent && !silent && finite)
        gain = LimitByRecentSound(gain, onset ? n - first : n, onset);
    else
        soundSamples = 0;
    if (holdCounter > 0) {
        if (gain >= 1.0)
            gain = 1.0;
        holdCounter -= n;
    }
    if (!std::isfinite(previousGain))
        previousGain = 0.0;
    if (!std::isfinite(soundGain))
        soundGain = 0.0;
    // What rings in ahead of its input is scaled down as the law's floor: the
    // sound it leads may be far louder through the processing than the one
    // before (a band edited in the pause), and its gain is not known yet.
    const bool aheadOfInput = !silent && inputSilent;
    const bool ringing = aheadOfInput && !(blockLevel < kSilentOutput);
    if (ringing && lastBlockSilent)
        gain = soundGain > 0.0 ? kMinimumGain : 0.0;
    // Over silence the gain scales nothing audible. A sound that follows
    // starts at its own gain where that is measured over enough of it;
    // where not, at the gain of the sound before, unless it is louder now
    // than the sound before was: then, as where none has been heard since
    // the set-up or the restart, at its own gain, softened over its first
    // milliseconds.
    double from = previousGain;
    if (onset) {
        const bool measured = soundSamples >= TrustLength();
        holdToSound = false;
        if (measured || soundGain <= 0.0 || gain < soundGain * kLouderRatio) {
            from = gain;
            // Over its first milliseconds the gain of a sound not measured
            // yet may run up to 2 dB above what its windows settle to.
            if (!measured)
                SoftenOnset();
        } else {
            from = gain = soundGain;
            holdToSound = true;
            // From the floor it rang in at, not in one step.
            if (lastBlockRang)
                SoftenOnset();
        }
    } else if (holdToSound) {
        if (soundSamples >= TrustLength() || blockSilent)
            holdToSound = false;
        else if (gain > soundGain)
            gain = soundGain;
    }
    const float start = static_cast<float>(from);
    const float step = static_cast<float>((gain - from) / static_cast<double>(n));
    for (int32_t c = 0; c < channels; ++c) {
        if (outputs[c] != nullptr)
            ApplyGainRamp(outputs[c], outputs[c], n, start, step);
    }
    // The set-up's fade from 0 belongs to sound in the first block after
    // it, never to a sound that a silence came before.
    if (fadePending && !blockSilent)
        FadeFirstSound(outputs, n, channels, onset ? first : 0);
    else if (fadePending && fadePosition == 0 && !aheadOfInput)
        fadePending = false;
    previousGain = gain;
    // A block much quieter than the windows holds what a sound left as it
    // ended: the windows' ratio there is not the sound's.
    if (!blockSilent && !silent && blockLevel >= kTailLevel * outputLevel)
        soundGain = gain;
    lastBlockSilent = blockSilent;
    lastBlockRang = ringing;
}

double NuAudioPluginGainCompensationState::LimitByRecentSound(double gain, int32_t added, bool onset) noexcept {
    const int32_t length = outputWindow.ring.GetSize();
    if (onset) {
        soundSamples = 0;
        recentInput = recentOutput = 0.0;
        recentCount = 0;
    }
    // Only while the windows fill with the new sound, and only where the
    // input side measured the same samples.
    if (soundSamples >= length || inputWindow.ring.GetSize() != length ||
        inputWindow.writeIndex != outputWindow.writeIndex || added > length) {
        soundSamples = length;
        return gain;
    }
    const float* in = inputWindow.ring.GetData();
    const float* out = outputWindow.ring.GetData();
    int32_t at = outputWindow.writeIndex - added;
    if (at < 0)
        at += length;
    if (recentCount == 0)
        recentTail = at;
    for (int32_t i = 0; i < added; ++i) {
        recentInput += in[at];
        recentOutput += out[at];
        if (++at == length)
            at = 0;
    }
    recentCount += added;
    soundSamples += added;
    // The later half of the sound so far.
    const int32_t keep = soundSamples - soundSamples / 2;
    for (; recentCount > keep; --recentCount) {
        recentInput -= in[recentTail];
        recentOutput -= out[recentTail];
        if (++recentTail == length)
            recentTail = 0;
    }
    // Output ahead of its input (a linear-phase onset ringing in) bounds
    // nothing yet.
    const double floor = kSilentOutput * static_cast<double>(recentCount);
    if (!(recentOutput > floor) || !(recentInput > floor))
        return gain;
    const double recent = std::sqrt(recentInput / recentOutput);
    if (recent < gain)
        gain = recent < kMinimumGain ? kMinimumGain : recent;
    return gain;
}

void NuAudioPluginGainCompensationState::SoftenOnset() noexcept {
    // A fade under way (the set-up's) goes on as it is.
    if (fadePending)
        return;
    fadePending = true;
    fadePosition = 0;
    fadeFloor = kOnsetFloor;
}

void NuAudioPluginGainCompensationState::FadeFirstSound(float* const* outputs, int32_t n, int32_t channels,
                                                        int32_t first) noexcept {
    const int32_t length = fadeLength < 1 ? 1 : fadeLength;
    const int32_t count = length - fadePosition < n - first ? length - fadePosition : n - first;
    const float scale = 1.0f / static_cast<float>(length);
    for (int32_t c = 0; c < channels; ++c) {
        float* x = outputs[c];
        if (x == nullptr)
            continue;
        for (int32_t i = 0; i < count; ++i)
            x[first + i] *= fadeFloor + (1.0f - fadeFloor) * static_cast<float>(fadePosition + i) * scale;
    }
    fadePosition += count;
    if (fadePosition >= length)
        fadePending = false;
}

void NuAudioPluginGainCompensationState::AGCSetFixedInputLevel() noexcept {
    inputWindow.runningSum = 0.05;
    inputWindow.scale = 1.0;
}
