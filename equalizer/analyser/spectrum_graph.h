#pragma once
// The analyser's line graphs: a processor's (or the comparison's) 1024-point
// spectrum with its release, post-processing, normalisation and mapping to
// the display range, drawn as line, fill, peak labels and colour bar.
//
// Real time: the analyser's lock is the product's mutex, held by the audio
// thread for every block. Under it Update only copies (a processor's raw
// bins or the constant spectrum, and the bound settings); Release maps,
// post-processes and Paint draws from those copies afterwards.

#include <cstdint>

#include "audio/smoothing_kernel.h"
#include "core/color.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/analyser/spectral_analyzer.h"
#include "ui/graphs/graph.h"

class NuDrawer;
class NuGraphEditor;

class NuSpectralAnalyzerT<float, 1024>::GraphBase {
public:
    virtual ~GraphBase() = default;
};

// Slope, gain, smoothing and octave bands over a spectrum of 1024 linear
// magnitudes. Every setting is a pointer that may be null (unbound).
class NuSpectralAnalyzerT<float, 1024>::PostProcessor {
public:
    // The values Process and Normalize use, copied from the bound settings.
    struct Values {
        double slope = 0.0;
        double gain = 0.0;
        double deharmonize = 0.0;
        int32_t smoothingRadius = 0;
        int32_t bandCount = 0;
        bool maximizedSmoothing = false;
        bool normalize = false;
    };

    virtual ~PostProcessor() = default;
    virtual double GetSlope() const { return slope != nullptr ? *slope : 0.0; }
    virtual double GetGain() const { return gain != nullptr ? *gain : 0.0; }
    virtual double GetDeharmonize() const { return deharmonize != nullptr ? *deharmonize : 0.0; }
    virtual bool GetNormalize() const { return normalize != nullptr && *normalize; }

    // Reads every bound setting (under the analyser's lock).
    Values CopyValues() const;
    // Slope, gain, smoothing and bands in place; kernel is the copy that
    // matches values.smoothingRadius (may be null without smoothing).
    static void Process(float* spectrum, const Values& values, NuSmoothingKernel* kernel);
    // Divides by top when normalising and top > 1e-6.
    static void Normalize(float* spectrum, const Values& values, float top);

    const double* slope = nullptr;
    const double* gain = nullptr;
    const double* deharmonize = nullptr;
    const NuSmoothingKernel* smoothing = nullptr;
    const int32_t* bandCountOverride = nullptr;
    const int32_t* viewType = nullptr;
    const bool* maximizedSmoothing = nullptr;
    const bool* normalize = nullptr;
    float* sharedMaximum = nullptr;
};

// Evaluation of 1024 display values at a position 0..1.
class NuSpectralAnalyzerT<float, 1024>::Interpolator {
public:
    using Function = float (*)(const float* d, double p, int32_t halfWidth);
    static float Linear(const float* d, double p, int32_t halfWidth);
    static float MaxOfTwo(const float* d, double p, int32_t halfWidth);
    static float MaxOfWindow(const float* d, double p, int32_t halfWidth);
};

