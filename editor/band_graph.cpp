/*
 * Ties the points dragged on the spectrum viewer to the equalizer. The base graph works on the
 * equalizer's band list and raises events; the handlers here send a changed point to the host and
 * open the band window on a menu request. The pressed point is not private to the graph: its
 * selection is the equalizer's own auto-listen index, so destroying the graph has to reset that
 * index.
 */
#include "editor/band_graph.h"

#include <memory>

#include "core/exception.h"
#include "editor/band_point_images.h"
#include "editor/band_window.h"
#include "editor/equalizer_graphs.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/product_equalizer.h"
#include "io/xml_item.h"

NuBandGraph::NuBandGraph(NuProductEqualizer& equalizer, NuProductViewer* viewer)
    : NuPullPointGraph<BandPoint>(equalizer.GetBands(), equalizer.GetQMax()), equalizer_(equalizer), viewer_(viewer) {
    SetSelectedIndex(equalizer.GetAutoListenBand());
    OnPointChanged.AddMethodHandler(this, &NuBandGraph::OnPointChangedHandler);
    OnPointMenu.AddMethodHandler(this, &NuBandGraph::OnPointMenuHandler);
}

NuBandGraph::~NuBandGraph() {
    NuGuardBoundary("BandGraphType::~BandGraphType", [&]() {
        // With no point pressed there is nothing to give back, so the equalizer is left untouched.
        if (GetSelectedIndex() < 0)
            return;
        {
            NuLocker hold(GetPointLock(), kNuWaitForever);
            *equalizer_.GetAutoListenBand() = -1;
        }
        // Runs after the index is back at -1 and after the point lock is released, so the update
        // already finds no pressed band.
        equalizer_.OnBandsChanged();
    });
}

NuSynchronizer* NuBandGraph::GetPointLock() { return equalizer_.GetBandLock(); }

NuBitmap* NuBandGraph::GetPointImage(int32_t index, NuControl& shownIn) { return NuBandPointImage(index, shownIn); }

NuColor NuBandGraph::GetPointColor(int32_t index) {
    return index >= 0 && index < kNuBandPointImages ? NuBandColor(index) : NuColor{0, 0, 0, 0};
}

void NuBandGraph::GetHelpText(NuXMLItem& item) {
    NuPullPointGraph<BandPoint>::GetHelpText(item);
    item.AddSubItem(NuString("controlitem"))
        ->SetText(NuTranslate(NuString(
            "<control>Right mouse button</control> can be used to change filter type of a band.")));
}

void NuBandGraph::OnPointChangedHandler(NuOnItemParams<int32_t>* params) {
    NuGuardBoundary("BandGraphType::OnPointChanged", [&]() {
        equalizer_.GetAutomationAdapter().SendBandAutomation(params->item);
    });
}

void NuBandGraph::OnPointMenuHandler(NuOnItemParams<int32_t>* params) {
    NuGuardBoundary("BandGraphType::OnPointMenu", [&]() {
        // The index is checked against the bands in use, and without a viewer there is no page to
        // open the window on.
        if (viewer_ == nullptr || params->item < 0 || params->item >= equalizer_.GetBandCount())
            return;
        NuOpenBandWindow(*viewer_, params->item, true);
    });
}

std::unique_ptr<NuBandGraph> NuAddBandGraph(NuProductViewer& viewer, NuProductEqualizer& equalizer) {
    // Graph flag 8 marks the equalizer's own graphs.
    constexpr uint32_t kEqualizerGraph = 8;
    auto graph = std::make_unique<NuBandGraph>(equalizer, &viewer);
    // The viewer receives a bare pointer while ownership goes to the caller; dropping the returned
    // pointer destroys the graph at once.
    viewer.AddGraph(graph.get(), true);
    graph->SetGraphFlag(kEqualizerGraph, true);
    return graph;
}
