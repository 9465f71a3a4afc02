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
    // The gain last applied to sound: taken only from blocks that hold
    // sound, never from the tails a sound leaves in the windows as it ends
    // (their ratio says nothing of the sound). The sound that comes back
    // after a silence starts from here; 0 after a set-up or a restart,
    // where no sound has been heard yet.
    double soundGain = 0.0;
    // The last block's output was silent: the next one that is not starts
    // a sound (an onset), and its ramp starts from the gain of the sound.
    bool lastBlockSilent = true;
    // The last block's output rang in ahead of its input (none in the
    // windows yet).
    bool lastBlockRang = false;
    // Samples of sound since the onset, while it is shorter than the windows.
    int32_t soundSamples = 0;
    // Over the sound's first part the windows hold little else, and the
    // output's onset is smeared beside the input's: the law's ratio there
    // runs above what the windows settle to. The ratio of the later half of
    // the sound so far (ring positions recentTail .. write index, recentCount
    // values; weighted squares of input and output) bounds it from above.
    double recentInput = 0.0;
    double recentOutput = 0.0;
    int32_t recentTail = 0;
    int32_t recentCount = 0;
    // The fade from 0 of the first sound after a set-up or a restart, in
    // samples from that sound's first sample; fadeLength samples long.
    int32_t fadePosition = 0;
    int32_t fadeLength = 0;
    bool fadePending = false;
    // Where the fade starts: 0 for the set-up's, higher for a sound after a
    // silence whose gain is not measured yet.
    float fadeFloor = 0.0f;
    // A sound that came back after a silence keeps the gain of the sound
    // before until enough of it is measured.
    bool holdToSound = false;
    // Sound enough for the windows' ratio to hold beside its onset.
    static constexpr double kTrustSeconds = 0.005;
    int32_t TrustLength() const noexcept {
        return sampleRate > 0.0 ? NuLimitedSampleLength(sampleRate * kTrustSeconds) : 1;
    }
    // Samples of input sound (the delayed, weighted input at or above the
    // silence level) since the set-up or the restart: a gain measured over
    // less than a window's length of them says little of the settings.
    int64_t heardSoundSamples = 0;
    double HeardSoundSeconds() const noexcept {
        return sampleRate > 0.0 ? static_cast<double>(heardSoundSamples) / sampleRate : 0.0;
    }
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
    // from silence too); the previous gain becomes 0, and the first sound
    // fades in from 0 (StartFromSilence).
    void AGCInitialize(double rate, int32_t channels);

    // What a set-up gives it, for a path that restarts without one: the
    // input delays play silence for what they hold, both windows hold
    // silence, the weighting states are at rest, and the gain fades in
    // from 0 under a new hold. Writes nothing of a delay's or a window's
    // length and allocates nothing.
    void AGCRestart() noexcept;

    // No sound heard yet: the gains start again from 0 and the next block
    // that holds sound is an onset; sound in the very first block fades in
    // from 0 over its first kFadeSeconds.
    void StartFromSilence() noexcept;

    static constexpr double kFadeSeconds = 0.003;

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
    // while the hold counter runs. Three things differ from the plain law,
    // each because it played the sound at a level the windows never meant:
    // - The fade from 0 after a set-up or a restart lasts the first
    //   kFadeSeconds of the first sound, not the whole first block (a long
    //   block faded its first note by 30 dB and more).
    // - A sound that follows a silent block starts from the gain of the
    //   sound before it (soundGain, taken only from blocks that hold sound,
    //   never from a sound's tails), or at its own gain where that is
    //   measured over enough of it; where it is not (no sound before since
    //   the set-up or the restart, or a louder one now), at its own gain
    //   softened from -6 dB over its first kFadeSeconds. The law's 1.0 over
    //   silence is never a start.
    // - While the windows fill with a new sound, the gain is no higher than
    //   the ratio over the later half of that sound (LimitByRecentSound):
    //   the processed onset is smeared beside the input's, and the whole
    //   windows' ratio runs above what they settle to.
    void AGCAnalyseInput(float* const* inputs, int32_t n, int32_t channels);
    void AGCApplyOutput(float* const* outputs, int32_t n, int32_t channels);
    // The law's gain, no higher than the ratio of the later half of the
    // sound so far while the windows fill with it; `added` samples of sound
    // came in this block (all of it, or from its first sound on).
    double LimitByRecentSound(double gain, int32_t added, bool onset) noexcept;
    // A sound whose gain is not measured yet rises from kOnsetFloor over
    // its first kFadeSeconds (unless a fade is under way).
    void SoftenOnset() noexcept;
    // The fade under way (from 0 after a set-up or a restart, from the
    // onset floor otherwise), from sample `first` of the block on.
    void FadeFirstSound(float* const* outputs, int32_t n, int32_t channels, int32_t first) noexcept;
    // Without an input bus the input side reads a fixed mean square of 0.05.
    void AGCSetFixedInputLevel() noexcept;

    // One channel through the two weighting sections with its two states.
    static void AGCWeightChannels(const NuBiquadCascade<2>& weighting, NuBiquadSectionState* states,
                                  const float* input, float* output, int32_t n) noexcept;
};
