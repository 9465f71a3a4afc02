#pragma once
// The product: the plug-in object that the product interface function
// creates and the effect layer drives. It owns the equalizer with its
// output stage, the display analyser, the long-term source and target
// analyses, the hand-drawn source curve, the settings of the automatic
// equalization with the band-fitting context, and the folder and filter of
// the analysis files. Built for one edition, given at construction.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/array_queue.h"
#include "audio/envelope/envelope.h"
#include "audio/fft_workspace.h"
#include "core/color.h"
#include "core/lock.h"
#include "core/string.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/band_point.h"
#include "equalizer/product/product_editor.h"
#include "equalizer/product/product_equalizer.h"
#include "equalizer/pull_point_list.h"
#include "io/xml_item.h"
#include "plugin/edition.h"
#include "plugin/product_protocol.h"
#include "ui/values/enum_names.h"
#include "ui/values/unit_values.h"
#include "ui/values/value_enum.h"
#include "ui/values/value_number.h"

class NuAudioData;

// ===========================================================================
// Band fitting records (band fitting and automatic equalization).
// ===========================================================================

// BandShape, FittedBand and BandFitContext.
#include "equalizer/product/band_fitting.h"

// ===========================================================================
// Long-term analysis records (long-term analyses, files and audio files).
// ===========================================================================

// An analyser graph state: one analysis channel registered with the
// analyser, and how its curve is shown.
struct NuProductGraphState {
    NuSpectralAnalyzer::Channel channel;
    NuAnalyzerGraphDisplay display;
};

// The host parameters of the product, by meaning; the minimum-phase
// editions have no Mode, so their indices are one lower.
enum NuProductParameter : int32_t {
    kProductParameterMode = 0,
    kProductParameterDryWet,
    kProductParameterGain,
    kProductParameterSoftSaturation,
    kProductParameterAnalyser,
    kProductParameterSmoothness,
    kProductParameterAverageLength,
    kProductParameterSlope,
    kProductParameterOverlap,
    kProductParameterChannelMode,
    kProductParameterAnalyzerGain,
    kProductParameterPsychoacoustic,
    kProductParameterCount
};

class TonalignAudioEffectPlugin : public NuAudioEffectPlugin {
public:
    static constexpr int32_t kPoints = 1024;
    static constexpr int32_t kChannels = 8;
    // Longest piece the buffering stages of Process take at once.
    static constexpr int32_t kProcessPiece = 8192;
    // The product's four colours: analyser processors, real-time curve,
    // source (orange), target (blue).
    static const NuColor kColors[4];

    // =======================================================================
    // Product object and processing path (b19core)
    // =======================================================================

    explicit TonalignAudioEffectPlugin(const NuEdition& edition);
    ~TonalignAudioEffectPlugin() override;
    TonalignAudioEffectPlugin(const TonalignAudioEffectPlugin&) = delete;
    TonalignAudioEffectPlugin& operator=(const TonalignAudioEffectPlugin&) = delete;

