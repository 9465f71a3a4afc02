/*
 * Sets up, resets and copies a waveform generator and ties it to presets. Construction sizes the
 * tables, fills in the default shapes and ends in Reset, which writes the default settings and
 * computes the first table, so a new object can be read at once. Assignment copies the finished
 * tables along with the settings instead of computing them again. The preset functions deal with
 * the name and leave the settings to Serialize and LoadFromXML.
 */
#include "audio/signal_generator.h"

#include "core/global_objects.h"
#include "presets/preset_manager_base.h"

namespace {

// Replaces all points by the straight line from (low, low) to (high, high), which maps every value
// in the range onto itself. MinY and MaxY equal the x range for the same reason.
void SetIdentity(NuEnvelope& envelope, double low, double high) {
    envelope.MinX = low;
    envelope.MaxX = high;
    envelope.MinY = low;
    envelope.MaxY = high;
    envelope.Points.DeleteAll();
    const uint8_t ends = NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY | NuEnvelopePoint::kDefaultFlags;
    envelope.Points.AddPoint(low, low)->Flags = ends;
    envelope.Points.AddPoint(high, high)->Flags = ends;
}

// A sine-like triangle: ends fixed at 0, a crest at a quarter and a trough
// at three quarters.
void SetDefaultShape(NuEnvelope& envelope) {
    envelope.MinX = 0.0;
    envelope.MaxX = 1.0;
    envelope.MinY = -1.0;
    envelope.MaxY = 1.0;
    envelope.Points.DeleteAll();
    const uint8_t ends = NuEnvelopePoint::kFixedX | NuEnvelopePoint::kFixedY | NuEnvelopePoint::kDefaultFlags;
    const double xs[4] = {0.0, 0.25, 0.75, 1.0};
    const double ys[4] = {0.0, 1.0, -1.0, 0.0};
    for (int32_t i = 0; i < 4; ++i) {
        NuEnvelopePoint* point = envelope.Points.AddPoint(xs[i], ys[i]);
        point->Type = NuEnvelopePoint::kTypeMode2;
        point->Flags = (i == 0 || i == 3) ? ends : NuEnvelopePoint::kDefaultFlags;
    }
}

}  // namespace

NuSignalGeneratorOperations::NuSignalGeneratorOperations() {
    SetIdentity(Transform, 0.0, 1.0);
    SetIdentity(AmplitudeTransform, -1.0, 1.0);
}

void NuSignalGeneratorOperations::ResetValues() noexcept {
    Phase = 0.0;
    Skew = 0.0;
    FullSkew = 0.0;
    Halve = 0.0;
    for (int32_t i = 0; i < kHarmonicCopies; ++i) {
        HarmonicAmounts[i] = 0.0;
        HarmonicPhases[i] = 0.0;
    }
    TransformEnabled = 0;
    AmplitudeTransformEnabled = 0;
}

NuSignalGeneratorHarmonics::NuSignalGeneratorHarmonics() noexcept {
    // Only the first harmonic sounds, so the harmonics mode starts as a plain sine.
    for (int32_t i = 0; i < kMaxCount; ++i) {
        Magnitudes[i] = i == 0 ? 1.0f : 0.0f;
        Phases[i] = 0.0f;
    }
    Fft.scaling = true;
    Fft.gain = 1.0f;
}

NuSignalGenerator::NuSignalGenerator() {
    // One sample more than the work tables: ComputeWaveTable puts a copy of sample 0 there.
    output_.SetSize(kTableSize + 1);
    workA_.SetSize(kTableSize);
    workB_.SetSize(kTableSize);
    workC_.SetSize(kTableSize);
    CustomTable.SetSize(kTableSize);
    for (int32_t i = 0; i <= kTableSize; ++i)
        output_[i] = 0.0f;
    for (int32_t i = 0; i < kTableSize; ++i) {
        workA_[i] = 0.0f;
        workB_[i] = 0.0f;
        workC_[i] = 0.0f;
        CustomTable[i] = 0.0f;
    }
    smoothing_.SetRadius(1.0);
    presetManager_.SetOwner(this);
    // Must come before Reset, because the table computed there is built from the factory
    // waveforms.
    NuSignalGeneratorInitShapeTables();
    SetDefaultShape(Envelope);
    for (int32_t i = 0; i < kStepCount; ++i) {
        // Alternates 1, -1, 1, ... with flat steps (type 0). Reset sets StepDepth to 0, so the
        // pattern is not heard until that depth is raised.
        StepValues[i] = (i % 2) == 0 ? 1.0f : -1.0f;
        StepTypes[i] = 0;
    }
    // Must be set before Reset, whose ComputeWaveTable locks through this pointer.
    lock_ = &ownLock_;
    Reset();
    presetManager_.SetCategory(NuString("NuSignalGenerator"));
}

NuSignalGenerator::~NuSignalGenerator() = default;

