#pragma once
// Measuring side of the automatic gain compensation: the loudness weighting
// (a high shelf and a high-pass in cascade), the per-channel weighting
// states and input delays, and the sliding mean-square windows.

#include <cstdint>

#include "audio/biquad_cascade.h"
#include "audio/delay_line.h"
#include "audio/sample_array.h"

// A length in samples from a double: trunc(value) computed in 64 bits and
// limited to 1 .. 2^31 - 1 (NaN gives 1).
int32_t NuLimitedSampleLength(double value) noexcept;

struct NuAudioPluginGainCompensationState {
    static constexpr int32_t kMaxChannels = 8;
    static constexpr double kDefaultWindowLength = 0.4; // seconds

    // Sliding window over the last L values; its mean square is
    // runningSum * scale.
    struct AGCWindow {
        int32_t writeIndex = 0;
        double runningSum = 0.0;
        double scale = 1.0; // 1 / L
        NuSampleArray ring; // size L
        // Ring values from the write index on that count as silence (after
        // a restart), so that no restart writes the whole ring.
        int32_t silent = 0;

        AGCWindow();
        // L = max(1, trunc(samples)) (64-bit, at most 2^31 - 1); the ring is
        // resized to L with the array rule and cleared; index 0, sum 0,
        // scale 1/L.
        void SetLength(double samples);
        // Ring zeros, sum 0, index 0; length and scale stay.
        void Clear() noexcept;
        // The same in effect, at once: every value held counts as silence
        // from now on, without writing the ring.
        void Silence() noexcept {
            silent = ring.GetSize();
            runningSum = 0.0;
        }
        int32_t GetLength() const noexcept { return ring.GetSize(); }
        double GetMeanSquare() const noexcept { return runningSum * scale; }
    };

    AGCWindow inputWindow;
    AGCWindow outputWindow;
    NuBiquadCascade<2> weighting;
    NuBiquadSectionState inputStates[kMaxChannels][2];
    NuBiquadSectionState outputStates[kMaxChannels][2];
    NuSampleArray sumBuffer;     // grown to the block length, never shrunk
    NuSampleArray scratchBuffer; // grown to the block length, never shrunk
    NuAudioFilters::Delay<float> inputDelays[kMaxChannels];
    int32_t holdCounter = 0; // samples left in which the gain may not exceed 1
    double sampleRate = 0.0;
    int32_t channelCount = 0;
    double previousGain = 0.0; // gain applied at the end of the last block
    // The gain last applied to sound: after an output window of silence,
    // where the law gives 1.0, the ramp starts from here (0 after a set-up
    // or a restart), so that the sound coming back fades in to its gain
    // rather than falling from 1.0 to it.
    double soundGain = 0.0;
    int32_t latency = 0;       // input delay in samples, set before AGCInitialize
    double windowLength = kDefaultWindowLength; // seconds
    bool weightingEnabled = true;

    NuAudioPluginGainCompensationState();
    NuAudioPluginGainCompensationState(const NuAudioPluginGainCompensationState&) = delete;
    NuAudioPluginGainCompensationState& operator=(const NuAudioPluginGainCompensationState&) = delete;

    // Set-up for a rate and channel count (limited to 0 .. 8): both windows
    // sized to rate x window length and cleared; with the weighting on, it is
    // designed for the rate and the weighting states of all channels are
    // freed; the hold counter becomes two seconds; with a latency of 1 or
    // more the first `channels` delay lines take that length and play
    // silence for what they held (the processing they stand beside starts
    // from silence too); the previous gain becomes 0.
    void AGCInitialize(double rate, int32_t channels);

    // What a set-up gives it, for a path that restarts without one: the
    // input delays play silence for what they hold, both windows hold
    // silence, the weighting states are at rest, and the gain fades in
    // from 0 under a new hold. Writes nothing of a delay's or a window's
    // length and allocates nothing.
    void AGCRestart() noexcept;

    // Fills the two weighting sections for the rate.
    void DesignWeighting(double rate);

    // Frees the weighting states of all channels of one side (input or
    // output), so they restart from silence at their next use.
    void FreeWeightingStates(bool output) noexcept;

    // Pushes n values into the window. Returns false when the window's sum
    // is no longer finite afterwards: the window is then cleared, and the
    // caller frees the weighting states that fed it (FreeWeightingStates).
    static bool AGCAccumulate(AGCWindow& window, const float* values, int32_t n) noexcept;

    // Gain law around the processing (defined with the plug-in base, which
    // alone runs it). AGCAnalyseInput measures channels 0 .. C-1 of an input
    // block, delayed by the latency, into the input window; the inputs are
    // only read. AGCApplyOutput measures the output block the same way
    // without delay and ramps it from the previous gain to
    // sqrt(input / output mean square) within -40 .. +40 dB, at most 1.0
    // while the hold counter runs.
    void AGCAnalyseInput(float* const* inputs, int32_t n, int32_t channels);
    void AGCApplyOutput(float* const* outputs, int32_t n, int32_t channels);
    // Without an input bus the input side reads a fixed mean square of 0.05.
    void AGCSetFixedInputLevel() noexcept;

    // One channel through the two weighting sections with its two states.
    static void AGCWeightChannels(const NuBiquadCascade<2>& weighting, NuBiquadSectionState* states,
                                  const float* input, float* output, int32_t n) noexcept;
};