    // ---- Virtual operations ----
    // The dispatcher is the effect base's: codes 100 to 107 to the effect
    // operations, the rest to the plug-in base, -1 outside the table.
    // Nothing for the equalizer's definitions; the analyser's run the
    // analysis state update (with a rebuild for Average length and overlap),
    // deferred to the next ProcessUpdate when called on the audio thread.
    void OnParameterChanged(int32_t index) override;
    // Re-prepares the equalizer and primes the display delay when the
    // latency changed; nothing before a sample rate is set. Called on
    // another thread while blocks run, it makes mode 2's kernel there and
    // leaves the rest to the next block, which makes it at its very start
    // under the mutex it holds anyway: the audio thread never waits for it.
    // Where no block runs (the host stopped or deactivated the plug-in) it
    // is made at once; a bypassed call runs the product like any other.
    void Reset() override;
    // True while a reset handed to the next block waits for it.
    bool IsResetPending() const noexcept { return resetPending_.load(std::memory_order_acquire); }
    // The start of each host processing call, and the host's stop (which
    // waits for no lock).
    void OnProcessingCall(int32_t sampleCount) override;
    void OnProcessingStopped() override;
    // The channels and the display delay play nothing they held, as from
    // their mode's start (under the mutex, which it takes).
    void RestartProcessing() override;
    // A mode switch took effect since the last question.
    bool TakePathRestart() override;
    void HoldPathRestart(bool hold) override { pathRestartHeld_.store(hold, std::memory_order_relaxed); }
    bool IsPathRestartWaiting() override;
    // The layer's bypass crossfade hears the processed side: a mode switch
    // on the audio thread waits.
    bool IsPathRestartHeld() const noexcept { return pathRestartHeld_.load(std::memory_order_relaxed); }
    // Builds the editor's contents into the container (a NuControl)
    // through the installed editor factory; nothing without one.
    void CreateEditorContents(void* parent) override;
    // Drops the editor handles under the product mutex, then lets the
    // editor factory release what it attached.
    void OnEditorDestroyed(void* editor) override;
    // The product's part of the state, both directions. Loading refuses a
    // damaged analysis before anything changes.
    void Store(NuStoreContext& context) override;
    // The base's load (parameters, then Store), refused as a whole before
    // any parameter changes when an analysis in it is damaged.
    bool LoadFromNode(NuXMLItem* node) override;
    // The same load in two steps: the parameters, analyses and envelopes
    // are read by PrepareLoad (which throws for a damaged analysis).
    std::unique_ptr<NuPlugin::PreparedState> PrepareLoad(NuXMLItem* node) override;
    bool LoadPrepared(NuXMLItem* node, NuPlugin::PreparedState* prepared) override;
    // Channel count 1 to 8 and a positive finite rate, else NuException
    // "Invalid processing set-up."; a rate above kMaxSampleRate, NuException
    // "Sample rates above 768000 Hz are not supported."; either with the
    // previous set-up kept.
    int32_t InitProcessing(int32_t channelCount, double sampleRate) override;
    // The highest processing rate (the host's times the oversampling)
    // served.
    static constexpr double kMaxSampleRate = NuBandSectionStates::kMaxServedRate;
    double GetMaxSampleRate() const override { return kMaxSampleRate; }
    void Process(NuPluginBlockRecord* record, float** inputs, float** outputs, int32_t sampleCount) override;
    // User-interface thread: pending analysis update, then a repaint of the
    // analyser graph. Never throws.
    void ProcessUpdate() override;
    int32_t GetLatency() override;
    void WantLargestGain(bool wanted) override {
        if (equalizer != nullptr)
            equalizer->largestGainWanted.store(wanted, std::memory_order_relaxed);
    }
    double GetLargestGain() override { return largestGain_; }
    NuPathEnergyModel* GetPathModel() override { return equalizer != nullptr ? equalizer->GetPathModel() : nullptr; }
    // (sections running + 1) * 1024.
    int32_t GetTailSize() override;

    // ---- Editor ----
    // The editor's handles (null detaches); also hands the analyser the
    // editor's graph editor. Under the product mutex.
    void AttachEditor(NuProductEditor* editor);
    NuProductEditor* GetEditor() const noexcept { return editor; }
    // The equalizer's reset command: default bands, refresh, state update
    // and Reset.
    void OnResetEqualizer();
    // The panel's "Settings": the automatic-equalization settings window,
    // through the installed editor factory (nothing without one).
    void OnEqSettings();

    // ---- Parameters ----
    const NuEdition& GetEdition() const noexcept { return edition_; }
    // The definition index of a parameter in this edition; -1 for Mode in
    // the minimum-phase editions.
    int32_t ParameterIndex(NuProductParameter parameter) const noexcept;
    NuPluginParameterDefinition& Definition(NuProductParameter parameter);
    // The interpolated value while the definition interpolates, else its value.
    double EffectiveValue(NuProductParameter parameter);
    // Read by the equalizer binding.
    float GetDryWet();
    int32_t GetModeValue();