class NuSpectralAnalyzerT<float, 1024>::GraphBaseWithRelease : public NuSpectralAnalyzerT<float, 1024>::GraphBase,
                                                               public NuGraph,
                                                               public NuSpectralAnalyzerT<float, 1024>::PostProcessor,
                                                               public NuSpectralAnalyzerT<float, 1024>::Interpolator {
public:
    using Analyzer = NuSpectralAnalyzerT<float, 1024>;
    static constexpr int32_t kMaximumLabels = 4;

    GraphBaseWithRelease();

    // Post-processing of the current spectrum with the copied settings.
    virtual void PostProcess();
    // Normalisation of the current spectrum by the copied shared maximum,
    // once for each spectrum Release makes.
    virtual void Normalize();
    // The graph's source spectrum (under the analyser's lock).
    virtual void GetCurrent(float* out) = 0;
    // Under the analyser's lock: copies the source spectrum, the bound
    // settings and the display record; changes nothing that Paint reads.
    virtual void Update();
    // Under the analyser's lock, from Update: what the graph reads of its
    // source. By default the source spectrum itself (GetCurrent).
    virtual void CopySource(float* out) { GetCurrent(out); }
    // After the lock, from Release: turns the last copy into the source
    // spectrum (nothing by default: it already is).
    virtual void MapSource(float* /*out*/) {}
    // Outside any lock: true when the last copy did not fit and room is now
    // made for it, so the update is to be taken again.
    virtual bool ReserveSource() { return false; }
    // Takes the bound display record's fields (visibility, colour, fill,
    // peaks, colour bar); under the analyser's lock.
    void TakeRecord() {
        if (record != nullptr)
            ApplyRecord(*record);
    }
    // After the lock: prefilter, release and post-processing of the copy;
    // the maximum of the current spectrum.
    virtual float Release();

    // Display frequency of each point (level 0) as the last update copied
    // it for the peak labels; null without them.
    const float* GetDisplayFrequencies() const;
    // Preparation of a paint: normalisation, display values, evaluation
    // mode, line colour, peak labels and colour bar.
    void Prepare(NuGraphEditor& editor, NuDrawer& drawer, const NuGraphTransform& transform);
    // display[] from current[]: dB, at least -200, mapped from [floor, 0]
    // to [0, 1].
    void MapToDisplay(double floor);
    // The evaluation for viewRange (display units) over width pixels.
    void ChooseEvaluation(double viewRange, int32_t width);
    // The colour of display value v through a five-colour map.
    static NuColor MapColor(const NuColor* map, float v);
    // The evaluated display value at a position.
    float Evaluate(double p) const { return evaluate(display, p, halfWidth); }
    // The line colour of the last preparation (alpha may be 0).
    const NuColor& GetLineColor() const noexcept { return lineColor_; }

    // Bound: the analyser (null: no prefilter, floor -90, no labels), the
    // Decay setting and the display record the analyser's UpdateGraphs
    // writes.
    Analyzer* analyser = nullptr;
    const double* decay = nullptr;
    const NuAnalyzerGraphDisplay* record = nullptr;

    bool peaks = false;
    bool colorValues = true;
    bool fullColorValues = false;
    uint32_t colorBarRow = 0;

    float current[kPoints];
    float display[kPoints];
    float released[kPoints];
    int32_t halfWidth = 0;
    Function evaluate = &Interpolator::Linear;

protected:
    // Takes the display record's fields (fill belongs to the painting
    // class).
    virtual void ApplyRecord(const NuAnalyzerGraphDisplay& display);

private:
    void ComputeLineColor(NuDrawer& drawer);
    void PaintLabels(NuGraphEditor& editor, NuDrawer& drawer, const NuGraphTransform& transform);
    void PaintColorBar(NuGraphEditor& editor, NuDrawer& drawer, const NuGraphTransform& transform);

    // The copies Update takes.
    float snapshot_[kPoints];
    // The analyser's prefilter gain of each point.
    float prefilter_[kPoints];
    bool prefiltered_ = false;
    float frequencies_[kPoints];
    bool hasFrequencies_ = false;
    Values values_;
    bool hasDecay_ = false;
    double decay_ = 0.0;
    double floor_ = -90.0;
    NuColor colorMap_[5] = {};
    // The current spectrum is divided by the shared maximum already: a
    // further paint of the same spectrum must not divide it again.
    bool normalized_ = false;
    NuSmoothingKernel kernel_;
    NuColor lineColor_{0, 0, 0, 0};
    // The peak labels' texts and sizes by rank, made again only when a
    // peak's frequency or the font changes, so a steady repaint allocates nothing.
    struct PeakLabel {
        double frequency = 0.0;
        const NuFont* font = nullptr;
        NuString text;
        NuSize size{0, 0};
    };
    PeakLabel peakLabels_[kMaximumLabels];
};

