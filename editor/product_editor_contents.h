#pragma once
// The product's page of the editor window: the spectrum viewer with its top
// row of buttons, and below it the panels. The viewer is the product's
// editor handle; it detaches itself from the product when it goes.

#include <memory>

#include "core/content_data.h"
#include "editor/analyser_graph_editor.h"
#include "editor/analyser_toolbar.h"
#include "editor/auto_equalizer_panel.h"
#include "editor/band_graph.h"
#include "editor/equalizer_graphs.h"
#include "equalizer/product/product_editor.h"

class NuButton;
class NuControl;
class NuLayout;
class TonalignAudioEffectPlugin;

class NuProductViewer : public CustomGraphEditor, public NuProductEditor {
public:
    NuProductViewer(TonalignAudioEffectPlugin& product, NuControl* parent);
    // Under the product mutex: the product's and the equalizer's pointers
    // to this viewer are cleared when they still point here.
    ~NuProductViewer() override;

    NuAnalyzerGraphEditor* GetAnalyzerGraphEditor() override { return this; }
    void ApplyElementStates(const NuProductElementStates& states) override;
    void InvalidateAnalyzerGraph() override;
    void FlushElementStates() override;
    void InvalidateEditor() override;
    void RelayoutEditor() override;
    void RefreshBandControls(int32_t band) override;

    TonalignAudioEffectPlugin& GetProduct() const noexcept { return product_; }
    // The top row the viewer's buttons line up in.
    NuLayout* GetTopRow() const noexcept { return topRow_; }
    NuButton* GetAreasButton() const noexcept { return areas_; }
    NuButton* GetAutoListenButton() const noexcept { return autoListen_; }
    const NuAnalyserToolbar& GetToolbar() const noexcept { return toolbar_; }
    const NuAutoEqualizerButtons& GetPanelButtons() const noexcept { return panel_; }
    // The states last shown on the graphs and buttons.
    const NuProductElementStates& GetAppliedStates() const noexcept { return applied_; }
    // The product's four analysis curves: the real-time curve, the running
    // long-term analysis, the target and the source analysis.
    enum Curve : int32_t { kRealTimeCurve = 0, kAccumulatorCurve, kTargetCurve, kSourceCurve };
    NuSpectralAnalyzer::GraphBaseWithRelease* GetAnalysisCurve(int32_t curve) noexcept;
    // The page's shared content ("Analyser" with the analyser square), for
    // the layer to show where it shows the product's page.
    const NuContentDataRef& GetPageContent() const noexcept { return pageContent_; }
    // The equalizer's response curves: 0 shown, 1 never shown.
    NuEqualizerShapeGraph* GetShapeGraph(int32_t index) const noexcept {
        return index == 0 || index == 1 ? shapes_[index].get() : nullptr;
    }
    NuBandGraph* GetBandGraph() const noexcept { return bandGraph_.get(); }
    // Adds the equalizer's graphs after the analyser's and sets the gain
    // and frequency ranges and texts.
    void AttachEqualizer();

private:
    friend void NuCreateProductEditorContents(TonalignAudioEffectPlugin& product, NuControl& container);
    TonalignAudioEffectPlugin& product_;
    NuLayout* topRow_ = nullptr;
    NuButton* areas_ = nullptr;
    NuButton* autoListen_ = nullptr;
    std::unique_ptr<NuBandGraph> bandGraph_;
    std::unique_ptr<NuEqualizerShapeGraph> shapes_[2];
    NuSpectrumGraph liveCurves_[2];
    NuSpectrumConstantGraph analyses_[2];
    NuContentDataRef pageContent_;
    NuAnalyserToolbar toolbar_;
    NuAutoEqualizerButtons panel_;
    NuProductElementStates applied_;
    // Written under the product mutex.
    NuProductElementStates pending_;
    bool statesPending_ = false;
};

// Builds the page into the container and attaches it to the product.
void NuCreateProductEditorContents(TonalignAudioEffectPlugin& product, NuControl& container);
// Detaches the product from the viewer.
void NuReleaseProductEditorContents(TonalignAudioEffectPlugin& product);
// Installs (or, with false, removes) the builder behind the product's
// editor factory.
void NuInstallProductEditor(bool install);
// The viewer of a page built by NuCreateProductEditorContents, or null.
NuProductViewer* NuFindProductViewer(NuControl& container);
