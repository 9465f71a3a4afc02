/*
 * Draws a vertical line at a value the graph only points to and lets the mouse drag it. A press
 * near the line sets the dragging flag, each move then writes the value through the pointer and
 * queues OnChange, and the release clears the flag. Paint reads the same flag to show the value as
 * text. While the pointer is null the graph neither paints nor takes input.
 */
#include "ui/graphs/line_graph.h"

#include <algorithm>
#include <cmath>

#include "core/event_processor.h"
#include "ui/draw/drawer.h"
#include "ui/graphs/graph_editor.h"
#include "ui/input/system_event.h"

namespace {

constexpr int32_t kCursorArrowLeftRight = 12;

// Nearest pixel, halves up; clamped so that no view overflows it.
int32_t NearestPixel(double value) {
    // Written as a negated test so that not a number lands here too; converting it to an integer
    // is undefined.
    if (!(value > -1e9))
        return -1000000000;
    return value > 1e9 ? 1000000000 : static_cast<int32_t>(std::floor(value + 0.5));
}

double Clamp01(double position) {
    // Not a number ends at 0 too: nothing non-finite reaches the value.
    if (!(position > 0.0))
        return 0.0;
    return position < 1.0 ? position : 1.0;
}

}  // namespace

template <class Base>
int32_t NuLineGraphVertical<Base>::LinePixel() {
    return NearestPixel(this->ValueToPixelX(ValueToPosition(*this->value_)));
}

template <class Base>
void NuLineGraphVertical<Base>::Paint(NuGraphEditor& editor, NuDrawer& drawer) {
    if (this->value_ == nullptr)
        return;
    NuColor color;
    this->GetColor(color, &editor, drawer);
    // Alpha 255 becomes 256 * 120 >> 8 = 120; the side lines below halve that again to 121 * 128
    // >> 8 = 60.
    color.alpha = static_cast<uint8_t>(((color.alpha + 1) * 120) >> 8);
    const NuRect& rect = editor.GetGraphRect();
    const int32_t x = LinePixel();
    auto line = [&](int32_t at, const NuColor& c) {
        drawer.MoveToF(NuPointF{float(at), float(rect.top)});
        drawer.LineToF(NuPointF{float(at), float(rect.bottom)}, c, kNuColorOpAlphablend);
    };
    line(x, color);
    if (this->HasGraphFlag(kWideLine)) {
        NuColor side = color;
        side.alpha = static_cast<uint8_t>(((color.alpha + 1) * 128) >> 8);
        line(x - 1, side);
        line(x + 1, side);
    }
    if (this->HasGraphFlag(kDragging))
        editor.SetStatusText(drawer, editor.GetXValueText(*this->value_), NuColor{0, 0, 0, 0});
}

template <class Base>
bool NuLineGraphVertical<Base>::ProcessEvent(NuGraphEditor& editor, const NuSystemEvent& event) {
    if (this->value_ == nullptr)
        return false;
    const bool dragging = this->HasGraphFlag(kDragging);
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
        // A line at pixel 100 is caught from 97 to 103, the same reach GetCursor uses.
        if (std::abs(event.x - LinePixel()) < 4) {
            this->SetGraphFlag(kDragging, true);
            return true;
        }
        return false;
    case NuSystemEvent::LeftUp:
        if (!dragging)
            return false;
        this->SetGraphFlag(kDragging, false);
        editor.Invalidate();
        return true;
    case NuSystemEvent::MouseMove: {
        if (!dragging)
            return false;
        const double position = Clamp01(this->PixelToValueX(event.x));
        *this->value_ = PositionToValue(position);
        editor.Invalidate();
        NuOnNotifyParams params;
        params.sender = static_cast<NuGraph*>(this);
        // Queued after the value is written, so a handler reads the new position.
        this->OnChange.Queue(NuGetEventProcessor(), params);
        return true;
    }
    default:
        return false;
    }
}

template <class Base>
int32_t NuLineGraphVertical<Base>::GetCursor(NuGraphEditor&, int32_t x, int32_t) {
    if (this->value_ == nullptr)
        return NuGraph::kNoCursor;
    if (this->HasGraphFlag(kDragging) || std::abs(x - LinePixel()) < 4)
        return kCursorArrowLeftRight;
    return NuGraph::kNoCursor;
}

// The member bodies live in this source file, so another Base needs its own instantiation here to
// link.
template class NuLineGraphVertical<NuGraphWithRangesBase<0, 1, 0, 1>>;

double NuLineGraphVerticalLogFrequency::ValueToPosition(double value) { return Clamp01((value - kLogMinimum) / 3.0); }

// Inverse of ValueToPosition inside the range: position 0.5 gives kLogMinimum + 1.5, which maps
// back to 0.5.
double NuLineGraphVerticalLogFrequency::PositionToValue(double position) {
    return std::clamp(3.0 * position + kLogMinimum, kLogMinimum, kLogMaximum);
}
