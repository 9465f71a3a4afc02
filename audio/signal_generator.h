#pragma once
// One period of a periodic waveform, rendered into a table of 8192 samples
// that oscillators read, viewers draw and presets keep. The period is either
// layered from shapes and post-processed ("Normal") or summed from up to 256
// harmonics ("Harmonics"). Every change of a setting is followed by
// ComputeWaveTable, which rebuilds the table under the generator's lock.

#include <cstdint>

#include "audio/audio_data.h"
#include "audio/envelope/envelope.h"
#include "audio/fft_workspace.h"
#include "audio/sample_array.h"
#include "audio/signal_generator_shapes.h"
#include "audio/smoothing_kernel.h"
#include "core/lock.h"
#include "core/string.h"
#include "presets/preset_manager.h"

class NuContentData;
class NuEnvelopeComputer;
class NuControl;
class NuXMLItem;

// The post-processing settings of the "Normal" mode.
struct NuSignalGeneratorOperations {
    static constexpr int32_t kHarmonicCopies = 7;

    // Both transforms get their identity end points. Copies take every
    // value and both transforms point by point.
    NuSignalGeneratorOperations();

    // Every value 0 and both transforms off; the transform envelopes stay.
    void ResetValues() noexcept;

    double Phase = 0.0;     // -1..1 periods
    double Skew = 0.0;      // -1..1
    double FullSkew = 0.0;  // -1..1
    double Halve = 0.0;     // -1..1
    // Amount and start phase of the shape played 2, 3, ... 8 times per period.
    double HarmonicAmounts[kHarmonicCopies] = {};
    double HarmonicPhases[kHarmonicCopies] = {};
    uint8_t TransformEnabled = 0;
    uint8_t AmplitudeTransformEnabled = 0;
    // Output phase to input phase, x and y 0..1.
    NuEnvelope Transform;
    // Input value to output value, x and y -1..1.
    NuEnvelope AmplitudeTransform;
};

// The settings of the "Harmonics" mode.
struct NuSignalGeneratorHarmonics {
    static constexpr int32_t kMaxCount = 256;

    NuSignalGeneratorHarmonics() noexcept;
    NuSignalGeneratorHarmonics(const NuSignalGeneratorHarmonics&) = delete;
    NuSignalGeneratorHarmonics& operator=(const NuSignalGeneratorHarmonics&) = delete;

    // Harmonics used by the synthesis, 0..256.
    int32_t Count = 32;
    // Harmonic k + 1 has the amplitude Magnitudes[k] squared.
    float Magnitudes[kMaxCount];
    // Start phases in periods, 0..1.
    float Phases[kMaxCount];
    // The order-13 inverse transform of the synthesis; never shared.
    NuFFTWorkspace Fft;
    double Harmonicity = 0.5;
    double Slope = -0.5;
    double Fullness = 0.5;
    double FundamentalMinimum = 0.75;
    uint64_t Seed = 0;
    double SampleRatio = 1.0;
    double SamplePosition = 0.2;
    NuString SampleFilePath;
    NuAudioData Sample;
    NuAudioData OnePeriod;
    NuString StatusText;
    double Sharpen = 0.0;
    double Noise = 0.0;
    double Clean = 0.0;
    double Compress = 0.0;
    double Harmonize = 0.0;
};

class NuSignalGenerator {
public:
    static constexpr int32_t kTableSize = kNuSignalGeneratorTableSize;
    static constexpr int32_t kStepCount = 32;
    static constexpr uint32_t kModeNormal = 0;
    static constexpr uint32_t kModeHarmonics = 1;

    NuSignalGenerator();
    ~NuSignalGenerator();
    NuSignalGenerator(const NuSignalGenerator&) = delete;
    // Copies every setting and table, and the lock pointer: the target then
    // locks the source's lock, so the source must outlive it. The preset
    // manager and the own lock are not copied.
    NuSignalGenerator& operator=(const NuSignalGenerator& other);

    // The default settings (a new seed drawn), then ComputeWaveTable. The
    // shape position, the envelope, the steps and the transform envelopes
    // stay.
    void Reset();
    // Rebuilds the output table and the derived values from the settings,
    // under the lock. Throws only when the lock cannot be taken; the table
    // is then unchanged.
    void ComputeWaveTable();
    // The step sequence over 8192 samples, each step value times gain.
    void RenderSteps(float* destination, double gain) const;

