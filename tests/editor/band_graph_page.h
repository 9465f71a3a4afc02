#pragma once
// The product page in a headless editor window with a recording host, for
// the band graph's tests: events at editor pixels through the viewer, the
// parameters the host received and the graph's announcements.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/event_processor.h"
#include "editor/band_graph.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/plugin/parameters/parameter_fixture.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "tests/ui/layouts/test_style.h"
#include "ui/controls/container.h"
#include "ui/input/system_event.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace nu_band_graph_test {

inline const NuEdition kFullLinear{10, true, true, true};
inline const NuEdition kFullMinimum{10, false, true, true};

inline constexpr uint8_t kCtrl = NuSystemEvent::kControl;
inline constexpr uint8_t kShift = NuSystemEvent::kShift;
inline constexpr uint8_t kAlt = NuSystemEvent::kAlt;

// Records the graph's queued announcements as they are delivered.
class Announcements : public NuEventTarget {
public:
    void OnChanged(NuOnItemParams<int32_t>* p) { changed.push_back(p->item); }
    void OnMenu(NuOnItemParams<int32_t>* p) { menus.push_back(p->item); }
    std::vector<int32_t> changed;
    std::vector<int32_t> menus;
};

// Remembers the alpha of every point image and circle, and the circles.
class PointDrawer : public nu_graphs_test::RecordingDrawer {
public:
    NuColor GetStateColor() override { return NuColor{0, 0, 0, 200}; }
    void BitBlt(const NuRect& destination, NuBitmap*, NuPoint, uint8_t alpha, int32_t) override {
        blits.push_back(destination);
        blitAlphas.push_back(alpha);
    }
    void FillCircle(NuPoint centre, int32_t radius, const NuColor& color, int32_t) override {
        circles.push_back({centre.x, centre.y, radius});
        circleColors.push_back(color);
    }
    struct Circle {
        int32_t x, y, r;
    };
    std::vector<NuRect> blits;
    std::vector<uint8_t> blitAlphas;
    std::vector<Circle> circles;
    std::vector<NuColor> circleColors;
    void ClearPoints() {
        Clear();
        blits.clear();
        blitAlphas.clear();
        circles.clear();
        circleColors.clear();
    }
};

// The product page in a headless editor window of the host, with a
// recording host behind the product.
class BandGraphPage {
public:
    explicit BandGraphPage(const NuEdition& edition)
        : frame(NuNativeWindow::CreateFrame(NuString("host"), 900, 700, false)), product(edition) {
        NuSetWindows(&windows);
        product.InitProcessing(2, 48000.0);
        product.Reset();
        // The plug-in layer's part: the adapter's owner passes the band
        // parameters to the host.
        wrapper.SetHostAdapter(&host);
        product.GetEqualizer().GetAutomationAdapter().owner = &wrapper;
        NuWindow::Create(root, nullptr, NuString("editor"), 0, 0, 0, 860, 600);
        root.SetWindowFlag(NuControl::kAutoSaveState, false);
        auto* client = new NuLayoutVertical(&root);
        container = new NuContainer(&root, NuString("UserControls"));
        client->AddControl(container);
        NuCreateProductEditorContents(product, *container);
        viewer = NuFindProductViewer(*container);
        graph = viewer->GetBandGraph();
        root.SetMinClientSize(860, 600);
        root.SetParentHandle(frame, 0);
        root.Open();
        graph->OnPointChanged.AddMethodHandler(&seen, &Announcements::OnChanged);
        graph->OnPointMenu.AddMethodHandler(&seen, &Announcements::OnMenu);
        Repaint();
        NuGetEventProcessor().ExecuteEvents();
        Forget();
    }
    ~BandGraphPage() {
        NuGetEventProcessor().ExecuteEvents();
        product.GetEqualizer().GetAutomationAdapter().owner = nullptr;
        NuReleaseProductEditorContents(product);
        root.Hide();
        root.DestroyChildren(0);
        NuNativeWindow::DestroyFrame(frame);
        system->Drain();
        NuSetWindows(nullptr);
        NuTakeEventsPending();
        NuGetEventProcessor().ExecuteEvents();
    }

    BandPoint& Band(int32_t b) { return product.GetEqualizer().GetBands()[b]; }
    // Only band b on, at a frequency and gain, with a type.
    void Only(int32_t b, double frequency, double gain, int32_t type = 0) {
        for (int32_t i = 0; i < product.GetEqualizer().GetBandCount(); ++i)
            Band(i).enabled = 0;
        Band(b).enabled = 1;
        Band(b).frequency = frequency;
        Band(b).gain = gain;
        Band(b).type = type;
        product.GetEqualizer().GetAutomationAdapter().ResetLastSent();
        Repaint();
    }
    void Repaint() {
        drawer.Clear();
        viewer->PaintContent(drawer);
    }
    // A band's point in editor pixels, as the hit tests place it.
    NuPoint At(int32_t b) {
        return NuPoint{static_cast<int32_t>(graph->ValueToPixelX(Band(b).frequency)),
                       static_cast<int32_t>(graph->ValueToPixelY(Band(b).gain))};
    }
    // One event at editor pixels through the viewer, then the queued
    // handlers; whether the viewer used it.
    bool Send(int32_t kind, NuPoint p, uint8_t modifiers = 0, int32_t value = 0) {
        const NuPoint o = viewer->GetWindowOffset();
        NuSystemEvent event;
        event.kind = kind;
        event.x = p.x + o.x;
        event.y = p.y + o.y;
        event.modifiers = modifiers;
        event.value = value;
        const bool used = viewer->ProcessEvent(event);
        NuGetEventProcessor().ExecuteEvents();
        return used;
    }
    // The same straight to the graph: whether the graph took it.
    bool SendToGraph(int32_t kind, NuPoint p, uint8_t modifiers = 0, int32_t value = 0) {
        NuSystemEvent event;
        event.kind = kind;
        event.x = p.x;
        event.y = p.y;
        event.modifiers = modifiers;
        event.value = value;
        const bool used = graph->ProcessEvent(*viewer, event);
        NuGetEventProcessor().ExecuteEvents();
        return used;
    }
    void Drag(NuPoint from, NuPoint to, uint8_t modifiers = 0) {
        Send(NuSystemEvent::LeftDown, from, modifiers);
        Send(NuSystemEvent::MouseMove, to, modifiers);
        Send(NuSystemEvent::LeftUp, to, modifiers);
    }
    void Forget() {
        host.sent.clear();
        seen.changed.clear();
        seen.menus.clear();
    }
    // The band parameters sent since the last Forget, as 7 b + p.
    std::vector<int32_t> Sent() const {
        std::vector<int32_t> indices;
        const int32_t first = static_cast<int32_t>(
            const_cast<TonalignAudioEffectPlugin&>(product).GetEqualizer().GetAutomationAdapter().firstIndex);
        for (const auto& s : host.sent)
            indices.push_back(s.first - first);
        return indices;
    }
    double XAt(int32_t x) const { return graph->PixelToValueX(x); }
    double YAt(int32_t y) const { return graph->PixelToValueY(y); }

    void* frame;
    NuWindowSystemHeadless* system = new NuWindowSystemHeadless();
    NuTestStyle* style = new NuTestStyle();
    NuWindows windows{nullptr, style, system};
    NuWindow root;
    TonalignAudioEffectPlugin product;
    NuAudioPlugin wrapper;
    RecordingHostAdapter host;
    NuContainer* container = nullptr;
    NuProductViewer* viewer = nullptr;
    NuBandGraph* graph = nullptr;
    Announcements seen;
    PointDrawer drawer;
};

}  // namespace nu_band_graph_test
