#pragma once
// The automatic gain compensation: the loudness weighting (a high shelf and
// a high-pass in cascade), the per-channel weighting states and input
// delays, the sliding mean-square windows, and the law that scales the
// output from them (stated at AGCApplyOutput).

#include <cstdint>

#include "audio/biquad_cascade.h"
#include "audio/delay_line.h"
#include "audio/path_energy_model.h"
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
    // Weighted squares of a call: the output's, the delayed input's (kept
    // from AGCAnalyseInput to AGCApplyOutput), and a scratch. Reserved at
    // set-up for the longest call; grown by a longer one.
    NuSampleArray sumBuffer;
    NuSampleArray inputSquares;
    NuSampleArray scratchBuffer;
    // The delayed input of a call before the weighting, its largest square
    // over the channels a sample: where the input itself ended, not its
    // weighted ring.
    NuSampleArray inputPeaks;
    int32_t pendingInput = 0; // values of inputSquares not yet in the window
    NuAudioFilters::Delay<float> inputDelays[kMaxChannels];
    int32_t holdCounter = 0; // samples left in which the gain may not exceed 1
    double sampleRate = 0.0;
    int32_t channelCount = 0;
    int32_t latency = 0;       // input delay in samples, set before AGCInitialize
    double windowLength = kDefaultWindowLength; // seconds
    bool weightingEnabled = true;

    // The law, on a grid of the stream: every stepLength samples (about
    // 1 ms, kStepSeconds) a target gain is decided from the windows as they
    // stand there, and over the step that follows the gain moves linearly
    // to it. The grid runs on across calls, so that where the host's calls
    // begin and end changes nothing of the output.
    static constexpr double kStepSeconds = 0.001;
    int32_t stepLength = 1;
    int32_t stepPosition = 0; // samples of the step under way
    float rampFrom = 0.0f;    // the gain at the step's start
    float rampStep = 0.0f;    // its change a sample
    double previousGain = 0.0; // the target of the step under way
    double stepOutput = 0.0;   // weighted squares of the step so far
    double stepInput = 0.0;
    int32_t stepHeard = 0; // its input samples of sound
    bool inputEnded = false; // the delayed input itself was silent at the last sample walked

    // Samples of input sound (a delayed, weighted square of 1e-10 or more
    // reaching the input window) since the set-up or the restart.
    int64_t heardSoundSamples = 0;
    double HeardSoundSeconds() const noexcept {
        return sampleRate > 0.0 ? static_cast<double>(heardSoundSamples) / sampleRate : 0.0;
    }
    // The gain applied to measured sound, over its last second where the
    // plain law set it: taken only at steps of sound, not of its tail, once
    // its input has been heard for the trust length (rule 8). 0 where none
    // has been since the set-up or the restart.
    double soundGain = 0.0;
    // The path it was measured through: the copy's identity and scale (0:
    // no copy, or a path that changed during the sound); the path at the
    // onset of the sound under way, and the one its held gain (heldGain)
    // was measured through.
    uint64_t soundPath = 0;
    double soundScale = 0.0;
    uint64_t onsetPath = 0;
    double onsetScale = 0.0;
    uint64_t heldPath = 0;
    double heldScale = 0.0;
    // Both at the sound's measured steps so far (a ring, newest last): the
    // end of a sound rings into the windows ahead of it through a path
    // that rings ahead of its input (rule 8). With them the sum of the
    // gains' logarithms up to each, and how many steps of one sound up to
    // each the plain law set (plainRun: up to the newest): soundGain is
    // their mean over up to kAverageSteps of those (about a second).
    static constexpr int32_t kGainHistory = 1024;
    static constexpr int32_t kAverageSteps = 1000;
    double gainHistory[kGainHistory] = {};
    double measuredHistory[kGainHistory] = {};
    double logPrefix[kGainHistory] = {};
    int32_t plainHistory[kGainHistory] = {};
    int32_t plainRun = 0;
    int32_t historyCount = 0;
    // What the windows measured at the last such step: their ratio before
    // any onset rule and before the start-up hold's cap, the reading of the
    // optimal-output-gain command. 0 where none has been since the set-up
    // or the restart.
    double measuredGain = 0.0;

    // The sound under way: from an onset until a step whose output is
    // silent, or whose input is silent after some was heard.
    bool sounding = false;
    // The sound before ended with its input while the path still rings:
    // the next starts with its input, not with that ring.
    bool tail = false;
    // It follows a pause: held no higher than the gain of the sound
    // before (heldGain) over its first kHoldSeconds of input. After a
    // short pause heldGain is the windows' gain it met.
    bool holding = false;
    double heldGain = 0.0;
    // Its hold ran out without the sound asking for another gain: until
    // the windows hold it, it rises above heldGain only where its later
    // half, steady, asks for more (rule 5).
    bool heldBefore = false;
    // Samples of its input heard, up to the window, and their weighted
    // squares: steps far quieter than that hold its tail.
    int32_t soundInput = 0;
    double soundEnergy = 0.0;
    double lastSoundLevel = 0.0; // the mean square of the sound before (a measured one)
    // The later half of the sound so far, from its first input sample:
    // ring positions recentTail .. write index, recentCount values. Until
    // its input has been heard for the trust length it bounds the gain
    // sample by sample (bounded: the step's gain ended at lastGain).
    bool boundByRecent = false;
    int32_t inputAge = 0;
    double recentInput = 0.0;
    double recentOutput = 0.0;
    bool bounded = false;
    float lastGain = 0.0f;
    int32_t recentTail = 0;
    int32_t recentCount = 0;
    // Its later quarter, the same way: where it agrees with the later
    // half, the sound's ratio is steady.
    double quarterInput = 0.0;
    double quarterOutput = 0.0;
    int32_t quarterTail = 0;
    int32_t quarterCount = 0;
    // Grid points in a row at which the two agreed.
    int32_t steadyRun = 0;
    // Once the windows are full, samples left until they no longer hold
    // the sound's onset from before its later half began: until then that
    // later half, from where it began, stands for them.
    int32_t onsetLeft = 0;
    // Once the windows are full, samples left until they no longer hold
    // what the path rang at the sound's onset (kRingLengths of its slowest
    // time constant): a steady tone keeps its gain until then.
    int32_t ringLeft = 0;
    // The windows hold the sound before: the later half only bounds
    // their gain.
    bool boundOnly = false;
    // The sound that ended last was a fragment (less input than the trust
    // length: a tail, a ring-in): heldGain stays from the one before.
    bool fragmentBefore = false;
    // The fade of the first sound after the set-up or the restart: from 0
    // to 1 over fadeLength samples from its first input sample.
    bool fading = false;
    int32_t fadePosition = 0;
    int32_t fadeLength = 1;
    // No step has ended since the set-up or the restart.
    bool firstStep = true;
    // The lowest gain any sound can ask through the path: 1 / its largest
    // gain over frequency, which the path's owner sets (0: not known).
    double lowestGain = 0.0;
    // The sound under way, whose gain is not known, plays no higher than
    // that (see the law, rule 7).
    bool capped = false;
    // Past that, while it fills the windows, no higher than a little above
    // what the path's copy hears of it (rule 7).
    bool heardBound = false;
    // A copy of the path, which its owner sets with lowestGain (null: none),
    // and the path's output gain beside it. It runs on each channel's
    // delayed, weighted input all along, so that what it holds at an onset
    // does not hang on where the host's calls begin: what the sound's input
    // so far gets through the path, its ring counted, bounds a sound whose
    // gain is not known in place of lowestGain, lets a held sound go as far
    // quieter or louder only where it asks as much, and keeps a sound's
    // first milliseconds from being bounded below it (rule 3).
    NuPathEnergyModel* pathModel = nullptr;
    double pathScale = 1.0;
    double modelStates[kMaxChannels][NuPathEnergyModel::kMaxStates] = {};
    uint32_t modelVersion = 0;
    bool modelRan = false; // in this call: modelSquares and gridTails hold it
    NuSampleArray modelSquares; // the copy's output squares of a call
    NuSampleArray gridTails;    // its ring's energy at each grid point of a call
    int32_t gridCount = 0;
    // The delayed, weighted input of a call kept for it (channel after
    // channel), where it is wanted.
    NuSampleArray modelInput;
    NuSampleArray rawInput; // the same before the weighting (the tone's)
    int32_t modelInputChannels = 0;
    int32_t modelInputLength = 0;
    // The sound's input and the copy's output from its first input sample;
    // heardValid: the copy ran all along.
    double heardInput = 0.0;
    double heardModel = 0.0;
    bool heardStarted = false;
    bool heardValid = false;
    // The later half's ratio at the last kTrendSteps grid points, and the
    // highest since the onset.
    static constexpr int32_t kTrendSteps = 5;
    double trend[kTrendSteps] = {};
    int32_t trendCount = 0;
    double trendPeak = 0.0;
    // Where the later half stops moving on, as an input age: where that
    // bound let go below the highest, or where the later half began once
    // the sound's first kHoldSeconds were heard. Once the plain half would
    // begin after it, the later half keeps all of the sound from there (0:
    // a plain half).
    int32_t releaseAge = 0;
    // The sound's heard ratio (its input against the path's copy, the
    // ring counted) at the last kTrendSteps grid points, and the lowest it
    // has been; heardSteady: it has stopped falling (a tone ringing up a
    // resonance falls, noise around it does not).
    double heardTrend[kTrendSteps] = {};
    // The same ratio and the input age it was taken at, at the last
    // kHeardHistory grid points: how far it fell since.
    static constexpr int32_t kHeardHistory = 64;
    double heardHistory[kHeardHistory] = {};
    int32_t heardAges[kHeardHistory] = {};
    int32_t heardCount = 0;
    bool heardSteady = false;
    double heardLowest = 0.0;
    // The heard ratio of the last grid point (0: not known), and whether a
    // grid point has passed since the copy first heard the sound's input.
    double lastHeard = 0.0;
    bool heardAtGrid = false;

    // The spectrum of the input of a sound whose gain is not known, from
    // its onset, while it fills the windows (rule 7), and the path's copy
    // it started under:
    // - the weighted input in octaves: each channel's band states, and the
    //   bands' energies summed over the channels;
    // - predictionSums: for noise, the weighted input's products with its
    //   last two samples (0 - 5: r00 r01 r02 r11 r12 r22, rij the sum of
    //   x[t - i] x[t - j]); for a tone, the input before the weighting,
    //   its second difference d against the sample before (6: sum d x[t-1],
    //   7: sum x[t-1]^2) and at toneLag D (8: sum d x[t-D], 9: sum
    //   x[t-D]^2, 10: sum d^2);
    // - each channel's last two weighted samples, its last kLagRing
    //   samples before the weighting (a ring, next write at lagIndex), and
    //   how many of those it has heard since its first sound.
    bool spectrumValid = false;
    uint32_t spectrumVersion = 0;
    double octaveStates[kMaxChannels][NuOctaveBank::kMaxBands][2] = {};
    double octaveEnergy[NuOctaveBank::kMaxBands] = {};
    // The weighting's power gain at each band's centre (1 without it), set
    // with the weighting: noise's spectrum is judged with it taken out.
    double octaveWeighting[NuOctaveBank::kMaxBands] = {};
    double predictionSums[11] = {};
    double lastSamples[kMaxChannels][2] = {};
    static constexpr int32_t kLagRing = 64;
    float lagHistory[kMaxChannels][kLagRing] = {};
    int32_t lagIndex[kMaxChannels] = {};
    int32_t lagCount[kMaxChannels] = {};
    int32_t toneLag = 1;

    // Sound enough for the windows' ratio to hold beside its onset.
    static constexpr double kTrustSeconds = 0.005;
    int32_t TrustLength() const noexcept {
        return sampleRate > 0.0 ? NuLimitedSampleLength(sampleRate * kTrustSeconds) : 1;
    }
    static constexpr double kFadeSeconds = 0.003;
    // Sound enough for the later half of a sound to stand past any band's
    // own onset: the longest a sound holds the gain of the sound before.
    static constexpr double kHoldSeconds = 0.1;
    int32_t HoldLength() const noexcept {
        return sampleRate > 0.0 ? NuLimitedSampleLength(sampleRate * kHoldSeconds) : 1;
    }

    NuAudioPluginGainCompensationState();
    NuAudioPluginGainCompensationState(const NuAudioPluginGainCompensationState&) = delete;
    NuAudioPluginGainCompensationState& operator=(const NuAudioPluginGainCompensationState&) = delete;

    // Set-up for a rate and channel count (limited to 0 .. 8): both windows
    // sized to rate x window length and cleared; with the weighting on, it is
    // designed for the rate and the weighting states of all channels are
    // freed; the hold counter becomes two seconds; with a latency of 1 or
    // more the first `channels` delay lines take that length and play
    // silence for what they held (the processing they stand beside starts
    // from silence too); the gain starts from 0 (StartFromSilence).
    void AGCInitialize(double rate, int32_t channels);

    // What a set-up gives it, for a path that restarts without one: the
    // input delays play silence for what they hold, both windows hold
    // silence, the weighting states are at rest, and the gain starts from
    // 0 under a new hold. The gain of the sound before (soundGain) stays:
    // a restart (the host's stop, a Mode switch) is a pause to the law.
    // Writes nothing of a delay's or a window's length and allocates
    // nothing.
    void AGCRestart() noexcept;

    // No sound heard yet: the gain starts again from 0 on a new grid.
    void StartFromSilence() noexcept;

    // Fills the two weighting sections for the rate.
    void DesignWeighting(double rate);

    // Frees the weighting states of all channels of one side (input or
    // output), so they restart from silence at their next use.
    void FreeWeightingStates(bool output) noexcept;

    // Pushes n values into the window. Returns false when the window's sum
    // is no longer finite afterwards: the window is then cleared, and the
    // caller frees the weighting states that fed it (FreeWeightingStates).
    static bool AGCAccumulate(AGCWindow& window, const float* values, int32_t n) noexcept;

    // AGCAnalyseInput weighs channels 0 .. C-1 of an input call, delayed by
    // the latency, into inputSquares (the inputs are only read).
    // AGCApplyOutput weighs the output call the same way without delay,
    // then walks the call step by step: both windows advance to each grid
    // point together, and the output is scaled by the gain of its step.
    //
    // The plain law: target = sqrt(input / output mean square) within
    // -40 .. +40 dB (1.0 over a silent output window), at most 1.0 while
    // the two-second hold after a set-up runs. It departs where the plain
    // law played a sound at a level its windows never meant; each rule and
    // why:
    // 1. The grid: the law is decided every step of about 1 ms of the
    //    stream, not once a call, so that a sound starting near a call's
    //    end does not set the gain of the whole next call, and no split of
    //    the stream into calls changes the output.
    // 2. Sounds and pauses: a sound starts at the first output sample after
    //    a silent step, and ends at a silent output step or at a step whose
    //    input holds no sample: a pause is the input's. What the path still
    //    rings then is the sound's tail, and the next sound starts with its
    //    input (a band that rang through a pause hid it, and the sound after
    //    it met none of the rules below).
    // 3. The later half: while a sound the windows do not hold fills them
    //    (its first window length of input), the ratio of the later half of
    //    its input so far, and of the output beside it, stands for the
    //    windows': their whole ratio runs above what they settle to while a
    //    boost's smeared onset fills them, and below while a cut lets its
    //    onset through. Over its first trust length of input that ratio
    //    bounds the gain sample by sample (a step is too slow for it), no
    //    lower than what the path's copy hears of that input at the last
    //    grid point, its ring counted: through a linear-phase path the
    //    output rings ahead of its input, and the later half of a note's
    //    first milliseconds counts output that its input still to come
    //    rings (notes after short gaps dipped by up to 12 dB for 5 ms).
    //    Not before the copy has heard the input at a grid point, where the
    //    sound's gain is known (rules 4 and 5): over the sound's first step
    //    its later half holds little but the path's ring of the sound before
    //    and this one's ring-in (a note after a short gap played its first
    //    millisecond up to 22 dB below its level; over 900 music-like
    //    renders the gain flickered 300 times with that bound there, 127
    //    without it).
    //    Before any input a linear-phase path rings the sound in: that is
    //    the sound's own, and plays at the gain the sound starts from (held
    //    to the law's floor, a note's ring-in after a pause played 40 dB
    //    below its level for up to 10 ms); only the first sound after the
    //    set-up or the restart, which rises from 0 at its input (rule 6),
    //    is held there. Past the sound's first kHoldSeconds of input its
    //    onset is past: the later half stops moving on and keeps all of the
    //    sound from where it began then, for through a narrow band less of
    //    the noise strays more (noise through 150 Hz +12 dB Q 10 after the
    //    host's stop played 7.2 dB above its level at 100 - 400 ms); from
    //    kRingLengths of the path's slowest time constant on where that is
    //    later, for the path rings the onset in and out that long (noise
    //    through 80 Hz +12 dB Q 10 after the host's stop, kept from 50 ms,
    //    played 4.5 dB above its level at 90 ms). Where its later quarter
    //    asks 12 dB more than all it keeps, an onset that rang far above the
    //    sound still dies away in what it keeps: it moves on to the later
    //    half once more (an 87 Hz tone after a resonant high shelf at 74 Hz
    //    was turned over in a pause, whose onset rang 34 dB above it, lay
    //    20 to 25 dB below its level from 0.2 s until the full windows
    //    took over; noise through a narrow band does not stray so far).
    //    Not where it only bounds windows that hold the sound before: a
    //    note after a short gap flickered 2 to 5 dB for a millisecond. Full
    //    windows still hold the sound's onset, from before its later half
    //    began: that later half, from where it began, goes on standing for
    //    theirs until what came before it has left them (a 49 Hz tone
    //    through a high shelf at 76 Hz, +11 dB, Q 7.4, whose onset rang
    //    20 dB above it, fell 6.5 dB below its level at 0.4 s where the
    //    full windows took over).
    // 4. A short pause (the windows still hold a quarter of the sound
    //    before, kHeldShare; the gaps of music): the plain law goes on, and
    //    its ratio is the gain the sound meets. The sound before is a
    //    measured one, never a fragment its tail leaves in the pause, and
    //    the gain it meets is no less than the windows' where the first
    //    fragment since began (each fragment, a cut's offset burst or a
    //    linear-phase onset ringing in, lowered it for no sound). Its later
    //    half bounds the windows' gain where it asks for less: sample by
    //    sample over its first trust length, then where it is steady (its
    //    later quarter within 0.1 dB of it; a low cut's onset burst sets
    //    the quarter apart). Steady, here and below, means so at each grid
    //    point for the path's slowest time constant, and the trust length
    //    at least: the two cross as notes and noise wander, a resonance's on
    //    that time scale, and taken where they met once, the gain flickered
    //    between the later half and the gain beside it (music-like notes
    //    after short gaps dipped by 3 to 12 dB for a step, 9 times a
    //    render). Once steady, it stays so while the two lie within 0.3 dB:
    //    they wander about each other by more than 0.1 dB as a note goes
    //    on, and where steadiness lapsed for a step the gain flickered back
    //    to the windows' (150 flickers over 900 music-like renders, 34 with
    //    it). Where the windows ask for less than the gain
    //    it met, it gets no less than that or its later half asks for,
    //    whichever is less, until they are full: they hold a low cut's
    //    bursts, which no sound asks for. Over its first kHoldSeconds of
    //    input it rises above the gain it met only where its later half,
    //    steady, asks for more: a boost's slow onset, which the windows
    //    take in, does not.
    // 5. A longer pause, or a restart: the sound starts from the gain of the
    //    sound before (soundGain; a restart keeps it, for a slow boost's onset
    //    measured from nothing runs far above what it settles to), no higher
    //    than that until measured, then at that gain over its first
    //    kHoldSeconds of input, unless it asks for 1 dB less, the whole windows
    //    too, or its later half, steady, 9 dB more (another sound). Less: where
    //    the path's copy hears the sound, only as the copy asks it (below; an
    //    edit is told by the path's identity, rule 6), for a resonant band's
    //    onset moves the later half alone steadily away (noise through 522 Hz
    //    +12 dB Q 4 after the host's stop, let go so, played 3.1 dB above its
    //    level and then lay 3.3 dB below); where it does not, its later half,
    //    steady (a band edited in the pause). Past that, until the windows hold
    //    a window length of it and no longer its onset (rule 3: a later half
    //    that still held the onset's ring let a tone after a pause through a
    //    resonant shelf, linear phase, fall 8.4 dB there), it leaves that gain
    //    only where its later half, steady, asks for another: through a narrow
    //    band less than the windows hold of noise strays far from its level,
    //    both ways, where the gain measured of the same sound before does not
    //    (noise through 100 Hz +12 dB Q 10 after the host's stop, let go at
    //    0.1 s, played 7.2 dB above its level at 175 ms, and others lay 3 to
    //    7 dB below it at 0.1 - 0.4 s). Let go wherever its later half and
    //    quarter met, the same noise through 100 Hz dropped for 7 ms to its
    //    later half, 7 dB below the gain before (8.0 dB below its level),
    //    and through 80 Hz played 4.6 dB above it. Steady both ways: a low
    //    cut's onset burst, and a resonant band ringing up, move the later
    //    half alone, and mostly not steadily. 9 dB more only where
    //    what the sound's input so far gets through the path's copy, its ring
    //    counted, asks as much at each of the last kTrendSteps grid points
    //    too: through a slow resonance the later half stays steady at the
    //    bands' broadband gain for the first milliseconds, before the
    //    resonance rings up (noise through 100 Hz +12 dB Q 10, after the
    //    host's stop, ran 13 dB above its gain).
    //    The copy asks for less where its ratio, with its ring and without,
    //    asks for 9 dB less at each of those grid points, and the later half
    //    too: a loud noise burst through a high boost after a quiet tone, whose
    //    later half noise never holds steady, played 24 dB above its gain for
    //    all of its 95 ms. Not where that ratio has risen 3 dB above the
    //    lowest it has been: what the sound asks is still rising (a tone at
    //    the bottom of a resonant cut, whose onset the cut let through, let go
    //    as louder at 0.1 s while that onset still filled what the copy
    //    heard, lay 21 dB below its level). Any of these (louder, far
    //    quieter, the rise past the
    //    hold) only once its input has lasted kRingLengths times the time the
    //    path's slowest pole takes to fall by 1/e: until then its later half
    //    and the copy hear a resonance ring up, or the ring of the sound's own
    //    onset, which ask far from the sound's gain either way (noise through
    //    100 Hz +12 dB Q 10 after the host's stop, let go as far quieter at
    //    22 ms, played 11 dB above its level; a tone through 130 Hz +11 dB
    //    Q 7.4 after a pause, let go as louder, lay 8.5 dB below it; let go
    //    at half that time, the 49 Hz tone of rule 3, whose onset rang 20 dB
    //    above it, lay 9 dB below its level at 50 ms).
    //    Not where the path has changed since the gain before was measured (a
    //    band edited while the sound is held): that gain is no longer the
    //    sound's. The law's 1.0 over silence is never a start.
    // 6. A sound whose gain is not known (none measured since the set-up or the
    //    restart, or one measured through another path than the path's copy now
    //    holds: a band, the Dry/wet or the Gain edited since, or during the
    //    sound before; held to the gain before, a tone after a resonant shelf
    //    turned over in the pause lay 33 dB below its level, another played
    //    8.5 dB above it) starts at its own gain; in the first step after the
    //    set-up or the restart it rises from 0 over its first kFadeSeconds of
    //    input (the set-up's fade from 0 lasted the whole first call, and faded
    //    a long one's first note by 30 dB and more).
    // 7. Its bound, over its first kHoldSeconds of input at most: no
    //    higher than lowestGain (1 / the path's largest gain) while the
    //    ratio of its later half still falls, for a slow low boost's onset
    //    runs that ratio far above what it settles to (a tone through 60 Hz
    //    +12 dB up to 8 dB for 20 ms) and nothing of its first milliseconds
    //    tells that apart from noise through a resonance; no sound settles
    //    below lowestGain. Where the path's copy knows what the sound's
    //    input so far gets through the path, its ring counted, and that
    //    ratio has stopped falling, the bound is that ratio instead: noise
    //    around a resonance gets what it gets through the path, where 1 /
    //    the path's largest gain held it down by up to 20 dB. The ratio has
    //    stopped falling where it lies within 0.1 dB of the highest of the
    //    last kTrendSteps grid points, or 1 dB above the lowest it has been:
    //    noise wanders back up, where a tone ringing up a resonance goes on
    //    falling while the copy resolves it (with the copy's ratio from the
    //    onset its gain ran 8 dB above what it settles to). Noise whose ratio
    //    wandered for 15 ms before it held within 0.1 dB lay 17 dB below its
    //    level until then. While it still falls the bound is what it asks of
    //    a tone on the path's slowest pole, which rings up the longest: the
    //    ratio times the share of its settled energy such a tone has given
    //    so far, its ring counted, and no lower than lowestGain (held at
    //    lowestGain, a 103 Hz tone after silence through a cut at 173 Hz and
    //    boosts at 56 Hz and 2.5 kHz lay 16 dB below its level at 10 ms).
    //    Where the ratio fell less since half the sound's age than such a
    //    tone's would, the rest of the sound is on faster poles, which have
    //    rung up already: the ratio is fitted through both ages as that
    //    share of the sound on the slowest pole and the rest settled, and
    //    the bound is what that fit settles to (a faster pole has less of
    //    its rise still to come against what it rose since, so no sound of
    //    such poles settles above it). Only once half the age is a trust
    //    length: over less a low tone's ratio swings with its phase (a tone
    //    through a peak at 60 Hz, +12 dB, Q 1 rose 5.8 dB above its settled
    //    gain).
    //    Held to such a tone alone, a 115 Hz tone after a high shelf at
    //    46 Hz, Q 5.2 was turned over in a pause lay 6.6 dB below its level
    //    at 10 ms.
    //    A path the copy does not hold (more than its sections, another
    //    rate) keeps lowestGain. Let go once the later half's ratio lies
    //    within 0.1 dB of the highest of the last
    //    kTrendSteps grid points, or, where it asks for 3 dB more than the
    //    bound, within 1 dB of the highest it has been (noise wanders about
    //    its level, a boost's onset falls far from its start); let go below
    //    that highest, its later half keeps all of the sound from there (the
    //    onset is past, and less of the noise strays more).
    //    Let go, while it still fills the windows, it plays no higher than
    //    kHeardRoom (2 dB) above what the path's copy hears of its input so
    //    far, its ring counted: through a slow resonance the later half
    //    lags far behind what noise settles to while the resonance rings
    //    up (noise through 100 Hz +12 dB Q 10 from the first call, linear
    //    phase, let go at 5 ms, played 9.7 dB above its level at 10 ms,
    //    where the copy asked 12 dB less). With no room, noise that wanders
    //    below what the copy heard lay up to 5 dB below its level from
    //    25 ms on. Until its later half asks 1 dB more than the whole
    //    windows: an onset burst, which the copy counts as the sound's,
    //    has passed (held on, a 135 Hz tone after a resonant low shelf at
    //    53 Hz was turned over in a pause lay 11.7 dB below its level at
    //    10 ms). A tone beside a resonance, whose onset rings it, asks as
    //    little of the copy in its first milliseconds (a 46 Hz tone through
    //    a low shelf at 25 Hz, +10 dB, Q 4.3, lies 8 dB below its level at
    //    30 ms, 1 dB without this bound): in its first milliseconds it
    //    cannot be told from noise through that resonance.
    //    From its first trust length of input, while it fills the windows
    //    and until its onset has left them, what its own input so far says
    //    of its spectrum overrules these where it can (SpectrumGain):
    //    - A steady tone, which its input a lag before foretells (its second
    //      difference at the lag to within kTonePrediction, 30 dB), gets the
    //      path's gain at its frequency outright: the frequency follows from
    //      that same relation, and a tone settles at that gain whatever its
    //      onset rings. Within a cycle of a low tone the later half and the
    //      copy swing with its phase, and a tone beside a resonance rings it
    //      (over the sweeps' 1,558 tones after silence or a pause 161 missed
    //      the bounds, none so; of the 1,152 tones of 30 - 50 Hz through
    //      boosts 89, none so; held only while it filled the windows, tones
    //      after an edit lay up to 10.8 dB below their level where the full
    //      windows, still holding the onset's ring, took over). What the
    //      path rings at the onset plays at that gain too, as through a
    //      fixed gain: held besides to kHeardRoom above what the copy hears,
    //      which counts that ring, 129 of the 1,558 missed. It holds until
    //      the windows no longer hold that ring either (kRingLengths of the
    //      path's slowest time constant past their filling): let go where
    //      they filled, 6 of the 654 tones after an edit, linear phase, lay
    //      3.3 to 8.1 dB below their level at 0.41 s, none so. The lag
    //      keeps about 24 kHz (kToneLagRate): at 192 kHz a
    //      low tone's second difference at the sample's own step is lost in
    //      the rounding of its input, and the weighting's own onset is no
    //      tone, so the input before it is taken.
    //    - Noise, which its last two weighted samples predict to less than
    //      kNoisePrediction (6 dB; weighted pink noise 1.5 - 4.4 dB, a tone
    //      40 dB and more), plays no higher than kOctaveRoom (1 dB) above
    //      what its input so far gets through the path's power gain
    //      averaged over each octave: its input in octave bands, their ring
    //      counted, each weighted by that average, no lower than lowestGain.
    //      A narrow resonance passes only a few degrees of freedom of
    //      noise's first tenths of a second, and every ratio the law takes
    //      of the path's output strays with them; the input's energy over an
    //      octave rests on far more, and a spectrum as smooth as noise's
    //      gets what that average gives (noise through a low shelf at
    //      100 Hz, +12 dB, Q 10, from the first call or after silence,
    //      played up to 9.2 dB above its level without this bound, 6.0 dB
    //      with it; over the sweeps' 5,391 noise onsets 276 played more than
    //      3 dB louder, 80 with it). A tone's line gets the path's gain at
    //      its frequency, not an octave's (held to that average, 243 of the
    //      1,558 tones missed the bounds). Over its first tens of
    //      milliseconds a low octave rests on a few degrees of freedom of
    //      the noise: each octave is drawn toward a line through all of them,
    //      the weighting taken out, by as much as it is uncertain
    //      (DrawOctavesToALine; over the sweeps' 3,711 distinct noise onsets
    //      45 played more than 3 dB louder without it, 19 with it, and none
    //      newly missed a bound; pink noise with a bump of 10 dB an octave
    //      wide, which no line fits, missed 127 against 130). Noise whose
    //      spectrum falls steeply is foretold by two samples as well as a
    //      chord, and keeps the bounds above: held so where two samples
    //      predict it to 15 dB, chords that lay more than 6 dB below their
    //      level at 10 ms went from 67 to 79 of 3,711.
    //    Not where the gain is known: after the host's stop such noise, held
    //    at the gain before, lay 3 to 5 dB below its level at 25 ms under
    //    that bound.
    // 8. soundGain, the gain of the sound before for rules 5 and 6, is
    //    taken only from steps of measured sound: once its input has been
    //    heard for the trust length, while no bound of rule 7 holds it
    //    down to lowestGain, and never from a step 30 dB below the sound
    //    so far, which holds its tail (and the weighting's): their ratio
    //    says nothing of the sound. Nor from a step whose input itself had
    //    ended at its last sample: within those 30 dB the weighting still
    //    rings the input's end while a resonance rings the output's louder
    //    (a 49 Hz tone through a high shelf at 76 Hz, +11 dB, Q 7.4 left a
    //    gain 3.7 dB below its own, and came back after a pause held that
    //    far down). Where the plain law set the gain, soundGain is the
    //    geometric mean of its last run of such steps, up to kAverageSteps:
    //    through a narrow band the windows' ratio of noise strays by several
    //    dB from one step to the next, and after a stop noise through a low
    //    shelf at 80 - 150 Hz, +12 dB, Q 10 came back held at one step's
    //    gain, up to 5.9 dB from any its continuations settle to (the onset
    //    rules and the start-up hold set other gains, which say less of the
    //    sound). A gain 9 dB from the one a window length before is another
    //    sound's, and the run starts again there: a mean across the two held
    //    a note like the first of them 4.6 dB below its level, where 9 dB
    //    from the gain before lets it go. measuredGain is the windows' own
    //    gain at those steps.
    //    Through a path that rings ahead of its input (a linear-phase one,
    //    by up to its latency) the sound's end rings into the windows
    //    before its input ends: at its end both are taken from the step
    //    kRingLengths of the path's slowest time constant before its
    //    last measured one (a tone through a low shelf at 62 Hz, -8 dB,
    //    Q 7.5 left a gain 18.6 dB below its own, and came back held 19 dB
    //    below its level).
    void AGCAnalyseInput(float* const* inputs, int32_t n, int32_t channels);
    void AGCApplyOutput(float* const* outputs, int32_t n, int32_t channels);
    // Without an input bus the input side reads a fixed mean square of 0.05.
    void AGCSetFixedInputLevel() noexcept;

    // One channel through the two weighting sections with its two states.
    static void AGCWeightChannels(const NuBiquadCascade<2>& weighting, NuBiquadSectionState* states,
                                  const float* input, float* output, int32_t n) noexcept;
};