class NuSpectralAnalyzerT<float, 1024>::GraphFunctionBase
    : public NuSpectralAnalyzerT<float, 1024>::GraphBaseWithRelease {};

// Reads a processor of an analyser channel.
template <class Base>
class NuSpectralAnalyzerT<float, 1024>::GraphStateT : public Base {
public:
    void GetCurrent(float* out) override {
        if (this->analyser == nullptr || channel == nullptr) {
            for (int32_t i = 0; i < kPoints; ++i)
                out[i] = 0.0f;
            return;
        }
        this->analyser->ReadSpectrum(*channel, out, static_cast<int32_t>(processor), this->GetDeharmonize());
    }
    // The processor's raw bins only; their mapping waits for MapSource.
    void CopySource(float*) override {
        if (this->analyser == nullptr || channel == nullptr) {
            copy_.present = false;
            copied_ = true;
            return;
        }
        copied_ = this->analyser->CopySpectrum(*channel, static_cast<int32_t>(processor), copy_,
                                               this->GetDeharmonize());
    }
    void MapSource(float* out) override {
        if (!copied_)
            return;
        copied_ = false;
        MapSpectrum(copy_, out);
    }
    bool ReserveSource() override { return copy_.Reserve(); }

    Channel* channel = nullptr;
    uint32_t processor = 0;

private:
    SpectrumCopy copy_;
    // A copy taken and not yet mapped.
    bool copied_ = false;
};

// Shows a constant spectrum (the comparison curve).
template <class Base>
class NuSpectralAnalyzerT<float, 1024>::GraphStateConstantT : public Base {
public:
    void GetCurrent(float* out) override {
        for (int32_t i = 0; i < kPoints; ++i)
            out[i] = spectrum != nullptr ? spectrum[i] : 0.0f;
    }

    const float* spectrum = nullptr;
};

// A graph state painted as line and fill over the editor's area.
template <class State>
class NuFunctionGraphT : public NuGraphWithRanges<State> {
public:
    // The spectrum update, not the transform's.
    using State::Update;

    // Throws nothing; paints nothing for an empty area.
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override;
    void UpdateFromEditor(NuGraphEditor& editor) override { this->UpdateTransform(editor); }

    bool line = true;
    bool fill = true;
    uint8_t fillOpacity = 100;
    bool thick = false;

protected:
    void ApplyRecord(const NuAnalyzerGraphDisplay& display) override {
        State::ApplyRecord(display);
        fill = display.fill;
    }
};

using NuSpectrumGraphState = NuSpectralAnalyzer::GraphStateT<NuSpectralAnalyzer::GraphFunctionBase>;
using NuSpectrumConstantState = NuSpectralAnalyzer::GraphStateConstantT<NuSpectralAnalyzer::GraphFunctionBase>;
using NuSpectrumGraph = NuFunctionGraphT<NuSpectrumGraphState>;
using NuSpectrumConstantGraph = NuFunctionGraphT<NuSpectrumConstantState>;

extern template class NuFunctionGraphT<NuSpectrumGraphState>;
extern template class NuFunctionGraphT<NuSpectrumConstantState>;

// Multiplies point i by factor^i (the power accumulated in double), unless
// factor is within 1e-50 of 1.
void NuApplySpectrumSlope(float* spectrum, int32_t n, double factor);
// out[i] = max over k of taps[k] * in[i + k - R] with the ends repeated,
// times tapSum. out may not be in.
void NuMaximumSmooth(float* out, const float* in, int32_t n, const float* taps, int32_t radius, double tapSum);
// (v - low) / (high - low).
inline double NuMapRangeToUnit(double v, double low, double high) { return (v - low) / (high - low); }

struct NuSpectrumPeak {
    int32_t index;
    float level;
};
// Largest level first; levels within 1e-20 count as equal.
void NuSortPeaks(NuSpectrumPeak* peaks, int32_t count);
