/*
 * Builds the product editor's page, connects it to the plugin and takes it apart again. The viewer
 * is a graph editor that shows the analyser's spectra together with the equalizer's curve, band
 * points and areas; its graphs read the product's data through pointers, so the product must
 * outlive it. Creation builds the viewer and its graphs, then the toolbar and panels, and attaches
 * the viewer to the product last. Element states can arrive on another thread: they are parked
 * under the product mutex and shown later by FlushElementStates. Release closes the band window
 * first and then clears the product's pointers.
 */
#include "editor/product_editor_contents.h"

#include <cmath>

#include "core/content_data.h"
#include "core/exception.h"
#include "core/lock.h"
#include "core/scoped_lock.h"
#include "editor/band_point_images.h"
#include "editor/band_table.h"
#include "editor/bands_panel.h"
#include "editor/editor_content.h"
#include "editor/eq_settings_window.h"
#include "editor/product_page_layout.h"
#include "editor/color_squares.h"
#include "equalizer/product/product_editor_factory.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/values/graph_value_texts.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"

namespace {

constexpr int32_t kViewerMinimumWidth = 360;
constexpr int32_t kNoCaption = 0;
constexpr uint8_t kImageBeforeText = 1;

const char* const kViewerHelp =
    "<name>Spectrum viewer</name> shows spectrum of the input and output signals and various analyses. <value>White "
    "or black line</value> defines the equalizer frequency response. You can use it to edit each eq band or you can "
    "use band editors below. Double-click on a band point to enable or disable it. Click using the right mouse "
    "button on a band point to change its properties. Equalizer follows the units on left getting from -24dB to "
    "24dB. <p><value>Green area</value> contains spectrum of the output signal after equalization. <value>Dark "
    "green line</value> describes spectrum of incoming signal before equalization. <value>Blue line</value> "
    "displays target analysis, thus kind of long-term frequency spectrum. <value>Orange line</value> shows source "
    "analysis - usually a requested spectrum. Automatic equalization tries to make the analysis (blue line) similar "
    "to source analysis (orange line).";
const char* const kAreasHelp =
    "<name>Areas button</name> displays settings of visual areas, which are useful for better orientation if "
    "frequency spectrum.";
const char* const kAutoListenHelp =
    "<name>Auto-listen button</name> enables auto-listen feature, which temporarily changes the equalizer shape when "
    "dragging a band to let you show what the particular band is actually doing. For example, when dragging a peak "
    "filter, the equalizer disables other bands and changes this one to a band pass filter, so that you would "
    "listen to the frequencies the peak filter is modifying. <p>Also when this is enabled, you can click anywhere in "
    "the field and the equalizer will let you listen to frequencies at that position. Vertical position controls "
    "the band-width. You can also hold shift to get this feature.";

// Both texts are passed in English and translated here, so callers hand over the plain literals.
NuButton* TopRowButton(NuProductViewer& viewer, const char* identifier, const char* caption, const char* help) {
    return NuAddAnalyserToolbarButton(viewer, NuString(identifier), NuEditorText(NuEditorTranslated(caption)),
                                      NuEditorTranslated(help));
}

void CreateContents(TonalignAudioEffectPlugin& product, NuControl& container) {
    NuCreateProductEditorContents(product, container);
}

void ReleaseContents(TonalignAudioEffectPlugin& product) { NuReleaseProductEditorContents(product); }

// Static because its address is given to the factory registration, which may be read long after
// NuInstallProductEditor returns.
const NuProductEditorFactory kFactory{&CreateContents, &ReleaseContents, &NuShowEqSettingsOverEditor};

}  // namespace

