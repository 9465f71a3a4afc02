/*
 * Paints an array of values as vertical bars and lets the mouse change them. Painting and input
 * both start from GetGeometry, so they agree on the bar width and refuse the same cases. A mouse
 * event is turned into a bar index and a value, stored through the base's SetStep, announced by a
 * queued event and followed by a repaint request. The values and their count belong to someone
 * else and are read afresh on each call.
 */
#include "ui/graphs/bar_graph.h"

#include <algorithm>
#include <cmath>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/input/system_event.h"

namespace {

// Truncation toward zero, clamped so that a huge or non-finite pixel is no
// out-of-range conversion.
int32_t Truncate(double value) {
    // Written as a negated comparison so that NaN, which fails every comparison, also enters this
    // branch and becomes 0.
    if (!(value > -1e9))
        return value != value ? 0 : -1000000000;
    if (value > 1e9)
        return 1000000000;
    return static_cast<int32_t>(value);
}

}  // namespace

// The index must already lie within the values, as ProcessEvent ensures; only the step type has
// its own range test. The type is written before the event is queued, and the value last.
void NuStepSequencerGraphBase::SetStep(int32_t index, double value) {
    if (stepTypeOwner != nullptr && currentStepType >= 0) {
        if (index >= 0 && index < NuSignalGenerator::kStepCount)
            stepTypeOwner->StepTypes[index] = static_cast<uint8_t>(currentStepType & 0xFF);
        if (stepEventOwner != nullptr) {
            NuOnItemParams<int> params;
            params.sender = stepEventSender;
            params.item = index;
            stepEventOwner->Queue(NuGetEventProcessor(), params);
        }
    }
    values[index] = static_cast<float>(value);
}

template <class Base>
NuBarGraph<Base>::~NuBarGraph() = default;

template <class Base>
bool NuBarGraph<Base>::GetGeometry(NuGraphEditor& editor, Geometry& g) const {
    if (this->count == nullptr || this->values == nullptr || !editor.HasPlottingArea())
        return false;
    g.count = *this->count;
    if (g.count < 1)
        return false;
    const NuRect& rect = editor.GetGraphRect();
    // The view fractions enlarge the full range: 512 pixels showing half of it give pixelsX 1024,
    // and 16 bars are then 64 pixels wide each. scaleY is pixels per unit of value, negative when
    // Max is below Min.
    g.pixelsX = (rect.right - rect.left + 1) / (editor.GetViewEndX() - editor.GetViewStartX());
    g.barWidth = g.pixelsX / g.count;
    g.pixelsY = (rect.bottom - rect.top + 1) / (editor.GetViewEndY() - editor.GetViewStartY());
    g.scaleY = g.pixelsY / (this->Max - this->Min);
    // An empty value range has no pixels to map to.
    return g.barWidth >= 2.0 && std::isfinite(g.scaleY) && g.scaleY != 0.0;
}

template <class Base>
int32_t NuBarGraph<Base>::ValuePixel(NuGraphEditor& editor, const Geometry& g, double value) const {
    // Min sits on the bottom edge when the view starts at 0: with bottom 199, 200 pixels and a
    // range of 0 to 1, 0.25 gives 199 - 50 = 149.
    return editor.GetGraphRect().bottom -
           Truncate((value - this->Min) * g.scaleY - g.pixelsY * editor.GetViewStartY());
}

template <class Base>
void NuBarGraph<Base>::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    PaintBars(editor, drawer);
}