    // The first channel of the audio, sampled nearest-below over one period
    // and peak-normalised, becomes the custom table; sets the custom flag.
    // Fewer than 1 frame raises "Specified sample is empty" and changes
    // nothing. The caller recomputes the table.
    void SetCustomSample(const NuAudioData& sample);
    // Finds the pitch of the harmonics block's sample, cuts one period into
    // harmonics (through ConvertToHarmonics), blends in synthetic harmonics
    // from the settings, normalises and post-processes the magnitudes and
    // sets the status text. Takes no lock; the caller holds its own.
    void DetectSamplePitch();
    // The harmonics of one period of 8192 samples become the magnitudes and
    // phases; the mode becomes "Harmonics" and the table is recomputed.
    void ConvertToHarmonics(const float* period);
    // A harmonic's phase (in periods) as the synthesis may use it: not
    // finite gives 0; one beyond +-kMaxHarmonicPhase (only damaged settings
    // give such) is taken within one period; every other stays as it is.
    static float BoundedPhase(float phase) noexcept;
    static constexpr float kMaxHarmonicPhase = 1e6f;
    static constexpr float kMaxHarmonicMagnitude = 1e6f;
    // The inverse of the harmonics synthesis for the shape mode's table:
    // harmonic k's amplitude A and sine phase give magnitude sqrt(A / largest
    // A) and phase / 2 pi for the first 256 harmonics. The count stays; the
    // mode becomes "Harmonics" and the table is recomputed.
    void ConvertShapeToHarmonics();
    // New harmonics-synthesis settings from the shared random state: all
    // drawn anew when *amount is 1 or more, else each varied by a draw times
    // the amount. A missing or non-finite amount changes nothing. Takes no
    // lock and recomputes nothing.
    void Randomize(const double* amount);

    // The settings into the element (new or emptied); returns true.
    bool Serialize(NuXMLItem& element);
    // The settings from the element, then ComputeWaveTable. A damaged element
    // raises NuException and leaves every setting as it was.
    void LoadFromXML(NuXMLItem& element);

    // The preset side: the name as display content; the name asked (unless
    // doNotAsk), then the settings; the settings loaded (counts as applied).
    bool GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window);
    bool SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk);
    bool LoadFromPreset(NuXMLItem& element, NuControl* owner);

    NuPresetManagerT<NuSignalGenerator>& GetPresetManager() noexcept { return presetManager_; }
    // The lock readers take around the output table.
    NuSynchronizer* GetLock() const noexcept { return lock_; }
    // 8193 samples: the period and a guard sample equal to sample 0.
    const float* GetOutputTable() const noexcept { return output_.GetData(); }
    double GetSamplesPerPeriod() const noexcept { return samplesPerPeriod_; }
    double GetTableIncrement() const noexcept { return tableIncrement_; }
    double GetShapeFraction() const noexcept { return shapeFraction_; }

    // Settings; a change is followed by ComputeWaveTable.
    uint32_t Mode = kModeNormal;
    // 0..15 in the factory waveform list.
    double ShapePosition = kNuSignalGeneratorDefaultShapePosition;
    double Frequency = 1.0;
    double SampleRate = 1.0;
    // The drawn shape, x 0..1 over one period, y -1..1.
    NuEnvelope Envelope;
    double EnvelopeDepth = 0.0;
    uint8_t CustomSamplePresent = 0;
    // The custom sample over one period, peak-normalised (8192 samples).
    NuSampleArray CustomTable;
    double CustomDepth = 0.0;
    // 0..1: Gaussian smoothing radius 256 x smoothness samples.
    double Smoothness = 0.0;
    float StepValues[kStepCount];
    int32_t StepCount = 8;
    // Step shape per step, 0..36.
    uint8_t StepTypes[kStepCount] = {};
    // Steps rise from -1 instead of from 0.
    uint8_t StepBaseLowest = 1;
    double StepDepth = 0.0;
    NuSignalGeneratorOperations Operations;
    NuSignalGeneratorHarmonics Harmonics;

    // Set by host-parameter writes that could not recompute the table at
    // once: the first asks for ComputeWaveTable, the second tells that the
    // write touched the harmonics synthesis or post-processing settings.
    uint8_t Changed = 0;
    uint8_t HarmonicsChanged = 0;
    // ComputeWaveTable when the first change flag is set; clears both flags
    // and returns whether the table was recomputed.
    bool ApplyChanges();

private:
    void ComputeHarmonics();
    void ComputeLayers();
    // The transform computers are built before anything changes.
    void PostProcess(NuEnvelopeComputer& transform, NuEnvelopeComputer& amplitude);

    double samplesPerPeriod_ = 1.0;
    double tableIncrement_ = 1.0;
    double shapeFraction_ = 0.0;
    NuSampleArray output_;
    NuSampleArray workA_;
    NuSampleArray workB_;
    NuSampleArray workC_;
    NuSmoothingKernel smoothing_;
    NuSynchronizer* lock_ = nullptr;
    NuLock ownLock_;
    NuPresetManagerT<NuSignalGenerator> presetManager_;
};

// Linear stretch of q source samples over n destination samples; the ends
// map onto the ends.
void NuStretchLinearInto(float* destination, int32_t n, const float* source, int32_t q);