// The band table receives this viewer before the constructor body has bound a single curve.
NuProductViewer::NuProductViewer(TonalignAudioEffectPlugin& product, NuControl* parent)
    : CustomGraphEditor(product.analyser, parent), product_(product),
      bandTable_(std::make_unique<NuBandTable>(product, this)),
      areasEditing_(product) {
    // The analyser's further graphs: the live ones read the product's two
    // graph states (moving average, average since reset), the others its
    // stored analyses.
    NuProductGraphState* states[2] = {&product.realTimeCurve, &product.accumulator};
    // Index 0 is the real-time curve and index 1 the accumulator, the same pairing that
    // GetAnalysisCurve uses. Channel and display record are pointers into the product's state, so
    // later changes there need no new binding.
    for (int32_t i = 0; i < 2; ++i) {
        NuAnalyzerSpectrumGraphs::Bind(liveCurves_[i], product.analyser);
        liveCurves_[i].channel = &states[i]->channel;
        liveCurves_[i].processor = static_cast<uint32_t>(i);
        liveCurves_[i].record = &states[i]->display;
    }
    float* spectra[2] = {product.targetSpectrum, product.sourceSpectrum};
    NuAnalyzerGraphDisplay* records[2] = {&product.targetGraph, &product.sourceGraph};
    // Index 0 is the target and index 1 the source. Both arrays above and GetAnalysisCurve must
    // keep that order, or a curve would be drawn with the other one's record.
    for (int32_t i = 0; i < 2; ++i) {
        NuAnalyzerSpectrumGraphs::Bind(analyses_[i], product.analyser);
        analyses_[i].spectrum = spectra[i];
        analyses_[i].record = records[i];
    }
    // Steps through the enumerators by number, so each value between the first and the last needs
    // a case in GetAnalysisCurve; without one a null pointer would enter both lists.
    for (int32_t curve = kRealTimeCurve; curve <= kSourceCurve; ++curve) {
        GetSpectrumGraphs().further.push_back(GetAnalysisCurve(curve));
        AddGraph(GetAnalysisCurve(curve), false);
    }
}

// The returned graphs are members of the viewer: the caller must not delete them or keep them
// beyond its life. An unknown curve gives null.
NuSpectralAnalyzer::GraphBaseWithRelease* NuProductViewer::GetAnalysisCurve(int32_t curve) noexcept {
    switch (curve) {
        case kRealTimeCurve: return &liveCurves_[0];
        case kAccumulatorCurve: return &liveCurves_[1];
        case kTargetCurve: return &analyses_[0];
        case kSourceCurve: return &analyses_[1];
        default: return nullptr;
    }
}

NuProductViewer::~NuProductViewer() {
    // Before anything it reads is gone.
    bandWindow_.Delete();
    // Taking the lock may throw, and an exception must not leave a destructor. The handler
    // therefore clears the pointer as well, so that the product is not left pointing at a
    // destroyed viewer.
    try {
        NuScopedLock lock(product_.GetProductMutex(), kNuWaitForever);
        // The pointer is cleared only if it still names this viewer. After
        // NuReleaseProductEditorContents it is already null, and an editor attached since then
        // must stay attached.
        if (product_.editor == this)
            product_.editor = nullptr;
    } catch (...) {
        if (product_.editor == this)
            product_.editor = nullptr;
    }
}

// Hands out the product's own model, not a copy owned by the viewer.
NuAreasGraphT<NuValueFrequencyLog>* NuProductViewer::GetAreasGraph() const noexcept {
    return &product_.GetEqualizer().areas;
}

// Adds the equalizer's graphs and sets up the axes. It runs once the viewer is constructed; until
// then bandGraph_ and shapes_ are empty, which is why FlushElementStates tests them.
void NuProductViewer::AttachEqualizer() {
    // Graph flag 8 marks the equalizer's own graphs.
    constexpr uint32_t kEqualizerGraph = 8;
    constexpr int32_t kCurveColor = 1;
    constexpr int32_t kGainStep = 6;
    NuProductEqualizer& equalizer = product_.GetEqualizer();
    // The band points' images, loaded once for every editor of the process.
    NuBandPointImage(0);
    bandGraph_ = NuAddBandGraph(*this, equalizer);
    autoListenGraph_ = std::make_unique<NuAutoListenGraph>(equalizer);
    AddGraph(autoListenGraph_.get(), true);
    for (int32_t i = 0; i < 2; ++i) {
        shapes_[i] = std::make_unique<NuEqualizerShapeGraph>(equalizer);
        AddGraph(shapes_[i].get(), true);
        shapes_[i]->SetGraphFlag(kEqualizerGraph, true);
        shapes_[i]->SetColorIndex(kCurveColor);
        shapes_[i]->SetOwnColor(NuColor{0, 0, 0, 0});
    }
    // The second curve starts hidden, and FlushElementStates leaves it so, as it switches
    // shapes_[0] alone.
    shapes_[1]->SetGraphFlag(NuGraph::kVisible, false);
    // The product's own model: the state loads and the areas editor change
    // it under its mutex, which its drawing takes too.
    AddGraph(&equalizer.areas, true);
    equalizer.areas.SetGraphFlag(kEqualizerGraph, true);

    const double range = equalizer.GetDisplayRange();
    // The x axis counts in log10 Hz, from about 1.301 to 4.301. This is the unit
    // NuEqualizerShapeGraph::Evaluate takes, so frequencies in Hz must be converted before they
    // are used as positions.
    SetRangeX(std::log10(20.0), std::log10(20000.0));
    SetRangeY(-range, range);
    SetXValueToText(&NuFormatLogFrequency);
    SetYValueToText(&NuFormatSignedDecibels);
    gainAxis_.BuildLabels(-24.0, 24.0, kGainStep, false);
    xRenderer = &product_.analyser.frequencyAxis;
    yRenderer = &gainAxis_;
}