    // ---- Set-up ----
    int32_t GetChannelCount() const noexcept { return channelCount; }
    double GetSampleRate() const noexcept { return sampleRate; }
    NuProductEqualizer& GetEqualizer() noexcept { return *equalizer; }
    // The product mutex: the plug-in base's lock pointer (re-entrant).
    NuSynchronizer& GetProductMutex() noexcept { return *GetLockPointer(); }

    // Runs an analysis state update that a parameter change on the audio
    // thread left pending. Every user-interface handler calls it first.
    void RunPendingAnalysisUpdate();

    // ---- Guards ----
    // A scoped lock of the product mutex that remembers the product; throws
    // "Could not acquire mutex." when the lock fails.
    class ProductLock {
    public:
        ProductLock(TonalignAudioEffectPlugin& product, int32_t wait);
        ~ProductLock();
        ProductLock(const ProductLock&) = delete;
        ProductLock& operator=(const ProductLock&) = delete;
        TonalignAudioEffectPlugin& GetProduct() const noexcept { return product_; }

    private:
        TonalignAudioEffectPlugin& product_;
    };

    // Raises the processing-disabled counter (under the product mutex) for
    // its lifetime, so the audio thread outputs silence; lowers it again and
    // releases the held lock (when given) at its end, also on exceptions.
    class ProcessingDisabledScope {
    public:
        explicit ProcessingDisabledScope(TonalignAudioEffectPlugin& product, NuSynchronizer* heldLock = nullptr);
        ~ProcessingDisabledScope();
        ProcessingDisabledScope(const ProcessingDisabledScope&) = delete;
        ProcessingDisabledScope& operator=(const ProcessingDisabledScope&) = delete;

    private:
        TonalignAudioEffectPlugin& product_;
        NuSynchronizer* heldLock_;
    };

    // ---- The band list of the state ----
    // Saving replaces the item's sub-elements with one element of that name
    // per band; loading reads band i from the i-th such element, keeping
    // the bands beyond the elements found.
    void StoreBandPoints(const NuStoreContext& context, NuPullPointList<BandPoint>& bands, const NuString& name);
    // The equalizer's bands as a "NuEqualizerSettings" document on the
    // clipboard, one "point" element per band.
    void CopyEqualizerCurve(NuProductEqualizer& bands);
    // The bands from the clipboard document: as many as it holds "point"
    // elements, clamped into the graph's range, then the filters rebuilt and
    // the band controls refreshed; nothing goes to the host as automation. A
    // clipboard that is empty, foreign or not XML throws NuException and the
    // bands stay as they were.
    void PasteEqualizerCurve(NuProductEqualizer& bands);

    // ---- Members of the product and of its processing path ----
    std::unique_ptr<NuProductEqualizer> equalizer;
    // The equalizer's largest gain as the last block left it, read under the
    // product's mutex (the processing thread's).
    double largestGain_ = 0.0;
    // The reset's work under the mutex.
    void ResetLocked();
    // A long operation has the blocks play silence.
    bool IsProcessingDisabled();
    // The product's blocks run: one has run since the last set-up, and the
    // host has not stopped since. A reset waits for the next call.
    std::atomic<bool> streaming_{false};
    // Set by a reset that switched the mode, taken by TakePathRestart.
    std::atomic<bool> pathRestart_{false};
    std::atomic<bool> pathRestartHeld_{false};
    // The mode switched to holds its start: no block has run it yet (under
    // the mutex).
    bool modeFresh_ = false;
    std::atomic<bool> resetPending_{false};
    // The driver begins its calls (OnProcessingCall): a reset handed during
    // a call waits for the next one's start. A bare product's Process makes
    // it at its own start.
    std::atomic<bool> callsBegun_{false};
    // Makes a reset handed to the next block now, when one waits; false
    // when the mutex could not be had within `wait` (the reset still waits).
    bool MakeHandedReset(int32_t wait);
    // The reset a mode switch waits for, once the mode's queues are at
    // their start (at once off the audio thread); false as above.
    bool MakeWaitingModeSwitch(int32_t wait);
    // While no block runs: what a stop found the mutex held for.
    void MakeWorkLeftByAStop();
    NuSpectralAnalyzerAdvanced analyser;
    int32_t channelCount = 0;
    double sampleRate = 0.0;
    // The input delayed by the latency, per channel.
    NuArrayQueue<float> displayDelay[kChannels];
    int32_t storedLatency = 0;
    // The per-block record's analysis switch: the analysers are fed.
    uint8_t blockAnalysis = 1;
    // The editor's handles; null while no editor exists.
    NuProductEditor* editor = nullptr;
    // The folder and the filter of the source-analysis files.
    NuString analysisFolder;
    NuString analysisFilterName;
    std::vector<NuString> analysisExtensions;
    // The thread that last ran Process, and an analysis update left pending
    // there: 0 none, 1 without, 2 with reconfiguration.
    std::atomic<uint32_t> audioThread{0};
    std::atomic<int32_t> pendingAnalysisUpdate{0};

