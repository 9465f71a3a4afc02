#pragma once
// The product's page of the editor window: the spectrum viewer with its top
// row of buttons, and below it the panels. The viewer is the product's
// editor handle; it detaches itself from the product when it goes.

#include <memory>

#include "core/content_data.h"
#include "editor/analyser_graph_editor.h"
#include "editor/analyser_toolbar.h"
#include "editor/areas_editor.h"
#include "editor/auto_equalizer_panel.h"
#include "editor/auto_listen_graph.h"
#include "editor/band_window.h"
#include "editor/band_graph.h"
#include "editor/equalizer_graphs.h"
#include "editor/source_envelope_graph.h"
#include "equalizer/product/product_editor.h"
#include "equalizer/product/product_equalizer.h"

class NuBandTable;
class NuBandsPanel;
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
    // The "Areas" button's handler.
    NuAreasEditing& GetAreasEditing() noexcept { return areasEditing_; }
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
    NuAutoListenGraph* GetAutoListenGraph() const noexcept { return autoListenGraph_.get(); }
    NuAreasGraphT<NuValueFrequencyLog>* GetAreasGraph() const noexcept;
    // The hand-drawn source curve, shown in the draw mode.
    NuSourceEnvelopeGraph* GetDrawModeGraph() const noexcept { return drawModeGraph_.get(); }
    NuBandGraph* GetBandGraph() const noexcept { return bandGraph_.get(); }
    // Adds the equalizer's graphs after the analyser's (auto-listen, both
    // response curves, the product's areas) and sets
    // the gain and frequency ranges, texts and axes.
    void AttachEqualizer();
    // Puts the draw-mode graph first, so it takes the mouse before every
    // other graph while it is shown.
    void InsertDrawModeGraph();
    // The band window the viewer owns, one at a time.
    NuBandWindowSlot& GetBandWindowSlot() noexcept { return bandWindow_; }
    // The band table's registry of the band controls.
    NuBandTable& GetBandTable() const noexcept { return *bandTable_; }
    NuBandsPanel* GetBandsPanel() const noexcept { return bandsPanel_; }

private:
    friend void NuCreateProductEditorContents(TonalignAudioEffectPlugin& product, NuControl& container);
    TonalignAudioEffectPlugin& product_;
    NuLayout* topRow_ = nullptr;
    NuButton* areas_ = nullptr;
    NuButton* autoListen_ = nullptr;
    std::unique_ptr<NuBandGraph> bandGraph_;
    std::unique_ptr<NuEqualizerShapeGraph> shapes_[2];
    std::unique_ptr<NuAutoListenGraph> autoListenGraph_;
    std::unique_ptr<NuSourceEnvelopeGraph> drawModeGraph_;
    // The equalizer's level axis, -24 to 24 dB every 6 dB; the frequency
    // axis is the analyser's.
    NuAxisRendererVolumedBValues gainAxis_;
    NuSpectrumGraph liveCurves_[2];
    NuSpectrumConstantGraph analyses_[2];
    NuContentDataRef pageContent_;
    NuAnalyserToolbar toolbar_;
    NuAutoEqualizerButtons panel_;
    std::unique_ptr<NuBandTable> bandTable_;
    NuBandsPanel* bandsPanel_ = nullptr;
    NuProductElementStates applied_;
    // Written under the product mutex.
    NuProductElementStates pending_;
    bool statesPending_ = false;
    NuBandWindowSlot bandWindow_;
    NuAreasEditing areasEditing_;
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