// Index 0 puts this graph in front of those already added. The call comes after AttachEqualizer,
// so the axis ranges are set by the time the graph reads them from the editor.
void NuProductViewer::InsertDrawModeGraph() {
    drawModeGraph_ = std::make_unique<NuSourceEnvelopeGraph>(product_);
    InsertGraph(0, drawModeGraph_.get(), false);
    drawModeGraph_->UpdateFromEditor(*this);
}

// Called under the product mutex, possibly on a thread that loads a host
// state: the states are only kept here, and the user-interface thread shows
// them without the mutex, since the window's GUI lock comes first.
void NuProductViewer::ApplyElementStates(const NuProductElementStates& states) {
    // The newest states replace any that are still waiting: after two loads between flushes, just
    // the second is shown.
    pending_ = states;
    statesPending_ = true;
}

// Copies the waiting states under the mutex, then releases it before touching any graph or
// control. With nothing waiting it costs one lock and one test, so it can run on each
// InvalidateAnalyzerGraph.
void NuProductViewer::FlushElementStates() {
    NuProductElementStates states;
    {
        NuScopedLock lock(product_.GetProductMutex(), kNuWaitForever);
        if (!statesPending_)
            return;
        states = pending_;
        // Cleared in the same locked block as the copy. States that arrive after the block set the
        // flag again and are picked up by the next flush instead of being lost.
        statesPending_ = false;
    }
    applied_ = states;
    if (shapes_[0])
        shapes_[0]->SetGraphFlag(NuGraph::kVisible, states.on[kProductBandGraph]);
    if (drawModeGraph_)
        drawModeGraph_->SetGraphFlag(NuGraph::kVisible, states.on[kProductSourceEnvelopeGraph]);
    // The band points follow the same switch as the response curve, so both appear and vanish
    // together.
    if (bandGraph_)
        bandGraph_->SetGraphFlag(NuGraph::kVisible, states.on[kProductBandGraph]);
    NuApplyAutoEqualizerStates(panel_, states);
    // The states come after every state load, which writes the bands
    // without a band refresh of its own; the rows re-read their records.
    for (int32_t band = 0; band < product_.GetEqualizer().GetBandCount(); ++band)
        bandTable_->RefreshBand(band);
    // A state load replaced the areas an open "Area settings" shows.
    areasEditing_.RefreshOpenEditor();
}

void NuProductViewer::InvalidateAnalyzerGraph() {
    // Waiting states go first, so the repaint requested next already shows them.
    FlushElementStates();
    Invalidate();
}

void NuProductViewer::InvalidateEditor() { GetRoot().Invalidate(); }

void NuProductViewer::RelayoutEditor() { GetRoot().Layout(); }

// Brings the three views of a band up to date: its table row, the graph and the separate band
// window.
void NuProductViewer::RefreshBandControls(int32_t band) {
    bandTable_->RefreshBand(band);
    Invalidate();
    bandWindow_.RefreshBand(band);
}