    // =======================================================================
    // Band fitting and automatic equalization (b19fit)
    // =======================================================================

    // The handler of the Equalize (argument value 0) and Separate (non-zero)
    // buttons. Shows what stops it in the information or error box.
    void Equalize(bool separate);
    // Divides by the maximum when it is at least 1e-20 in magnitude.
    static void NormalizeSpectrum(float* spectrum);
    // The steps of Equalize. The requested change in dB per bin (positive:
    // boost) from the two analyses; returns its largest magnitude.
    float ComputeEqualizationRequest(bool separate, float* request);
    // Limits the request to Bottom..Top frequency, applies Never amplify
    // and the Transformation curve.
    void ShapeEqualizationRequest(float* request);
    // Writes the fitted bands into band records 0..k-1, disables the rest
    // and re-prepares the equalizer, all while processing is disabled; no
    // automation reaches the host.
    void ApplyFittedBands(const std::vector<FittedBand>& fitted);

    // Appends maxBands bands (none for 0 or less) fitted greedily to the
    // curve (dB on the 1024-bin grid), which is left holding the residual.
    // Algorithm 0 tries every shift, 1 the convolution peak. Throws
    // NuException "Invalid source data. Please perform analyzation." when no
    // shape fits (a curve that is not a number).
    static void FitBands(BandFitContext& context, float* curve, double sampleRate, std::vector<FittedBand>& result,
                         int32_t maxBands, bool allowPassNotch, int32_t algorithm, double qLimit);
    // Grid, phasors, FFT and the 227 shapes, rebuilt only for a new rate
    // (NuException for a rate that is not positive and finite).
    static void PrepareBandShapes(BandFitContext& context, double sampleRate);
    // One shape: the -24 dB design at the grid's middle, its normalised
    // spectrum and its largest shift.
    static void ComputeBandResponse(BandShape& shape, BandFitContext& context, double sampleRate, int32_t type,
                                    double q, bool linearPhase);
    // The least squared error of the best placement of the shape, its bin
    // and its gain factor (limited to gainLow..gainHigh).
    static double SearchBandShape(const BandFitContext& context, const BandShape& shape, const float* curve,
                                  double gainLow, double gainHigh, int32_t& outPosition, double& outGain,
                                  int32_t step);
    static double SearchBandShapeByConvolution(const BandFitContext& context, const BandShape& shape,
                                               const float* curve, const float* curveSpectrum, double gainLow,
                                               double gainHigh, int32_t& outPosition, double& outGain);
    // count bin centres, log-spaced from low to high; nothing when unchanged.
    static void ComputeFrequencyGrid(BandFitContext& context, double low, double high, int32_t count);

    BandFitContext fitContext;
    // Settings of the automatic equalization.
    int32_t maxBandsValue = 4;
    double bottomFrequencyValue = 20.0;
    double topFrequencyValue = 20000.0;
    double spaceInMixLimitValue = -40.0;
    int32_t algorithmValue = 0;
    NuValueInt maxBands;
    NuValueFrequency bottomFrequency;
    NuValueFrequency topFrequency;
    NuValueDouble spaceInMixLimit;
    NuValueEnum<NuFAAlgorithm> algorithm;
    uint8_t neverAmplify = 0;
    uint8_t disablePassNotch = 0;
    // Transformation curve, x and y from 0 to 1.
    NuEnvelope transformation;

