#pragma once
// The "Prefiltering" page of the analyser settings window: the depth of the
// analyser's weighting curve and the curve itself in a graph editor, with
// presets of the curve alone (category "NuSpectralAnalyzerPrefilter").
// The graph edits the analyser's own point list under the analyser's lock,
// so the curve outlives the page; every change reconfigures the analyser
// without rebuild, which keeps its averages and maxima.

#include "core/event_target.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "presets/preset_manager.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/envelope_graph.h"

class NuControl;
class NuControlValue;
class NuContentData;
class NuGraphEditor;
class NuXMLItem;
struct NuStoreContext;

class NuAnalyzerPrefilterPage;

// What the curve's presets edit: the page, which knows the window.
struct NuAnalyzerPrefilteringPresetBase {
    NuAnalyzerPrefilterPage* owner = nullptr;
};

// The preset side: the curve's stored form under the graph's lock pointer
// (the analyser's lock), then the window re-laid out and notified.
struct NuAnalyzerPrefilterPresetTraits {
    using Base = NuAnalyzerPrefilteringPresetBase;
    static NuSynchronizer* GetLock(Base& base);
    static void Store(Base& base, const NuStoreContext& context);
    static void Refresh(Base& base, NuControl* sender);
    static bool GetContent(Base& base, NuXMLItem& element, NuContentData& content, NuControl* window);
};

template <>
struct NuPresetOperations<NuAnalyzerPrefilteringPresetBase>
    : NuTraitsPresetOperations<NuAnalyzerPrefilteringPresetBase, NuAnalyzerPrefilterPresetTraits> {};

class NuAnalyzerPrefilterPage : public NuEventTarget {
public:
    using PrefilteringPresetBase = NuAnalyzerPrefilteringPresetBase;
    using PresetManager = NuPresetManagerT<PrefilteringPresetBase>;

    // Builds into the page container (the frameless "Prefilter" behind the
    // tab); the window is re-laid out and notified after a preset. The page
    // object lives no longer than the window (a member of it).
    NuAnalyzerPrefilterPage(NuSpectralAnalyzerAdvanced& analyser, NuControl& page, NuControl& window);
    // Deletes the graph editor (it refers to the graph and the axis here)
    // unless the window's controls went first.
    ~NuAnalyzerPrefilterPage() override;
    NuAnalyzerPrefilterPage(const NuAnalyzerPrefilterPage&) = delete;
    NuAnalyzerPrefilterPage& operator=(const NuAnalyzerPrefilterPage&) = delete;

    // Depth, curve and preset changes: reconfigure without rebuild at the
    // analyser's sample rate. A failure is swallowed.
    void OnPrefilterChanged();

    NuSpectralAnalyzerAdvanced& GetAnalyzer() const noexcept { return analyser_; }
    NuControl& GetWindow() const noexcept { return window_; }
    NuEnvelopeGraph& GetEnvelopeGraph() noexcept { return graph_; }
    NuAxisRendererVolumedBValues& GetDecibelAxis() noexcept { return decibels_; }
    NuGraphEditor* GetGraphEditor() const noexcept { return editor_; }
    NuControlValue* GetDepthControl() const noexcept { return depth_; }
    PrefilteringPresetBase& GetPresetBase() noexcept { return presetBase_; }
    PresetManager& GetPresetManager() noexcept { return presets_; }

private:
    NuSpectralAnalyzerAdvanced& analyser_;
    NuControl& window_;
    NuEnvelopeGraph graph_;
    NuAxisRendererVolumedBValues decibels_;
    PrefilteringPresetBase presetBase_;
    PresetManager presets_;
    NuGraphEditor* editor_ = nullptr;
    NuControlValue* depth_ = nullptr;
};
