#pragma once
// The analyser the product owns: the core with everything the user can set
// (analysis, display, four display processors per channel, prefilter,
// comparison curve, sonogram and its colour map), the graphs' display
// records, and the storage of the settings in one XML item.

#include <array>
#include <cstdint>
#include <vector>

#include "audio/sample_array.h"
#include "core/lock.h"
#include "equalizer/analyser/analyser_block_processors.h"
#include "equalizer/analyser/analyser_graphs.h"
#include "equalizer/analyser/analyser_settings.h"
#include "equalizer/analyser/analyser_sonogram.h"
#include "audio/smoothing_kernel.h"
#include "equalizer/analyser/spectral_analyzer.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/envelope_graph.h"

struct NuStoreContext;

template <typename T, int Points>
class NuSpectralAnalyzerAdvancedT;

template <>
class NuSpectralAnalyzerAdvancedT<float, 1024> : public NuSpectralAnalyzerT<float, 1024> {
public:
    using Base = NuSpectralAnalyzerT<float, 1024>;
    static constexpr int32_t kProcessors = NuSpectralAnalyzerSettings::kProcessors;
    // The settings window (editor/analyser_settings_window.h).
    class NuAdvancedSettings;

    NuSpectralAnalyzerAdvancedT();
    ~NuSpectralAnalyzerAdvancedT() override;

    // Saving writes the settings into the context's item; loading reads
    // them (every number inside its editor range), sets the smoothing from
    // the loaded "Smoothness" and the core's peak detection fields. The
    // owner reconfigures with rebuild afterwards.
    void StoreSettings(const NuStoreContext& context);

    // Under the lock when one is set: stores the fraction and sets the
    // smoothing kernel's radius (round half up of fraction * 1024, clamped
    // to 1024, when above 2; else 1).
    void SetSmoothness(double fraction);
    // Under the lock when one is set: ResetChannel of both channels and of
    // every further channel.
    void ResetAll();

    // Applies the settings (under the lock when one is set); builds the
    // block processors when rebuild is set.
    void Reconfigure(double sampleRate, bool rebuild);
    // Copies the display settings into the graphs and the graph editor.
    void UpdateGraphs();
    // Multiplies a displayed spectrum by the prefilter gains when active.
    void ApplyPrefilter(float* spectrum) override;

    // ---- Toolbar handlers (user-interface thread; a failure is swallowed) ----
    // The toolbar's switch has already flipped its setting; each reconfigures
    // with rebuild at the configured rate. The full-sonogram switch also
    // switches the analyser on, whichever way it went.
    void OnEnable();
    void OnEnableMicroSonogram();
    void OnSonogramEnable();
    // ResetAll: infinite averages and maxima start again.
    void OnReset();
    // The "Settings" button: the settings window, modal over the graph
    // editor, destroyed when it closes. Defined with the window.
    void OnShowSettings();

    // ---- Comparison clipboard ----
    static constexpr int32_t kFirstEnabledProcessor = -1;
    // The spectrum as a "NuAnalyzerSpectrum" document under the format
    // "NuAnalyzerResults", replacing the clipboard's contents.
    static void CopySpectrumToClipboard(const float* spectrum);
    // The clipboard spectrum into the destination, then "ComparisonEnable"
    // and Reconfigure. Content that is missing, foreign, not 4096 bytes or
    // holds a value that is not finite or below 0 throws NuException before
    // anything changes.
    void PasteSpectrumFromClipboard(float* destination);
    // Copies the current spectrum of the given processor (or of the first
    // enabled one) when that processor is enabled; under the lock when one
    // is set. Every failure is swallowed.
    void OnCompareCopy(int32_t processorIndex = kFirstEnabledProcessor);
    // Pastes into the comparison spectrum; every failure is swallowed and
    // leaves the comparison as it was.
    void OnComparePaste();
    // The settings window's "comparecopy" button.
    void OnCompareCopyRequested() { OnCompareCopy(); }

    // Binds a graph to everything the analyser offers one (the smoothing
    // kernel only when asked), but to no display record.
    void BindGraph(GraphBaseWithRelease& graph, bool withSmoothing);

    // Appends a further channel to the block-processor rebuild (processor
    // index negative: all four).
    void AddGraphState(Channel* channel, int32_t processor);

    // ---- Settings (edited in place by the settings window) ----
    NuSpectralAnalyzerSettings settings;

    // ---- Owned parts ----
    // Channel 0: "Left", "Right", "Mix" and the left side of "Left and
    // right"; channel 1: the right side.
    Channel channels[2];
    // Listens to channel 0 and reads processor 0; after the channels, so it
    // leaves them before they go.
    NuAnalyzerSonogram sonogram;
    // The prefilter curve as the prefiltering page edits it: a view of
    // settings.prefilter, which stays the stored form.
    NuEnvelopeGraph prefilterGraph;
    // Lock of the owner (the product mutex); null until it is set.
    NuSynchronizer* lock = nullptr;
    // The input's rate as the owner last set it: a new FFT size is set up
    // at it (the configured rate is the one Reconfigure last had).
    double sampleRate = 44100.0;
    // Test seam: told of every Reconfigure before it runs.
    void (*reconfigureObserver)(void* context, double rate, bool rebuild) = nullptr;
    void* reconfigureObserverContext = nullptr;
    // The frequency axis of the analyser's editors: log10 of 20 Hz to 20 kHz.
    NuAxisRendererFrequencyLog frequencyAxis;
    NuSmoothingKernel smoothingKernel;
    // The fraction the kernel was last set up for.
    double smoothness = 0.01;
    NuSampleArray mixBuffer;

    // Display records: two graphs per processor (channel 0, channel 1), the
    // comparison graph, the sonogram graph and the owner's further graphs.
    NuAnalyzerGraphDisplay processorGraphs[kProcessors][2];
    NuAnalyzerGraphDisplay comparisonGraph;
    NuAnalyzerGraphDisplay sonogramGraph;
    std::vector<NuAnalyzerGraphDisplay*> furtherGraphs;
    std::vector<Channel*> furtherChannels;
    std::vector<int32_t> furtherChannelProcessors;
    // Level-axis labels ("{0} dB" from ResolutiondB to 0 in steps of 10).
    std::vector<NuString> levelLabels;
    // The graph editor showing the analyser; null while none is attached.
    NuAnalyzerGraphEditor* graphEditor = nullptr;
    // Normalisation maximum the graph editor writes before painting.
    float normalisationMaximum = 0.0f;

    // Configuration switches (never stored).
    bool leftAxisRange = true;
    bool rightAxisRange = false;
    bool comparisonOffered = true;
    uint32_t styleColorIndex = 1;

    // ---- Applied state (written by Reconfigure only) ----
    bool enabledApplied = false;
    bool sonogramApplied = false;
    int32_t channelModeApplied = kAnalyzerChannelMix;
    bool processorEnabledApplied[kProcessors] = {};
    bool prefilterActive = false;
    float prefilterGains[kPoints];
    // dB bottom the level labels were last built for (none yet).
    int32_t appliedResolutiondB = 1;
};

using NuSpectralAnalyzerAdvanced = NuSpectralAnalyzerAdvancedT<float, 1024>;