void NuSignalGenerator::Reset() {
    Mode = kModeNormal;
    EnvelopeDepth = 0.0;
    StepDepth = 0.0;
    StepBaseLowest = 1;
    // CustomTable keeps its samples; with the flag at 0, ComputeLayers forces the custom depth to
    // 0 and so leaves them out.
    CustomSamplePresent = 0;
    CustomDepth = 0.0;
    Smoothness = 0.0;
    Operations.ResetValues();
    NuSignalGeneratorHarmonics& h = Harmonics;
    h.Count = 32;
    for (int32_t i = 0; i < NuSignalGeneratorHarmonics::kMaxCount; ++i) {
        h.Magnitudes[i] = i == 0 ? 1.0f : 0.0f;
        h.Phases[i] = 0.0f;
    }
    h.Harmonicity = 0.5;
    h.Slope = -0.5;
    h.Fullness = 0.5;
    h.FundamentalMinimum = 0.75;
    h.SampleRatio = 1.0;
    h.SamplePosition = 0.2;
    h.Sharpen = 0.0;
    h.Noise = 0.0;
    h.Clean = 0.0;
    h.Compress = 0.0;
    h.Harmonize = 0.0;
    h.Seed = NuTakeRandomSeed();
    // With Mode normal and every layer depth at 0, this renders the factory waveform at the
    // current ShapePosition, normalised to its peak.
    ComputeWaveTable();
}

NuSignalGenerator& NuSignalGenerator::operator=(const NuSignalGenerator& other) {
    if (this == &other)
        return *this;
    samplesPerPeriod_ = other.samplesPerPeriod_;
    tableIncrement_ = other.tableIncrement_;
    shapeFraction_ = other.shapeFraction_;
    // The rendered table travels with the settings it was made from, so the target needs no
    // ComputeWaveTable after the copy.
    output_ = other.output_;
    workA_ = other.workA_;
    workB_ = other.workB_;
    workC_ = other.workC_;
    Mode = other.Mode;
    ShapePosition = other.ShapePosition;
    Frequency = other.Frequency;
    SampleRate = other.SampleRate;
    Envelope = other.Envelope;
    EnvelopeDepth = other.EnvelopeDepth;
    CustomSamplePresent = other.CustomSamplePresent;
    CustomTable = other.CustomTable;
    CustomDepth = other.CustomDepth;
    Smoothness = other.Smoothness;
    smoothing_ = other.smoothing_;
    lock_ = other.lock_;
    for (int32_t i = 0; i < kStepCount; ++i) {
        StepValues[i] = other.StepValues[i];
        StepTypes[i] = other.StepTypes[i];
    }
    StepCount = other.StepCount;
    StepBaseLowest = other.StepBaseLowest;
    StepDepth = other.StepDepth;
    Operations = other.Operations;

    // The harmonics block cannot be assigned as a whole, so its fields are copied one by one. A
    // field added to that struct must be added here as well, or copies will silently keep their
    // old value.
    NuSignalGeneratorHarmonics& h = Harmonics;
    const NuSignalGeneratorHarmonics& o = other.Harmonics;
    h.Count = o.Count;
    for (int32_t i = 0; i < NuSignalGeneratorHarmonics::kMaxCount; ++i) {
        h.Magnitudes[i] = o.Magnitudes[i];
        h.Phases[i] = o.Phases[i];
    }
    h.Fft.scaling = o.Fft.scaling;
    h.Fft.gain = o.Fft.gain;
    // Each generator keeps its own transform set-up.
    if (h.Fft.size != o.Fft.size) {
        // Equal sizes skip this and keep the target's set-up. A source with none makes the target
        // release its own; ComputeHarmonics creates one when it finds the size is not the table
        // size.
        if (o.Fft.size > 0)
            h.Fft.Create(o.Fft.order);
        else
            h.Fft.Release();
    }
    h.Harmonicity = o.Harmonicity;
    h.Slope = o.Slope;
    h.Fullness = o.Fullness;
    h.FundamentalMinimum = o.FundamentalMinimum;
    h.Seed = o.Seed;
    h.SampleRatio = o.SampleRatio;
    h.SamplePosition = o.SamplePosition;
    h.SampleFilePath = o.SampleFilePath;
    h.StatusText = o.StatusText;
    h.Sample = o.Sample;
    h.OnePeriod = o.OnePeriod;
    h.Sharpen = o.Sharpen;
    h.Noise = o.Noise;
    h.Clean = o.Clean;
    h.Compress = o.Compress;
    h.Harmonize = o.Harmonize;
    return *this;
}

bool NuSignalGenerator::GetPresetContent(NuXMLItem& element, NuContentData& content, NuControl* window) {
    return NuPresetManagerBase::GetPresetName(element, content, window);
}

// When the name step returns false, the settings are not serialized and the caller gets false.
bool NuSignalGenerator::SaveToPreset(NuXMLItem& element, int32_t presetCount, NuControl* owner, bool doNotAsk) {
    if (!NuPresetManagerBase::AskPresetName(element, presetCount, owner, doNotAsk))
        return false;
    return Serialize(element);
}

bool NuSignalGenerator::LoadFromPreset(NuXMLItem& element, NuControl* owner) {
    (void)owner;
    // The load recomputes the table itself.
    LoadFromXML(element);
    // Reached only when the load did not throw: damaged content leaves as an exception, not as
    // false.
    return true;
}
