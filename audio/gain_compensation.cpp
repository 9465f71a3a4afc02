#include "audio/gain_compensation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/vector_kernels.h"

namespace {
constexpr double kPi = 3.141592653589793;
}  // namespace

using State = NuAudioPluginGainCompensationState;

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
    } else {
        for (double& g : octaveWeighting) g = 1.0;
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
    pendingInput = 0;
    stepLength = sampleRate > 0.0 ? NuLimitedSampleLength(sampleRate * kStepSeconds + 0.5) : 1;
    stepPosition = 0;
    rampFrom = rampStep = 0.0f;
    previousGain = 0.0;
    stepOutput = stepInput = 0.0;
    heardSoundSamples = 0;
    soundGain = measuredGain = 0.0;
    soundPath = 0;
    soundScale = 0.0;
    sounding = holding = heldBefore = bounded = boundByRecent = fading = false;
    onsetLeft = ringLeft = steadyRun = 0;
    heldGain = 0.0;
    lastGain = 0.0f;
    soundInput = inputAge = stepHeard = 0;
    soundEnergy = lastSoundLevel = 0.0;
    recentInput = recentOutput = 0.0;
    recentTail = recentCount = 0;
    quarterInput = quarterOutput = 0.0;
    quarterTail = quarterCount = 0;
    boundOnly = capped = heardBound = fragmentBefore = tail = false;
    releaseAge = 0;
    heardInput = heardModel = 0.0;
    heardStarted = heardValid = heardAtGrid = false;
    lastHeard = 0.0;
    spectrumValid = false;
    // The path starts from silence too: so does its copy.
    modelRan = false;
    fadePosition = 0;
    fadeLength = sampleRate > 0.0 ? NuLimitedSampleLength(sampleRate * kFadeSeconds) : 1;
    firstStep = true;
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
    // The sound before keeps its gain as the start of the next: a restart
    // (the host's stop, a Mode switch) is a pause, and what comes after it
    // is mostly the same sound through the same bands.
    const double gain = soundGain, scale = soundScale;
    const double level = lastSoundLevel;
    const uint64_t path = soundPath;
    StartFromSilence();
    soundGain = gain;
    soundPath = path;
    soundScale = scale;
    lastSoundLevel = level;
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
    for (int32_t b = 0; b < NuOctaveBank::kMaxBands; ++b) {
        // |H(e^jw)|^2 of each section, N = b0 + b1 z + b2 z^2 and
        // D = 1 - m1 z - m2 z^2 at z = e^-jw.
        const double w = 2.0 * kPi * NuOctaveBank::Centre(b) / rate;
        const double c1 = std::cos(w), s1 = -std::sin(w), c2 = c1 * c1 - s1 * s1, s2 = 2.0 * c1 * s1;
        double power = 1.0;
        for (int32_t k = 0; k < weighting.count; ++k) {
            const NuBiquadSection& q = weighting.sections[k];
            const double nr = q.b0 + q.b1 * c1 + q.b2 * c2, ni = q.b1 * s1 + q.b2 * s2;
            const double dr = 1.0 - q.m1 * c1 - q.m2 * c2, di = -q.m1 * s1 - q.m2 * s2;
            power *= (nr * nr + ni * ni) / (dr * dr + di * di);
        }
        octaveWeighting[b] = power > 0.0 && std::isfinite(power) ? power : 1.0;
    }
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

namespace {

// A weighted square below this is silence.
constexpr double kSilence = 1e-10;
constexpr double kMinimumGain = 0.01;
constexpr double kMaximumGain = 100.0;
// A sound held to the gain of the sound before is measured this much
// quieter now (9 dB) when the later half of it asks for more: above what
// a boost's smeared onset asks for once measured.
constexpr double kQuieterRatio = 2.8183829312644537;
// ... and louder now when it asks for 1 dB less.
constexpr double kLouderRatio = 0.8912509381337456;
// Windows whose input holds this share of the level of the sound before
// (a quarter of the window's length of it) still hold that sound.
constexpr double kHeldShare = 0.25;
// A sound's later quarter gives the gain of its later half within 0.1 dB
// (their energy ratios within this): its ratio is steady.
constexpr double kSteadyRatio = 1.0232929922807541;
// Once steady, within 0.3 dB it stays so: as notes and noise go on the two
// wander about each other by more than 0.1 dB, and a later half that was
// steady a step before flickered between its gain and the gain beside it.
constexpr double kKeptSteadyRatio = 1.0715193052376064;
// 1 dB of gain as a ratio of squares: a heard ratio risen this far above
// the lowest it has been no longer falls.
constexpr double kRisenRatio = 1.2589254117941673;
// A ratio within 1 dB of the highest it has been, and one 3 dB above a
// bound (energy ratios).
constexpr double kNearPeakRatio = 1.2589254117941673;
constexpr double kFarAboveRatio = 1.9952623149688795;
// 12 dB as a ratio of squares: a later quarter that asks this much more
// gain than all its later half keeps is past an onset's ring (noise
// through a narrow band strays less far).
constexpr double kPastRingRatio = 15.848931924611133;
// 2 dB of gain: the room a sound whose gain is not known gets above what
// the path's copy hears of it (its noise wanders about that by as much).
constexpr double kHeardRoom = 1.2589254117941673;
// Noise: its last two samples predict less than three quarters of its
// power (its power is less than 4 times, 6 dB above, what they leave).
// The sweeps' weighted pink noise is predicted to 1.5 - 4.4 dB, a tone to
// 40 dB and more.
constexpr double kNoisePrediction = 3.9810717055349722;
// 1 dB of gain: the room noise gets above what its input so far, in
// octaves, gets through the path's gain over each.
constexpr double kOctaveRoom = 1.1220184543019633;
// How far a noise's octaves lie off a line through them: a variance of the
// logarithm of their energies, (1.5 dB)^2 (pink and white noise lie on one;
// a source with a bump of 10 dB an octave wide lies off it).
constexpr double kOctaveStray = 0.11929270748576397;
// An octave's energy counts as no less than this share of all octaves'
// (its logarithm stays finite).
constexpr double kOctaveFloor = 1e-12;
// A steady tone: its second difference at the lag is foretold by the input
// a lag before to within 30 dB (the sweeps' tones to 60 dB and more, noise
// to nothing). The lag keeps a rate of about 24 kHz: at the sample's own
// step a low tone's second difference at 192 kHz (about 1e-6 of it) is
// lost in the rounding of the input.
constexpr double kTonePrediction = 1000.0;
constexpr double kToneLagRate = 24000.0;
// A step this far below the sound so far (-30 dB) holds its tail.
constexpr double kTailLevel = 1e-3;
// A resonance's ring falls by 35 dB over this many of the path's slowest
// time constants. What a held sound's later half and the path's copy ask
// counts once its input has lasted that long: by then the resonance has
// rung up, and the ring of the sound's own onset, up to 33 dB above it
// through a resonant shelf, has fallen below it. A sound's end, rung in
// ahead of it, has fallen as far that long before it.
constexpr double kRingLengths = 4.0;

// Weighted squares of channels 0 .. C-1 averaged into `squares`. A channel
// without a buffer counts as silence. `delays` is null on the output side.
void MeasureChannels(State& state, float* const* channels, int32_t n, int32_t count, NuBiquadSectionState (*states)[2],
                     NuAudioFilters::Delay<float>* delays, NuSampleArray& squares) {
    squares.Grow(n);
    state.scratchBuffer.Grow(n);
    float* sum = squares.GetData();
    float* scratch = state.scratchBuffer.GetData();
    std::memset(sum, 0, sizeof(float) * static_cast<size_t>(n));
    float* peaks = nullptr;
    if (delays != nullptr) {
        state.inputPeaks.Grow(n);
        peaks = state.inputPeaks.GetData();
        std::memset(peaks, 0, sizeof(float) * static_cast<size_t>(n));
    }
    // The weighted input is kept for the path's copy, which runs beside the
    // output (RunModel).
    float* kept = nullptr;
    if (delays != nullptr) {
        state.modelInputChannels = 0;
        if (count <= State::kMaxChannels) {
            state.modelInput.Grow(n * count);
            state.rawInput.Grow(n * count);
            kept = state.modelInput.GetData();
            state.modelInputChannels = count;
        }
    }
    for (int32_t k = 0; k < count; ++k) {
        const float* source = channels[k];
        if (source == nullptr) {
            if (kept != nullptr) {
                std::memset(kept + k * n, 0, sizeof(float) * static_cast<size_t>(n));
                std::memset(state.rawInput.GetData() + k * n, 0, sizeof(float) * static_cast<size_t>(n));
            }
            continue;
        }
        if (delays != nullptr && state.latency > 0) {
            delays[k].Process(source, scratch, n);
            source = scratch;
        }
        if (peaks != nullptr)
            for (int32_t i = 0; i < n; ++i)
                peaks[i] = std::max(peaks[i], source[i] * source[i]);
        if (kept != nullptr)
            std::memcpy(state.rawInput.GetData() + k * n, source, sizeof(float) * static_cast<size_t>(n));
        if (state.weightingEnabled) {
            State::AGCWeightChannels(state.weighting, states[k], source, scratch, n);
            source = scratch;
        }
        for (int32_t i = 0; i < n; ++i)
            sum[i] += source[i] * source[i];
        if (kept != nullptr)
            std::memcpy(kept + k * n, source, sizeof(float) * static_cast<size_t>(n));
    }
    if (count > 1) {
        const float scale = 1.0f / static_cast<float>(count);
        for (int32_t i = 0; i < n; ++i)
            sum[i] *= scale;
    }
}

// The path's copy on the input kept for a call of n samples: its output
// squares (averaged over the channels as the input's are) into
// modelSquares, and its ring's energy at each grid point the walk of the
// call meets (the last sample of each step) into gridTails.
void RunModel(State& state, int32_t n) {
    const NuPathEnergyModel* model = state.pathModel;
    const int32_t count = state.modelInputChannels;
    const bool modelled = model != nullptr && model->IsModelled() && state.lowestGain > 0.0 && count > 0 &&
                          state.modelInputLength == n;
    if (modelled && (!state.modelRan || state.modelVersion != model->GetVersion())) {
        // States that missed input, or belong to another path, start from
        // rest; a sound they were measuring is no longer measured by them.
        std::memset(state.modelStates, 0, sizeof state.modelStates);
        state.modelVersion = model->GetVersion();
        state.heardValid = false;
    }
    state.modelRan = modelled;
    state.gridCount = 0;
    if (!modelled)
        return;
    const int32_t firstGrid = state.stepLength - state.stepPosition - 1;
    const int32_t grids = firstGrid < n ? 1 + (n - 1 - firstGrid) / state.stepLength : 0;
    state.modelSquares.Grow(n);
    state.gridTails.Grow(grids + 1);
    float* sum = state.modelSquares.GetData();
    float* tails = state.gridTails.GetData();
    std::memset(sum, 0, sizeof(float) * static_cast<size_t>(n));
    std::memset(tails, 0, sizeof(float) * static_cast<size_t>(grids + 1));
    const float* input = state.modelInput.GetData();
    for (int32_t k = 0; k < count; ++k) {
        double* z = state.modelStates[k];
        const float* source = input + k * n;
        int32_t at = 0;
        for (int32_t g = 0; g < grids; ++g) {
            const int32_t end = firstGrid + g * state.stepLength + 1;
            model->Run(z, source + at, end - at, sum + at);
            tails[g] += static_cast<float>(model->TailEnergy(z));
            at = end;
        }
        model->Run(z, source + at, n - at, sum + at);
    }
    if (count > 1) {
        const float scale = 1.0f / static_cast<float>(count);
        for (int32_t i = 0; i < n; ++i)
            sum[i] *= scale;
        for (int32_t g = 0; g < grids; ++g)
            tails[g] *= scale;
    }
    state.gridCount = grids;
}

double LimitGain(double gain) noexcept {
    // Written so that a NaN ratio (a drifted negative sum) ends at the
    // lower limit.
    if (!(gain >= kMinimumGain))
        return kMinimumGain;
    return gain > kMaximumGain ? kMaximumGain : gain;
}

// The law's gain of the windows as they stand; 1.0 over a silent output.
double WindowGain(const State& state) noexcept {
    const double output = state.outputWindow.GetMeanSquare();
    if (!(output >= kSilence))
        return 1.0;
    return LimitGain(std::sqrt(state.inputWindow.GetMeanSquare() / output));
}

// Walks one call: both windows advance to each grid point, the output is
// scaled by the gain of its step.
class Walk {
public:
    Walk(State& state, float* const* outputs, int32_t channels, const float* output, const float* input,
         int32_t inputs) noexcept
        : s_(state), outputs_(outputs), channels_(channels), output_(output), input_(input), inputs_(inputs) {}

    // The path's copy ran on this call's input, whole.
    void TakeModel(int32_t n) noexcept {
        model_ = s_.modelRan && input_ != nullptr && s_.gridCount >= 0 && inputs_ == n ? s_.modelSquares.GetData()
                                                                                          : nullptr;
    }

    void Run(int32_t n) noexcept {
        TakeModel(n);
        int32_t i = 0;
        while (i < n) {
            const int32_t count = std::min(n - i, s_.stepLength - s_.stepPosition);
            if (!s_.sounding) {
                // After a sound whose input ended, what the path still
                // rings is its tail: the next sound starts with its input,
                // within 30 dB of the sound before (below that the
                // weighting still rings the input's own end).
                const float* onsets = s_.tail ? input_ : output_;
                const int32_t reach = s_.tail ? std::max(0, std::min(count, inputs_ - i)) : count;
                const double level = s_.tail ? std::max(kSilence, kTailLevel * s_.lastSoundLevel) : kSilence;
                int32_t k = 0;
                while (k < reach && !(onsets[i + k] >= level))
                    ++k;
                if (k == reach)
                    k = count;
                if (k < count) {
                    Advance(i, k);
                    i += k;
                    StartSound();
                    continue;
                }
            }
            Advance(i, count);
            i += count;
            if (s_.stepPosition >= s_.stepLength)
                EndStep();
        }
    }

private:
    // The onset: the first output sample after a silent step.
    void StartSound() noexcept {
        s_.sounding = true;
        s_.onsetPath = s_.pathModel != nullptr ? s_.pathModel->GetIdentity() : 0;
        s_.onsetScale = s_.pathScale;
        s_.heldPath = s_.soundPath;
        s_.heldScale = s_.soundScale;
        s_.tail = false;
        s_.soundInput = s_.inputAge = 0;
        s_.soundEnergy = 0.0;
        s_.recentCount = s_.quarterCount = 0;
        s_.recentInput = s_.recentOutput = 0.0;
        s_.quarterInput = s_.quarterOutput = 0.0;
        s_.fading = s_.capped = s_.heardBound = s_.heldBefore = false;
        s_.onsetLeft = s_.ringLeft = s_.steadyRun = 0;
        s_.releaseAge = 0;
        s_.heardInput = s_.heardModel = 0.0;
        s_.heardStarted = s_.heardSteady = s_.heardAtGrid = false;
        s_.heardCount = 0;
        s_.lastHeard = 0.0;
        s_.historyCount = 0;
        s_.heardValid = model_ != nullptr;
        s_.spectrumValid = false;
        // Windows that still hold much of a measured sound (a pause well
        // shorter than them, the gaps of music) give the gain it meets: the
        // plain law goes on, bounded by the sound's own later half where
        // that is steady.
        if (s_.soundGain > 0.0 && s_.inputWindow.GetMeanSquare() >= std::max(kSilence, kHeldShare * s_.lastSoundLevel) &&
            s_.outputWindow.GetMeanSquare() >= kSilence) {
            s_.holding = false;
            s_.boundByRecent = s_.boundOnly = input_ != nullptr;
            // What it meets; after fragments of the pause, no less than
            // where the first began: what the path rings without input (a
            // cut's offset burst, a linear-phase onset ringing in) lowers the
            // windows' gain for no sound.
            const double met = WindowGain(s_);
            s_.heldGain = s_.fragmentBefore && s_.heldGain > met ? s_.heldGain : met;
            return;
        }
        s_.boundOnly = false;
        // The gain before was measured through another path (a band edited
        // since, or during that sound): it is not this sound's.
        const NuPathEnergyModel* model = s_.pathModel;
        const bool stale = model != nullptr && (s_.soundPath == 0 || model->GetIdentity() != s_.soundPath ||
                                                s_.pathScale != s_.soundScale);
        const bool known = s_.soundGain > 0.0 && !stale;
        double start = known ? s_.soundGain : WindowGain(s_);
        if (s_.holdCounter > 0 && start > 1.0)
            start = 1.0;
        s_.capped = !known && s_.lowestGain > 0.0 && input_ != nullptr;
        s_.heardBound = s_.capped;
        s_.trendCount = 0;
        s_.releaseAge = 0;
        if (s_.capped && start > LowestGain())
            start = LowestGain();
        s_.holding = known;
        if (!known)
            StartSpectrum();
        s_.heldGain = s_.soundGain;
        s_.boundByRecent = input_ != nullptr;
        s_.rampFrom = static_cast<float>(start);
        s_.rampStep = 0.0f;
        s_.previousGain = start;
        if (!known && s_.firstStep) {
            s_.fading = true;
            s_.fadePosition = 0;
        }
    }

    // Samples at .. at + count - 1 of the call, inside one step.
    void Advance(int32_t at, int32_t count) noexcept {
        if (count <= 0)
            return;
        const float* out = output_ + at;
        const int32_t inputs = std::max(0, std::min(count, inputs_ - at));
        const float* in = input_ != nullptr ? input_ + at : nullptr;
        const int32_t length = s_.outputWindow.GetLength();
        const bool aligned = s_.inputWindow.GetLength() == length &&
                             s_.inputWindow.writeIndex == s_.outputWindow.writeIndex && inputs >= count;
        if (s_.boundByRecent && (s_.inputAge + count > length || !aligned)) {
            // Full windows still hold the sound's onset, from before its
            // later half began: that later half goes on standing for them
            // until what came before it has left them.
            s_.onsetLeft = aligned && !s_.boundOnly && HasRecent() ? length - s_.recentCount : 0;
            s_.ringLeft = aligned && !s_.boundOnly ? std::max(s_.onsetLeft, RingAge()) : 0;
            s_.boundByRecent = false;
        } else if (!aligned) {
            s_.onsetLeft = s_.ringLeft = 0;
        }
        const int32_t index = s_.outputWindow.writeIndex;

        if (inputs > 0 && !State::AGCAccumulate(s_.inputWindow, in, inputs)) {
            s_.FreeWeightingStates(false);
            s_.boundByRecent = false;
            s_.onsetLeft = s_.ringLeft = 0;
        }
        if (!State::AGCAccumulate(s_.outputWindow, out, count)) {
            s_.FreeWeightingStates(true);
            s_.boundByRecent = false;
            s_.onsetLeft = s_.ringLeft = 0;
        }
        s_.ringLeft = std::max(0, s_.ringLeft - count);
        if (s_.onsetLeft > 0) {
            for (int32_t j = 0; j < count; ++j) {
                s_.recentInput += in[j];
                s_.recentOutput += out[j];
            }
            s_.recentCount += count;
            s_.onsetLeft -= count;
        }
        double stepOutput = 0.0;
        for (int32_t j = 0; j < count; ++j)
            stepOutput += out[j];
        s_.stepOutput += stepOutput;
        int32_t heard = 0;
        double stepInput = 0.0;
        for (int32_t j = 0; j < inputs; ++j) {
            stepInput += in[j];
            heard += in[j] >= kSilence ? 1 : 0;
        }
        if (inputs > 0)
            s_.inputEnded = !(s_.inputPeaks.GetData()[at + inputs - 1] >= kSilence);
        s_.stepInput += stepInput;
        if (s_.sounding && s_.heardValid) {
            if (model_ == nullptr) {
                s_.heardValid = false;
            } else {
                const float* model = model_ + at;
                for (int32_t j = 0; j < inputs; ++j) {
                    s_.heardStarted = s_.heardStarted || in[j] >= kSilence;
                    if (s_.heardStarted) {
                        s_.heardInput += in[j];
                        s_.heardModel += model[j];
                    }
                }
            }
        }
        s_.heardSoundSamples += heard;
        s_.stepHeard += heard;
        if (s_.spectrumValid)
            RunSpectrum(at, inputs);

        float* gains = s_.scratchBuffer.GetData() + at;
        for (int32_t j = 0; j < count; ++j)
            gains[j] = s_.rampFrom + s_.rampStep * static_cast<float>(s_.stepPosition + j);
        if (s_.boundByRecent || s_.fading)
            BoundOnset(in, inputs, out, count, index, gains);
        for (int32_t c = 0; c < channels_; ++c) {
            float* x = outputs_[c];
            if (x == nullptr)
                continue;
            x += at;
            for (int32_t j = 0; j < count; ++j)
                x[j] *= gains[j];
        }
        s_.stepPosition += count;
        if (s_.holdCounter > 0)
            s_.holdCounter -= count;
    }

    // A sound that fills empty windows, sample by sample: the later half of
    // it from its first input sample (ring positions from `index` on), the
    // bound that ratio sets while its input is shorter than the trust
    // length (the law's floor before the input of a first sound that fades
    // in), and the fade of a sound whose gain is not known, from its first
    // input sample.
    void BoundOnset(const float* in, int32_t inputs, const float* out, int32_t count, int32_t index,
                    float* gains) noexcept {
        const int32_t length = s_.outputWindow.GetLength();
        const float* inRing = s_.inputWindow.ring.GetData();
        const float* outRing = s_.outputWindow.ring.GetData();
        const int32_t trust = s_.TrustLength();
        const float fadeScale = 1.0f / static_cast<float>(s_.fadeLength < 1 ? 1 : s_.fadeLength);
        for (int32_t j = 0; j < count; ++j, index = index + 1 == length ? 0 : index + 1) {
            const bool started = s_.inputAge > 0 || (j < inputs && in[j] >= kSilence);
            if (s_.boundByRecent) {
                if (started) {
                    if (s_.inputAge == 0)
                        s_.recentTail = s_.quarterTail = index;
                    ++s_.inputAge;
                    s_.recentInput += in[j];
                    s_.recentOutput += out[j];
                    ++s_.recentCount;
                    const int32_t from =
                        s_.releaseAge > 0 && s_.releaseAge < s_.inputAge / 2 ? s_.releaseAge : s_.inputAge / 2;
                    for (const int32_t keep = s_.inputAge - from; s_.recentCount > keep; --s_.recentCount) {
                        s_.recentInput -= inRing[s_.recentTail];
                        s_.recentOutput -= outRing[s_.recentTail];
                        if (++s_.recentTail == length)
                            s_.recentTail = 0;
                    }
                    s_.quarterInput += in[j];
                    s_.quarterOutput += out[j];
                    ++s_.quarterCount;
                    for (const int32_t keep = s_.inputAge - 3 * (s_.inputAge / 4); s_.quarterCount > keep;
                         --s_.quarterCount) {
                        s_.quarterInput -= inRing[s_.quarterTail];
                        s_.quarterOutput -= outRing[s_.quarterTail];
                        if (++s_.quarterTail == length)
                            s_.quarterTail = 0;
                    }
                }
                // Before any input the path rings the sound in (a linear-phase
                // onset): that is the sound's own, at the gain it starts
                // from, but in the first sound, which rises from 0 at its
                // input. Until the copy has heard the input at a grid point
                // the later half does not bound a sound whose gain is known:
                // over its first step it holds little but the path's ring of
                // the sound before and this one's ring-in.
                const bool unheard = started && s_.heardValid && !s_.heardAtGrid && !s_.capped;
                if (s_.inputAge <= trust && (started || s_.fading) && !unheard) {
                    double bound = started ? RecentGain() : kMinimumGain;
                    if (started && s_.lastHeard > 0.0)
                        bound = std::max(bound, LimitGain(std::sqrt(s_.lastHeard)));
                    if (bound < gains[j])
                        gains[j] = static_cast<float>(bound);
                    s_.lastGain = gains[j];
                    s_.bounded = true;
                }
            }
            if (s_.fading && started) {
                gains[j] *= static_cast<float>(s_.fadePosition) * fadeScale;
                if (++s_.fadePosition >= s_.fadeLength)
                    s_.fading = false;
            }
        }
    }

    // The input's spectrum starts from rest at the onset of a sound whose
    // gain is not known, beside the path's copy (the path's gain over each
    // octave may still be on its way: the noise's bound waits for it).
    void StartSpectrum() noexcept {
        const NuPathEnergyModel* model = s_.pathModel;
        s_.spectrumValid = model_ != nullptr && model != nullptr && model->IsModelled() &&
                           model->GetBank().count > 0 && model->GetVersion() == s_.modelVersion &&
                           s_.modelInputChannels > 0;
        if (!s_.spectrumValid)
            return;
        s_.spectrumVersion = model->GetVersion();
        std::memset(s_.octaveStates, 0, sizeof s_.octaveStates);
        std::memset(s_.octaveEnergy, 0, sizeof s_.octaveEnergy);
        std::memset(s_.predictionSums, 0, sizeof s_.predictionSums);
        std::memset(s_.lastSamples, 0, sizeof s_.lastSamples);
        std::memset(s_.lagHistory, 0, sizeof s_.lagHistory);
        std::memset(s_.lagIndex, 0, sizeof s_.lagIndex);
        std::memset(s_.lagCount, 0, sizeof s_.lagCount);
        s_.toneLag = std::max(1, std::min(State::kLagRing / 2 - 1,
                                          static_cast<int32_t>(std::lround(s_.sampleRate / kToneLagRate))));
    }
    // Samples at .. at + inputs - 1 of each channel's input into the
    // spectrum: the weighted input through the octaves and into the noise's
    // predictor, the input before the weighting into the tone's. Ends where
    // the windows no longer fill, the copy's input is not this call's, or
    // the path changed since the onset (as the copy's measure of the sound
    // does: under a band moved every call no bound would come).
    void RunSpectrum(int32_t at, int32_t inputs) noexcept {
        const NuPathEnergyModel* model = s_.pathModel;
        if (!s_.sounding || !(s_.boundByRecent || s_.onsetLeft > 0 || s_.ringLeft > 0) || s_.boundOnly ||
            model_ == nullptr ||
            model == nullptr || model->GetVersion() != s_.spectrumVersion) {
            s_.spectrumValid = false;
            return;
        }
        const NuOctaveBank& bank = model->GetBank();
        double* r = s_.predictionSums;
        const int32_t lag = s_.toneLag;
        constexpr int32_t ring = State::kLagRing;
        for (int32_t k = 0; k < s_.modelInputChannels; ++k) {
            const float* x = s_.modelInput.GetData() + k * inputs_ + at;
            const float* raw = s_.rawInput.GetData() + k * inputs_ + at;
            double x1 = s_.lastSamples[k][0], x2 = s_.lastSamples[k][1];
            float* history = s_.lagHistory[k];
            int32_t index = s_.lagIndex[k];
            for (int32_t j = 0; j < inputs; ++j) {
                const double v = x[j];
                r[0] += v * v;
                r[1] += v * x1;
                r[2] += v * x2;
                r[3] += x1 * x1;
                r[4] += x1 * x2;
                r[5] += x2 * x2;
                x2 = x1;
                x1 = v;
                // The tone's sums, counted from its first sample of sound
                // (a linear-phase path's output rings in ahead of it) once
                // they reach back within it.
                const double u = raw[j];
                const int32_t heard = s_.lagCount[k];
                if (heard > 0 || u * u >= kSilence)
                    ++s_.lagCount[k];
                if (heard >= 2) {
                    const double u1 = history[(index + ring - 1) % ring], u2 = history[(index + ring - 2) % ring];
                    r[6] += (u - 2.0 * u1 + u2) * u1;
                    r[7] += u1 * u1;
                }
                if (heard >= 2 * lag) {
                    const double ud = history[(index + ring - lag) % ring];
                    const double d = u - 2.0 * ud + history[(index + ring - 2 * lag) % ring];
                    r[8] += d * ud;
                    r[9] += ud * ud;
                    r[10] += d * d;
                }
                history[index] = static_cast<float>(u);
                index = index + 1 == ring ? 0 : index + 1;
            }
            s_.lastSamples[k][0] = x1;
            s_.lastSamples[k][1] = x2;
            s_.lagIndex[k] = index;
            for (int32_t b = 0; b < bank.count; ++b) {
                double* z = s_.octaveStates[k][b];
                const NuBiquadSection& band = bank.bands[b];
                double sum = 0.0;
                for (int32_t j = 0; j < inputs; ++j) {
                    const double y = NuOctaveBank::Run(band, z, x[j]);
                    sum += y * y;
                }
                s_.octaveEnergy[b] += sum;
            }
        }
    }
    // What the sound's input so far asks of the path (rule 7), 0 where it
    // asks nothing:
    // - a steady tone (the input a lag before foretells its second
    //   difference at that lag, x[t] - 2 x[t-D] + x[t-2D] = -4 sin^2(w D / 2)
    //   x[t-D], to within kTonePrediction) gets the path's gain at its
    //   frequency, and `tone` is set;
    // - noise (its last two weighted samples predict little of it) gets no
    //   more than kOctaveRoom above what it gets, in octaves and their ring
    //   counted, through the path's gain over each, no lower than
    //   lowestGain.
    double SpectrumGain(bool& tone) const noexcept {
        tone = false;
        const NuPathEnergyModel* model = s_.pathModel;
        const double* r = s_.predictionSums;
        if (r[9] > 0.0 && r[10] > 0.0) {
            const double lambda = -r[8] / r[9];
            const double left = r[10] - r[8] * r[8] / r[9];
            if (lambda > 0.0 && lambda < 4.0 && r[10] >= kTonePrediction * left) {
                const double lag = static_cast<double>(s_.toneLag);
                double w = 2.0 * std::asin(0.5 * std::sqrt(lambda)) / lag;
                // Past half the lag's reach its frequency folds: the
                // sample's own second difference tells it there.
                const double own = r[7] > 0.0 ? -r[6] / r[7] : 0.0;
                if (own > 0.0 && own < 4.0) {
                    const double w1 = 2.0 * std::asin(0.5 * std::sqrt(own));
                    if (w1 > 0.5 * kPi / lag)
                        w = w1;
                }
                const double h = model->MagnitudeAt(w) * s_.pathScale;
                if (!(h > 0.0))
                    return 0.0;
                tone = true;
                return LimitGain(1.0 / h);
            }
        }
        const double det = r[3] * r[5] - r[4] * r[4];
        if (!(r[0] > 0.0) || !(det > 0.0) || !model->HasOctaveGains())
            return 0.0;
        // The least-squares predictor from the last two samples and the
        // power it leaves.
        const double a1 = (r[1] * r[5] - r[2] * r[4]) / det, a2 = (r[2] * r[3] - r[1] * r[4]) / det;
        if (!(r[0] < kNoisePrediction * (r[0] - a1 * r[1] - a2 * r[2])))
            return 0.0;
        const NuOctaveBank& bank = model->GetBank();
        double energies[NuOctaveBank::kMaxBands];
        double total = 0.0;
        for (int32_t b = 0; b < bank.count; ++b) {
            double energy = s_.octaveEnergy[b];
            for (int32_t k = 0; k < s_.modelInputChannels; ++k) energy += bank.TailEnergy(b, s_.octaveStates[k][b]);
            energies[b] = energy;
            total += energy;
        }
        if (!(total > 0.0) || !std::isfinite(total))
            return 0.0;
        DrawOctavesToALine(bank.count, total, energies);
        double heard = 0.0, through = 0.0;
        for (int32_t b = 0; b < bank.count; ++b) {
            heard += energies[b];
            through += energies[b] * model->GetOctaveGain(b);
        }
        through *= s_.pathScale * s_.pathScale;
        if (!(heard > 0.0) || !(through > 0.0))
            return 0.0;
        return std::max(LowestGain(), LimitGain(kOctaveRoom * std::sqrt(heard / through)));
    }

    // Noise's octave energies so far (`total` their sum) as the best guess
    // of its spectrum: an octave of bandwidth B heard for T seconds rests on
    // about B T degrees of freedom, so the logarithm of its energy strays
    // from the source's by a variance of about 1 / (B T), and a source's
    // own octaves, the weighting taken out, lie off a line through them by
    // a variance of kOctaveStray. The line is fitted with each octave
    // weighted by the inverse of both, and each octave is drawn toward it
    // by as much as it is uncertain: a low octave, of which a narrow band
    // has heard a few degrees of freedom, is told by the many above it.
    void DrawOctavesToALine(int32_t count, double total, double* energies) const noexcept {
        int32_t heardSamples = 0;
        for (int32_t k = 0; k < s_.modelInputChannels; ++k) heardSamples = std::max(heardSamples, s_.lagCount[k]);
        const double seconds = static_cast<double>(heardSamples) / s_.sampleRate;
        double logs[NuOctaveBank::kMaxBands], precisions[NuOctaveBank::kMaxBands];
        double sw = 0.0, sx = 0.0, sy = 0.0, sxx = 0.0, sxy = 0.0;
        for (int32_t b = 0; b < count; ++b) {
            precisions[b] = NuOctaveBank::Bandwidth(b) * seconds;
            logs[b] = std::log(std::max(energies[b], kOctaveFloor * total) / s_.octaveWeighting[b]);
            const double w = precisions[b] / (1.0 + precisions[b] * kOctaveStray);
            const double x = static_cast<double>(b);
            sw += w;
            sx += w * x;
            sy += w * logs[b];
            sxx += w * x * x;
            sxy += w * x * logs[b];
        }
        const double determinant = sw * sxx - sx * sx;
        if (!(determinant > 0.0))
            return;
        const double slope = (sw * sxy - sx * sy) / determinant, level = (sy - slope * sx) / sw;
        for (int32_t b = 0; b < count; ++b) {
            const double line = level + slope * static_cast<double>(b);
            const double drawn = (precisions[b] * logs[b] + line / kOctaveStray) / (precisions[b] + 1.0 / kOctaveStray);
            energies[b] = std::exp(drawn) * s_.octaveWeighting[b];
        }
    }

    // The first sound's bound, within the law's limits (bands at their
    // ends ask for far less than the law ever gives).
    double LowestGain() const noexcept { return LimitGain(s_.lowestGain); }
    // What the sound's input so far gets through the path, the ring it
    // still owes counted: a sound plays no louder than its input. No lower
    // than lowestGain, which is where it goes where the copy does not
    // know (a path too long for it, its ring's sum not yet complete).
    double HeardRatio() const noexcept {
        const NuPathEnergyModel* model = s_.pathModel;
        if (!s_.heardValid || !s_.heardStarted || model_ == nullptr || model == nullptr || !model->IsReady() ||
            model->GetVersion() != s_.modelVersion || grid_ >= s_.gridCount)
            return 0.0;
        const double full = (s_.heardModel + static_cast<double>(s_.gridTails.GetData()[grid_])) * s_.pathScale *
                            s_.pathScale;
        if (!(full > 0.0) || !(s_.heardInput > 0.0))
            return 0.0;
        return s_.heardInput / full;
    }
    // Takes the heard ratio of this grid point into its trend; 0 where the
    // copy does not know it.
    double TakeHeard() noexcept {
        const double ratio = HeardRatio();
        if (!(ratio > 0.0)) {
            s_.heardCount = 0;
            s_.heardSteady = false;
            return 0.0;
        }
        if (s_.heardCount == 0 || ratio < s_.heardLowest)
            s_.heardLowest = ratio;
        if (!s_.heardSteady && s_.heardCount >= State::kTrendSteps)
            s_.heardSteady = ratio * kSteadyRatio >= *std::max_element(s_.heardTrend, s_.heardTrend + State::kTrendSteps) ||
                             ratio >= kRisenRatio * s_.heardLowest;
        s_.heardTrend[s_.heardCount % State::kTrendSteps] = ratio;
        s_.heardHistory[s_.heardCount % State::kHeardHistory] = ratio;
        s_.heardAges[s_.heardCount % State::kHeardHistory] = s_.inputAge;
        ++s_.heardCount;
        return ratio;
    }
    // The first sound's bound from the heard ratio of this grid point.
    double SoundBound(double ratio) const noexcept {
        if (!(ratio > 0.0))
            return LowestGain();
        if (s_.heardSteady)
            return std::max(LowestGain(), LimitGain(std::sqrt(ratio)));
        // Still falling: no higher than what that ratio asks of a tone on
        // the path's slowest pole, which rings up the longest. Such a tone,
        // on for x of the pole's time constants, has given its output
        // I(x) = x - 2 (1 - e^-x) + (1 - e^-2x) / 2 of its settled energy
        // and still owes (1 - e^-x)^2 / 2 in its ring, where its input gave
        // x: so far it asks x / (I(x) + (1 - e^-x)^2 / 2) times its settled
        // ratio (2.7 at x = 1, 1.3 at x = 4).
        //
        // Where it fell less since half its age than such a tone's would,
        // the rest of its output is of faster poles, settled already: its
        // inverse is a + b G(x) with G = (I + owed) / x, fitted through
        // both, and settles at a + b. A faster pole has less of its rise
        // still to come against what it rose since: no sound of such poles
        // settles above that fit. Not before half its age is a trust
        // length: over less, a low tone's ratio swings with its phase, and
        // a fit to it let a tone through a boost at 60 Hz rise 5.8 dB
        // above its settled gain.
        const NuPathEnergyModel* model = s_.pathModel;
        const double ring = model != nullptr ? model->GetRingLength() : 0.0;
        if (!(ring > 0.0) || s_.inputAge <= 0)
            return LowestGain();
        const double share = GivenShare(static_cast<double>(s_.inputAge) / ring);
        if (!(share > 0.0))
            return LowestGain();
        double settles = 1.0 / (ratio * share);  // a = 0: all of it on that pole
        const int32_t back = std::min({s_.heardCount - 1, State::kHeardHistory - 1,
                                       s_.inputAge / 2 / std::max(1, s_.stepLength)});
        if (back >= 1 && s_.inputAge / 2 >= s_.TrustLength()) {
            const int32_t then = (s_.heardCount - 1 - back) % State::kHeardHistory;
            const double shareThen = GivenShare(static_cast<double>(s_.heardAges[then]) / ring);
            const double now = 1.0 / ratio, before = 1.0 / s_.heardHistory[then];
            if (share > shareThen && before > 0.0) {
                const double b = std::min(now / share, std::max(0.0, (now - before) / (share - shareThen)));
                settles = now + b * (1.0 - share);
            }
        }
        return std::max(LowestGain(), LimitGain(std::sqrt(1.0 / settles)));
    }
    // The share of its settled energy a tone on the slowest pole, on for
    // x of its time constants, has given with the ring it still owes,
    // against what its input gave: (I(x) + (1 - e^-x)^2 / 2) / x.
    static double GivenShare(double x) noexcept {
        if (!(x > 0.0))
            return 0.0;
        const double rung = 1.0 - std::exp(-x);
        return (x - 2.0 * rung + 0.5 * (1.0 - std::exp(-2.0 * x)) + 0.5 * rung * rung) / x;
    }
    // The heard ratio asks for at least `gain` at each of the last
    // kTrendSteps grid points; where the copy does not know it, so it may.
    // (A tone at a cut's bottom cancels much of the ring the ratio counts:
    // it asks for less than such a tone does.)
    bool HeardAsks(double gain) const noexcept {
        if (s_.heardCount == 0)
            return true;
        if (s_.heardCount < State::kTrendSteps)
            return false;
        return *std::min_element(s_.heardTrend, s_.heardTrend + State::kTrendSteps) >= gain * gain;
    }

    // It asks for less than `gain` at each of the last kTrendSteps grid
    // points, and so does the sound's input against the copy's output
    // without the ring (which asks for more than the sound does where a
    // resonance still rings up); not where the copy does not know, nor
    // where it has risen 3 dB above the lowest it has been: what it asks
    // is still rising (a tone at the bottom of a resonant cut, whose onset
    // the cut let through, asks for more as that onset leaves what the
    // copy heard; let go as louder at 0.1 s, one lay 21 dB below its level).
    bool HeardAsksBelow(double gain) const noexcept {
        if (s_.heardCount < State::kTrendSteps)
            return false;
        if (s_.heardTrend[(s_.heardCount - 1) % State::kTrendSteps] >= kFarAboveRatio * s_.heardLowest)
            return false;
        return *std::max_element(s_.heardTrend, s_.heardTrend + State::kTrendSteps) < gain * gain &&
               s_.heardInput < gain * gain * s_.heardModel * s_.pathScale * s_.pathScale;
    }

    // The sound's input has lasted kRingLengths of the path's slowest
    // time constant: before that, its later half and the copy hear that
    // resonance ring up, not the sound. Through another path than the one
    // the gain before was measured through (a band edited while the sound
    // is held) that gain is no longer the sound's, and what they ask counts
    // at once.
    bool RungUp() const noexcept {
        const NuPathEnergyModel* model = s_.pathModel;
        return model == nullptr || s_.heldPath == 0 || model->GetIdentity() != s_.heldPath ||
               s_.pathScale != s_.heldScale ||
               static_cast<double>(s_.soundInput) >= kRingLengths * model->GetRingLength();
    }

    // kRingLengths of the path's slowest time constant, in samples (0
    // where there is no copy of the path): how long the path rings an
    // onset in or out.
    int32_t RingAge() const noexcept {
        const NuPathEnergyModel* model = s_.pathModel;
        return model != nullptr ? NuLimitedSampleLength(kRingLengths * model->GetRingLength()) : 0;
    }

    // At a sound's end: through a path that rings ahead of its input (a
    // linear-phase one, by up to its latency), that end rang into the
    // windows before its input ended, and their gain there is the end's,
    // not the sound's. The gains before are taken from where its ring had
    // not yet reached: kRingLengths of the path's slowest time constant
    // before its last measured step (or from its first, for a shorter one).
    void TakeGainBeforeItsEnd() noexcept {
        const NuPathEnergyModel* model = s_.pathModel;
        if (s_.historyCount == 0 || s_.latency <= 0 || model == nullptr)
            return;
        const double reach = std::min(static_cast<double>(s_.latency), kRingLengths * model->GetRingLength());
        const double steps = std::ceil(reach / static_cast<double>(s_.stepLength));
        const int32_t last = s_.historyCount - 1;
        const int32_t oldest = std::max(0, s_.historyCount - State::kGainHistory);
        const int32_t at = steps >= static_cast<double>(last - oldest) ? oldest : last - static_cast<int32_t>(steps);
        s_.soundGain = AverageGain(at);
        s_.measuredGain = s_.measuredHistory[at % State::kGainHistory];
    }

    // The gain of the sound at history entry `at`: where the plain law set
    // it there, the geometric mean of its last run of such steps, up to
    // kAverageSteps (through a narrow band the windows' ratio of noise strays
    // by several dB from step to step, and one step's was the gain the sound
    // came back at after a pause); else that entry's own.
    double AverageGain(int32_t at) const noexcept {
        // Entries older than the ring holds are gone.
        const int32_t oldest = s_.historyCount - State::kGainHistory;
        const int32_t m = std::min({State::kAverageSteps, s_.plainHistory[at % State::kGainHistory], at - oldest});
        if (m <= 1)
            return s_.gainHistory[at % State::kGainHistory];
        return std::exp((s_.logPrefix[at % State::kGainHistory] - s_.logPrefix[(at - m) % State::kGainHistory]) / m);
    }

    // The later half of the sound so far holds input and output.
    bool HasRecent() const noexcept {
        const double floor = kSilence * static_cast<double>(s_.recentCount);
        return s_.recentOutput > floor && s_.recentInput > floor;
    }
    // Its ratio; the law's limit where it holds nothing yet.
    double RecentGain() const noexcept {
        return HasRecent() ? LimitGain(std::sqrt(s_.recentInput / s_.recentOutput)) : kMaximumGain;
    }
    // The square of the gain its later quarter asks against the later
    // half's (0: either holds nothing).
    double QuarterRatio() const noexcept {
        const double floor = kSilence * static_cast<double>(s_.quarterCount);
        if (!HasRecent() || !(s_.quarterOutput > floor) || !(s_.quarterInput > floor))
            return 0.0;
        return (s_.quarterInput * s_.recentOutput) / (s_.quarterOutput * s_.recentInput);
    }
    // Its later quarter gives the same ratio.
    bool RecentAgrees(double within = kSteadyRatio) const noexcept {
        const double ratio = QuarterRatio();
        return ratio > 0.0 && ratio < within && ratio * within > 1.0;
    }
    // The later half is steady: the two have agreed at each grid point for
    // the path's slowest time constant, and for the trust length at least,
    // within kKeptSteadyRatio once so.
    // They cross on the way as noise and notes wander, a resonance on that
    // time scale: taken where they met once, the gain flickered between the
    // later half and what it stood beside (noise after the host's stop
    // through a low shelf at 100 Hz, +12 dB, Q 10 dropped for 7 ms to its
    // later half, 7 dB below the gain before; music-like notes after short
    // gaps dipped by 3 to 12 dB for a millisecond, 9 times a render).
    bool IsRecentSteady() const noexcept {
        const NuPathEnergyModel* model = s_.pathModel;
        const double ring = model != nullptr ? model->GetRingLength() : 0.0;
        return static_cast<double>(s_.steadyRun) * static_cast<double>(s_.stepLength) >=
               std::max(static_cast<double>(s_.TrustLength()), ring);
    }

    // A grid point: the target of the next step.
    void EndStep() noexcept {
        const double stepLength = static_cast<double>(s_.stepLength);
        const bool stepSilent = !(s_.stepOutput / stepLength >= kSilence);
        // A step far quieter than the sound so far holds its tail (the
        // weighting's too): it is neither measured sound nor its gain.
        const double stepLevel = s_.stepInput / stepLength;
        const bool stepHeard =
            stepLevel >= kSilence &&
            (s_.soundInput == 0 || stepLevel >= kTailLevel * s_.soundEnergy / static_cast<double>(s_.soundInput));
        if (s_.sounding && stepHeard && s_.soundInput < s_.outputWindow.GetLength()) {
            s_.soundInput += s_.stepHeard;
            s_.soundEnergy += s_.stepInput;
        }
        // A pause is the input's: a sound ends once a step of it holds no
        // input sample, whatever the path still rings.
        const bool inputPaused = s_.sounding && input_ != nullptr && s_.soundInput > 0 && s_.stepHeard == 0;
        s_.stepPosition = 0;
        s_.stepHeard = 0;
        s_.stepOutput = s_.stepInput = 0.0;
        s_.firstStep = false;
        // From the gain the step ended at.
        double from = s_.bounded ? static_cast<double>(s_.lastGain) : s_.previousGain;
        s_.bounded = false;
        if (stepSilent)
            s_.tail = false;
        if (s_.sounding && (stepSilent || inputPaused)) {
            s_.tail = !stepSilent;
            // A fragment too short to be measured (what a sound's tail
            // leaves) is not the sound before.
            if (s_.soundInput >= s_.TrustLength())
                s_.lastSoundLevel = s_.soundEnergy / static_cast<double>(s_.soundInput);
            s_.fragmentBefore = s_.soundInput < s_.TrustLength();
            TakeGainBeforeItsEnd();
            s_.sounding = s_.holding = s_.heldBefore = s_.boundByRecent = s_.fading = false;
            s_.onsetLeft = s_.ringLeft = 0;
            s_.soundInput = s_.inputAge = 0;
            s_.soundEnergy = 0.0;
        }
        const double law = WindowGain(s_);
        double target = law;
        // While a sound fills the windows after its onset, the ratio of the
        // later half of it stands for theirs (where they hold the sound
        // before, it only bounds theirs, and their gain rises above the one
        // the sound met only as its later half steadily asks). Output ahead
        // of its input (a linear-phase onset ringing in) gives none yet.
        const bool recentHeard = s_.boundByRecent && HasRecent();
        const bool measured = s_.soundInput >= s_.TrustLength();
        // Once steady, it stays so while the two lie within kKeptSteadyRatio.
        s_.steadyRun = recentHeard && (RecentAgrees() || (IsRecentSteady() && RecentAgrees(kKeptSteadyRatio)))
                           ? s_.steadyRun + 1
                           : 0;
        if ((recentHeard || (s_.onsetLeft > 0 && HasRecent())) && !s_.boundOnly)
            target = RecentGain();
        else if (recentHeard && measured && RecentGain() < target && IsRecentSteady())
            target = RecentGain();
        else if (s_.boundOnly && s_.boundByRecent && target > s_.heldGain && s_.soundInput < s_.HoldLength() &&
                 !(recentHeard && measured && IsRecentSteady()))
            target = s_.heldGain;
        else if (s_.boundOnly && s_.boundByRecent && recentHeard && target < s_.heldGain &&
                 s_.soundInput < s_.outputWindow.GetLength())
            // Windows that ask for less than both the gain the sound met
            // and its later half hold a low cut's bursts (the end of the
            // sound before, the onset of this one), not a louder sound.
            target = std::min(s_.heldGain, std::max(target, RecentGain()));
        // A sound whose gain is not known, no higher than the lowest gain
        // the path can ask until its later half's ratio no longer falls
        // (rule 7), over its first kHoldSeconds of input at most.
        bool settled = false, below = false;
        if (s_.capped && recentHeard) {
            const double ratio = s_.recentInput / s_.recentOutput;
            if (s_.trendCount >= State::kTrendSteps)
                settled = ratio * kSteadyRatio >= *std::max_element(s_.trend, s_.trend + State::kTrendSteps);
            if (s_.trendCount == 0 || ratio > s_.trendPeak)
                s_.trendPeak = ratio;
            below = ratio < s_.trendPeak;
            settled = settled ||
                      (ratio * kNearPeakRatio >= s_.trendPeak && ratio > kFarAboveRatio * LowestGain() * LowestGain());
            s_.trend[s_.trendCount % State::kTrendSteps] = ratio;
            ++s_.trendCount;
        }
        if (s_.capped && (!s_.sounding || !s_.boundByRecent || s_.soundInput >= s_.HoldLength()))
            s_.capped = false;
        if (s_.capped && measured && settled) {
            s_.capped = false;
            // Let go below the highest ratio it has had (past a boost's
            // onset, or noise about its level, not a cut's rising one), the
            // later half keeps all of the sound from here on.
            if (below)
                s_.releaseAge = s_.inputAge;
        }
        const double heard = s_.sounding && s_.heardValid ? TakeHeard() : 0.0;
        s_.lastHeard = heard;
        s_.heardAtGrid = s_.heardAtGrid || (s_.sounding && s_.heardStarted);
        // Past its first kHoldSeconds of input the onset is past: the later
        // half stops moving on and keeps all of the sound from where it
        // began then (less of the noise through a narrow band strays more),
        // or from where the path's slowest pole has rung the onset out.
        if (s_.boundByRecent && s_.releaseAge == 0 && s_.sounding && s_.soundInput >= s_.HoldLength())
            s_.releaseAge = std::max({1, s_.inputAge / 2, RingAge()});
        // Where its later quarter asks kPastRingRatio more than all it keeps,
        // an onset that rang far above the sound still dies away in it: it
        // moves on to the later half once more (not where it only bounds
        // windows that hold the sound before).
        if (s_.boundByRecent && !s_.boundOnly && s_.releaseAge > 0 && s_.releaseAge < s_.inputAge / 2 &&
            QuarterRatio() > kPastRingRatio)
            s_.releaseAge = s_.inputAge / 2;
        if (s_.holding) {
            // The gain of the sound before for its first kHoldSeconds of
            // input, or until it is measured louder now or far quieter;
            // before it is measured, no higher than that. Louder: the whole
            // windows too ask for less, and where the path's copy hears the
            // sound, the copy asks for far less (another sound: an edit is
            // told by the path's identity); where it does not, the later
            // half steadily (a band edited in the pause; a low cut's onset
            // burst leaves the later half alone asking for less, and
            // unsteadily).
            const double far = s_.heldGain / kQuieterRatio;
            const bool louder = target < kLouderRatio * s_.heldGain && law < kLouderRatio * s_.heldGain &&
                                ((!s_.heardValid && IsRecentSteady()) || (target < far && HeardAsksBelow(far)));
            const bool quieter = target > kQuieterRatio * s_.heldGain && IsRecentSteady() &&
                                 HeardAsks(kQuieterRatio * s_.heldGain);
            const bool asked = measured && recentHeard && RungUp() && (quieter || louder);
            if (!s_.boundByRecent || s_.soundInput >= s_.HoldLength() || asked) {
                s_.holding = false;
                s_.heldBefore = s_.boundByRecent && !asked;
            } else if (measured || target > s_.heldGain) {
                target = s_.heldGain;
            }
        }
        // Past that hold, until the windows hold it and no longer its
        // onset, at the gain of the sound before unless its later half,
        // steady and past the path's ring-up, asks for another: through a
        // narrow band noise strays from its level both ways.
        if (s_.heldBefore && !s_.boundByRecent && s_.onsetLeft <= 0)
            s_.heldBefore = false;
        if (s_.heldBefore && target != s_.heldGain && !(recentHeard && IsRecentSteady() && RungUp()))
            target = s_.heldGain;
        if (s_.capped) {
            const double bound = SoundBound(heard);
            if (target > bound)
                target = bound;
        }
        // Let go of that bound, while it fills the windows: no higher than
        // kHeardRoom above what its input so far gets through the path's
        // copy, its ring counted, until its later half asks 1 dB more than
        // the whole windows (an onset burst the copy counts has passed).
        if (s_.heardBound && s_.sounding && !s_.capped && measured && heard > 0.0 && s_.boundByRecent) {
            if (recentHeard && RecentGain() * kLouderRatio > law)
                s_.heardBound = false;
            else
                target = std::min(target, kHeardRoom * std::sqrt(heard));
        }
        // A sound whose gain is not known, while it fills the windows: a
        // steady tone at the path's gain at its frequency, noise no higher
        // than a little above what its input so far, in octaves, gets
        // through the path (rule 7).
        if (s_.spectrumValid && measured && (s_.boundByRecent || s_.onsetLeft > 0 || s_.ringLeft > 0) &&
            !s_.boundOnly) {
            bool tone = false;
            const double gain = SpectrumGain(tone);
            if (gain > 0.0 && (tone || (target > gain && (s_.boundByRecent || s_.onsetLeft > 0))))
                target = gain;
        }
        if (s_.holdCounter > 0 && target > 1.0)
            target = 1.0;
        if (!std::isfinite(from))
            from = 0.0;
        if (s_.sounding && measured && stepHeard && !stepSilent && !s_.capped && !(input_ != nullptr && s_.inputEnded) &&
            s_.inputWindow.GetMeanSquare() >= kSilence) {
            // The path since the sound's onset; 0 where it changed meanwhile
            // (a band edited while a linear-phase path's latency still
            // brought the sound before).
            const bool samePath = s_.pathModel != nullptr && s_.pathModel->GetIdentity() == s_.onsetPath &&
                                  s_.pathScale == s_.onsetScale;
            s_.soundPath = samePath ? s_.onsetPath : 0;
            s_.soundScale = s_.pathScale;
            s_.measuredGain = law;
            s_.gainHistory[s_.historyCount % State::kGainHistory] = target;
            s_.measuredHistory[s_.historyCount % State::kGainHistory] = law;
            const int32_t before = (s_.historyCount + State::kGainHistory - 1) % State::kGainHistory;
            // The limits keep the logarithm finite.
            s_.logPrefix[s_.historyCount % State::kGainHistory] =
                std::log(LimitGain(target)) + (s_.historyCount > 0 ? s_.logPrefix[before] : 0.0);
            s_.plainRun = target == law && s_.historyCount > 0 ? std::min(s_.plainRun + 1, State::kAverageSteps) : 0;
            // A gain 9 dB from the plain law's a window length before is
            // another sound's: the mean starts again from it.
            const int32_t back = s_.outputWindow.GetLength() / s_.stepLength;
            if (s_.plainRun > back && back >= 1) {
                const double then = s_.gainHistory[(s_.historyCount - back) % State::kGainHistory];
                if (!(target < kQuieterRatio * then && then < kQuieterRatio * target))
                    s_.plainRun = 1;
            }
            s_.plainHistory[s_.historyCount % State::kGainHistory] = s_.plainRun;
            // The same place in the ring, without running out of counts.
            if (++s_.historyCount >= 2 * State::kGainHistory)
                s_.historyCount -= State::kGainHistory;
            s_.soundGain = AverageGain(s_.historyCount - 1);
        }
        s_.rampFrom = static_cast<float>(from);
        s_.rampStep = static_cast<float>((target - from) / stepLength);
        s_.previousGain = target;
        ++grid_;
    }

    State& s_;
    const float* model_ = nullptr;
    int32_t grid_ = 0; // grid points passed in this call
    float* const* outputs_;
    int32_t channels_;
    const float* output_;
    const float* input_;
    int32_t inputs_;
};

}  // namespace

void NuAudioPluginGainCompensationState::AGCAnalyseInput(float* const* inputs, int32_t n, int32_t channels) {
    if (inputs == nullptr || n <= 0 || channels <= 0)
        return;
    if (channels > kMaxChannels)
        channels = kMaxChannels;
    // An input call whose output call never came: its squares go in whole.
    if (pendingInput > 0) {
        if (!AGCAccumulate(inputWindow, inputSquares.GetData(), pendingInput))
            FreeWeightingStates(false);
        heardValid = false;
    }
    MeasureChannels(*this, inputs, n, channels, inputStates, inputDelays, inputSquares);
    pendingInput = n;
    modelInputLength = n;
}

void NuAudioPluginGainCompensationState::AGCApplyOutput(float* const* outputs, int32_t n, int32_t channels) {
    if (outputs == nullptr || n <= 0 || channels <= 0)
        return;
    if (channels > kMaxChannels)
        channels = kMaxChannels;
    MeasureChannels(*this, outputs, n, channels, outputStates, nullptr, sumBuffer);
    const int32_t inputs = pendingInput;
    pendingInput = 0;
    RunModel(*this, inputs > 0 ? n : 0);
    modelInputLength = 0;
    if (!std::isfinite(previousGain))
        previousGain = 0.0;
    if (!std::isfinite(soundGain))
        soundGain = 0.0;
    if (!std::isfinite(measuredGain))
        measuredGain = 0.0;
    Walk(*this, outputs, channels, sumBuffer.GetData(), inputs > 0 ? inputSquares.GetData() : nullptr, inputs)
        .Run(n);
}

void NuAudioPluginGainCompensationState::AGCSetFixedInputLevel() noexcept {
    pendingInput = 0;
    inputWindow.runningSum = 0.05;
    inputWindow.scale = 1.0;
}
