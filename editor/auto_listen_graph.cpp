/*
 * Lets the user sweep a listening filter by dragging in the plot: x gives the frequency and y the
 * raw Q. A press starts the mode, moves update it and the release ends it, each step going to the
 * equalizer, which holds the state that Paint and the destructor read back.
 */
#include "editor/auto_listen_graph.h"

#include <algorithm>
#include <cmath>

#include "core/exception.h"
#include "core/relaxed_access.h"
#include "equalizer/product/product_equalizer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/input/system_event.h"
#include "ui/values/value_formats.h"

namespace {

// log10 of 20. With three decades above it the plot spans 20 Hz to 20 kHz, and its middle is about
// 632 Hz.
constexpr double kLog20 = 1.3010299956639813;
constexpr double kDecades = 3.0;

}  // namespace

NuAutoListenGraph::NuAutoListenGraph(NuProductEqualizer& equalizer) : equalizer_(equalizer) {}

NuAutoListenGraph::~NuAutoListenGraph() {
    if (!equalizer_.IsFreeAutoListen())
        return;
    // If the graph goes away during a drag, no release will arrive to end the listening. The guard
    // matters because an exception leaving a destructor ends the program.
    NuGuardBoundary("NuAutoListenGraph::~NuAutoListenGraph", [this]() {
        equalizer_.SetFreeAutoListen(false, equalizer_.GetFreeAutoListenFrequency(), equalizer_.GetFreeAutoListenQ());
        equalizer_.OnBandsChanged();
    });
}

double NuAutoListenGraph::FrequencyAt(const NuGraphEditor& editor, int32_t x) noexcept {
    const NuRect& plot = editor.GetGraphRect();
    // An empty plot gives 20 Hz without asking for a fraction. The clamp holds a drag beyond the
    // edges at the end frequencies.
    const double u = plot.right > plot.left ? std::clamp(editor.PixelToFractionX(x), 0.0, 1.0) : 0.0;
    return std::pow(10.0, kDecades * u + kLog20);
}

double NuAutoListenGraph::RawQAt(const NuGraphEditor& editor, int32_t y) noexcept {
    const NuRect& plot = editor.GetGraphRect();
    if (plot.bottom <= plot.top)
        return 0.0;
    // Pixel y grows downwards, so the bottom gives 0 and the top 1: with top 0 and bottom 200, y
    // 50 gives 0.75.
    return std::clamp(double(plot.bottom - y) / double(plot.bottom - plot.top), 0.0, 1.0);
}

void NuAutoListenGraph::ListenAt(NuGraphEditor& editor, int32_t x, int32_t y) {
    equalizer_.SetFreeAutoListen(true, FrequencyAt(editor, x), RawQAt(editor, y));
    equalizer_.OnBandsChanged();
    editor.Invalidate();
}

bool NuAutoListenGraph::ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) {
    switch (event.kind) {
        case NuSystemEvent::LeftDown: {
            const NuRect& plot = editor.GetGraphRect();
            const bool inside = event.x >= plot.left && event.x <= plot.right && event.y >= plot.top &&
                                event.y <= plot.bottom;
            const bool shift = (event.modifiers & NuSystemEvent::kShift) != 0;
            // The mode's switch is the button's bound byte.
            if (!inside || !(shift || NuLoadRelaxed(*equalizer_.GetAutoListenFlag()) != 0))
                return false;
            ListenAt(editor, event.x, event.y);
            return true;
        }
        // Moves are not tested against the plot, so a drag that started inside continues outside
        // it.
        case NuSystemEvent::MouseMove:
            if (!equalizer_.IsFreeAutoListen())
                return false;
            ListenAt(editor, event.x, event.y);
            return true;
        case NuSystemEvent::LeftUp:
            if (!equalizer_.IsFreeAutoListen())
                return false;
            equalizer_.SetFreeAutoListen(false, equalizer_.GetFreeAutoListenFrequency(),
                                         equalizer_.GetFreeAutoListenQ());
            equalizer_.OnBandsChanged();
            editor.Invalidate();
            return true;
        default:
            return false;
    }
}

void NuAutoListenGraph::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    if (!equalizer_.IsFreeAutoListen())
        return;
    const double frequency = equalizer_.GetFreeAutoListenFrequency();
    // The text is rebuilt only for a new frequency, so a purely vertical drag reuses it.
    if (frequency != hintFrequency_) {
        hint_ = NuFormatFrequency(frequency);
        hint_ += NuString("\n");
        hint_ += NuFormatPitch(frequency);
        hintFrequency_ = frequency;
    }
    // Colour 0: the label takes the inverted style colour.
    editor.SetStatusText(drawer, hint_, NuColor{0, 0, 0, 0});
}