    // =======================================================================
    // Long-term analyses, files and audio-file analysis (b19ana)
    // =======================================================================

    void ToggleTargetAnalysis();
    void ToggleSourceAnalysis();
    // Stops a running long-term analysis without taking its result, for
    // exits that leave it half done: the flags go back to idle and the
    // spectrum stays undefined. Never throws.
    void AbandonLongTermAnalysis() noexcept;
    void UpdateAnalysisState(bool reconfigure);
    // The element states for the current flags.
    NuProductElementStates ComputeElementStates() const;
    void OnDrawSourceAnalysis();
    static void FeedInputAnalyzer(NuSpectralAnalyzerAdvanced& analyser, float** channels, int32_t n,
                                  int32_t channelCount);
    static void FeedOutputAnalyzers(NuSpectralAnalyzerAdvanced& analyser, float** channels, int32_t n,
                                    int32_t channelCount, NuProductGraphState& destination);
    void SaveSourceAnalysis();
    void LoadSourceAnalysis();
    static void StoreSpectrum(float* spectrum, const NuStoreContext& context);
    // Decodes a stored analysis value into spectrum (1024 values) without
    // touching anything else; throws NuException "Invalid file contents.
    // The file does not hold a source analysis." (code 256) for a damaged one.
    static void DecodeStoredSpectrum(const NuXMLItem& item, float* spectrum);
    void AnalyseAudioFile(const NuString& path, bool source);
    void AnalyseAudioFileDialog();
    // Files dropped on an analyse button: the first is analysed; false for
    // an empty list.
    bool OnDropFiles(const std::vector<NuString>& paths, bool source);

    NuProductGraphState realTimeCurve;
    NuProductGraphState accumulator;
    float targetSpectrum[kPoints] = {};
    float sourceSpectrum[kPoints] = {};
    NuAnalyzerGraphDisplay targetGraph;
    NuAnalyzerGraphDisplay sourceGraph;
    // The hand-drawn source curve: dB over log10 Hz, with the drawing
    // surface's display reference and offset.
    NuEnvelope sourceEnvelope;
    double sourceEnvelopeReference = 0.0;
    double sourceEnvelopeOffset = 0.0;
    uint8_t sourceAnalysisDefined = 0;
    uint8_t longTermRunning = 0;
    uint8_t sourceAnalysisRunning = 0;
    // Bound to the "Draw" button's switched state.
    bool drawingMode = false;
    uint8_t targetAnalysisDefined = 0;

private:
    // What a state load parses before it takes the mutex: the decoded
    // analyses and the envelopes, each with what its parse
    // depended on, so the held part only checks and swaps.
    struct PreparedLoad {
        const NuXMLItem* node = nullptr;
        uint8_t targetBefore = 0;
        uint8_t sourceBefore = 0;
        uint8_t targetDefined = 0;
        uint8_t sourceDefined = 0;
        std::unique_ptr<float[]> target;
        std::unique_ptr<float[]> source;
        NuEnvelope transformationRanges;
        NuEnvelope sourceEnvelopeRanges;
        bool hasTransformation = false;
        bool hasSourceEnvelope = false;
        NuEnvelope transformation;
        NuEnvelope sourceEnvelope;
    };
    // Handed from LoadFromNode to the Store it runs, under the mutex.
    std::unique_ptr<PreparedLoad> preparedLoad_;
    std::unique_ptr<PreparedLoad> PrepareOwnLoad(NuXMLItem* node);
    class PreparedNode : public PreparedParameters {
    public:
        std::unique_ptr<PreparedLoad> own;
    };

    // ---- Product object and processing path (b19core) ----
    void DefineParameters();
    // The update itself, or recorded as pending on the audio thread.
    void RequestAnalysisUpdate(bool reconfigure);
    // One piece of at most kProcessPiece samples of the buffering stages.
    void ProcessDelayAndFeeds(float** inputs, float** outputs, int32_t n);

    const NuEdition edition_;
    int32_t indexOffset_ = 0;
    float* pieceInputs_[kChannels] = {};
    float* pieceOutputs_[kChannels] = {};
};