// Builds the page in dependency order: the viewer with its graphs, the layout, the toolbar and the
// panels, and finally the link to the product.
void NuCreateProductEditorContents(TonalignAudioEffectPlugin& product, NuControl& container) {
    NuProductSquares& squares = NuProductColorSquares(container);

    // The page's shared content: the text and the analyser square. It goes
    // to the product's container, not to the window, whose caption keeps
    // the product title.
    NuContentDataRef content = NuContentData::CreateFromString(NuEditorTranslated("Analyser"), kNuEditorTextFlags);
    // The image and its placement are set on an unshared copy, and before the container receives
    // the content.
    NuContentData& own = content.MakeUnique();
    own.SetImage(&squares.analyser);
    own.SetImagePlacement(kImageBeforeText);
    container.SetSharedContent(content);

    auto* viewer = new NuProductViewer(product, &container);
    viewer->pageContent_ = content;
    viewer->AttachEqualizer();
    viewer->InsertDrawModeGraph();
    auto* column = new NuProductPageLayout(&container);
    column->AddControl(viewer);
    // Raises the minimal width and passes the current minimal height back unchanged.
    viewer->SetMinClientSize(kViewerMinimumWidth, viewer->GetMinClientHeight());
    viewer->SetHelp(NuEditorTranslated(kViewerHelp));
    viewer->SetCaptionType(kNoCaption);

    viewer->topRow_ = new NuLayoutTop(viewer);
    viewer->areas_ = TopRowButton(*viewer, "Areas", "Areas", kAreasHelp);
    // The handler's target is a member of the viewer, so it must not be called once the viewer is
    // gone.
    viewer->areas_->click.AddMethodHandler(&viewer->areasEditing_, &NuAreasEditing::EditAreas);
    NuButton* autoListen = TopRowButton(*viewer, "AutoListen", "Auto-listen", kAutoListenHelp);
    autoListen->SetSwitchable(true);
    // The flag is all the button changes; it has no click handler.
    static_assert(sizeof(bool) == sizeof(uint8_t), "the auto-listen flag is bound as a byte");
    // The button works directly on the equalizer's byte, seen as a bool. That byte may hold
    // nothing but 0 or 1, since reading another value through a bool pointer is undefined.
    autoListen->BindSwitched(
        NuBindable<bool>::Bind(reinterpret_cast<bool*>(product.GetEqualizer().GetAutoListenFlag())));
    viewer->toolbar_ = NuBuildAnalyserToolbar(*viewer, product.analyser);
    viewer->panel_ = NuBuildAutoEqualizerPanel(container, column, product);
    viewer->bandsPanel_ = NuBuildBandsPanel(container, column, product, viewer, *viewer->bandTable_);
    viewer->bandsPanel_->SetPageLayout(column);
    // Needs both the viewer and the bands panel, so it can't move up to where the layout is
    // created.
    column->SetParts(viewer, viewer->bandsPanel_);
    viewer->autoListen_ = autoListen;

    // Attached after the toolbar and panels are stored, so calls that reach the viewer through the
    // product find these members set.
    product.AttachEditor(viewer);
    // No band has been announced to the new editor yet, so each one is reported once as if it had
    // changed.
    for (int32_t band = 0; band < product.GetEqualizer().GetBandCount(); ++band)
        product.GetEqualizer().OnBandChanged(band);
    // Comes before the closing flush, so states already waiting by then are shown before this
    // function returns.
    product.UpdateAnalysisState(true);
    viewer->FlushElementStates();
}

// Detaches the editor without deleting the viewer, which is a child of the container. Its
// destructor later finds a different value in product.editor and leaves it alone.
void NuReleaseProductEditorContents(TonalignAudioEffectPlugin& product) {
    // The band window goes first, outside the product mutex (its GUI lock
    // comes before the mutex), so no band refresh can reach it.
    NuProductViewer* viewer = nullptr;
    {
        NuScopedLock lock(product.GetProductMutex(), kNuWaitForever);
        // Null when no editor is attached or when it is of another type; the band window step is
        // then skipped, but the pointers are still cleared.
        viewer = dynamic_cast<NuProductViewer*>(product.editor);
    }
    if (viewer != nullptr)
        viewer->GetBandWindowSlot().Delete();
    {
        // A second, separate lock: the mutex had to be free while the band window was being
        // deleted. Both pointers are cleared under it together, so no holder of the mutex sees one
        // without the other.
        NuScopedLock lock(product.GetProductMutex(), kNuWaitForever);
        product.editor = nullptr;
        product.analyser.graphEditor = nullptr;
    }
    NuReleaseBandTable(product);
}

// Passing false registers null, which takes the factory away again.
void NuInstallProductEditor(bool install) { NuSetProductEditorFactory(install ? &kFactory : nullptr); }

// Searches the direct children alone, which is enough because the viewer is created with the
// container as its parent. The first match wins, and null means the page has no viewer.
NuProductViewer* NuFindProductViewer(NuControl& container) {
    for (int32_t i = 0; i < container.GetChildCount(); ++i)
        if (auto* viewer = dynamic_cast<NuProductViewer*>(container.GetChild(i)))
            return viewer;
    return nullptr;
}