template <class Base>
void NuBarGraph<Base>::PaintBars(NuGraphEditor& editor, NuDrawer& drawer) {
    Geometry g;
    if (!GetGeometry(editor, g))
        return;
    const NuRect& rect = editor.GetGraphRect();
    NuDrawerClipGuard clip(drawer);
    const NuRect old = drawer.GetClipRect();
    // Intersecting with the clip already set keeps the bars from painting outside what the caller
    // allowed.
    const NuRect area{std::max(rect.left, old.left), std::max(rect.top, old.top), std::min(rect.right, old.right),
                      std::min(rect.bottom, old.bottom)};
    if (area.right < area.left || area.bottom < area.top)
        return;
    drawer.SetClipRect(area);
    NuColor color;
    GetColor(color, &editor, drawer);
    NuColor even = color, odd = color;
    // Alternating opacity sets neighbouring bars apart: an alpha of 255 becomes 100 for even bars
    // and 80 for odd ones.
    even.alpha = static_cast<uint8_t>(((color.alpha + 1) * 100) >> 8);
    odd.alpha = static_cast<uint8_t>(((color.alpha + 1) * 80) >> 8);
    // Bars grow from the pixel of Default, upwards or downwards, so a value equal to Default still
    // leaves a bar one pixel high.
    const int32_t base = ValuePixel(editor, g, this->Default);
    const double shift = g.pixelsX * editor.GetViewStartX();
    const bool outlined = HasGraphFlag(kTakesInput);
    for (int32_t i = 0; i < g.count; ++i) {
        const int32_t x1 = rect.left + Truncate(i * g.barWidth - shift);
        // The right edge is the next bar's left edge minus 1, from the same truncated expression,
        // so bars neither overlap nor leave gaps. A width of 10.5 gives 0 to 9 and then 10 to 20.
        const int32_t x2 = rect.left + Truncate((i + 1) * g.barWidth - shift) - 1;
        if (x2 < area.left)
            continue;
        // Bars run from left to right, so nothing after this one can be visible.
        if (x1 > area.right)
            break;
        const int32_t y = ValuePixel(editor, g, this->values[i]);
        NuRect bar{x1, std::min(y, base), x2, std::max(y, base)};
        bar.top = std::max(bar.top, rect.top);
        bar.bottom = std::min(bar.bottom, rect.bottom);
        if (bar.bottom < bar.top)
            continue;
        drawer.FillRectangle(bar, i % 2 == 0 ? even : odd, kNuColorOpAlphablend);
        if (outlined)
            drawer.Rectangle(bar, color, kNuColorOpAlphablend);
    }
}

template <class Base>
void NuBarGraph<Base>::SetBar(NuGraphEditor& editor, int32_t index, double value) {
    this->SetStep(index, value);
    NuOnItemParams<int> params;
    // The sender is an untyped pointer and NuGraph is the second base, whose address differs from
    // that of the whole object. Without the cast, a handler reading it as a NuGraph would get the
    // wrong address.
    params.sender = static_cast<NuGraph*>(this);
    params.item = index;
    OnItemChange.Queue(NuGetEventProcessor(), params);
    editor.Invalidate();
}

template <class Base>
bool NuBarGraph<Base>::ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) {
    // With both buttons held during a move, the left one wins.
    const bool left = event.kind == NuSystemEvent::LeftDown ||
                      (event.kind == NuSystemEvent::MouseMove && editor.IsLeftHeld());
    const bool right = event.kind == NuSystemEvent::RightDown ||
                       (event.kind == NuSystemEvent::MouseMove && !editor.IsLeftHeld() && editor.IsRightHeld());
    if (!left && !right)
        return false;
    Geometry g;
    if (!GetGeometry(editor, g))
        return false;
    const NuRect& rect = editor.GetGraphRect();
    const int32_t index = Truncate((event.x + g.pixelsX * editor.GetViewStartX() - rect.left) / g.barWidth);
    // A position beside the bars changes nothing but still returns true.
    if (index < 0 || index >= g.count)
        return true;
    double value = this->Default;
    if (left) {
        value = this->Max - ((event.y - rect.top) + g.pixelsY * editor.GetViewStartY()) / g.scaleY;
        // std::clamp needs ordered limits, and Min may be above Max. Dragging past the top or
        // bottom edge thus stops at the end of the range.
        value = std::clamp(value, std::min(this->Min, this->Max), std::max(this->Min, this->Max));
    }
    SetBar(editor, index, value);
    return true;
}

// The member definitions live here and the header declares these two instantiations extern, so a
// further Base needs a line in both places to link.
template class NuBarGraph<NuBarGraphArrayWithCountBase<float, 256>>;
template class NuBarGraph<NuStepSequencerGraphBase>;
