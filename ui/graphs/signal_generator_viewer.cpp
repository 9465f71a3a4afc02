/*
 * Draws one period of a generator's table as a curve filled towards the zero line, and turns mouse
 * input into changes of the value behind dragTarget. The constructor settles which generator is
 * shown, and painting only reads it. Input handling writes the value and then reports it through
 * NotifyTargetChange; it does not touch the generator, so the curve moves only once the table is
 * recomputed elsewhere. Without a drag target every event goes to the base control.
 */
#include "ui/graphs/signal_generator_viewer.h"

#include <cmath>

#include "core/event_processor.h"
#include "core/lock.h"
#include "ui/controls/control_content.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/input/mouse_params.h"
#include "ui/input/system_event.h"

namespace {

constexpr int32_t kControlTypeNoBackground = 1;
constexpr int32_t kTableSize = NuSignalGenerator::kTableSize;

double Clamp(double value) noexcept { return value < -1.0 ? -1.0 : (value > 1.0 ? 1.0 : value); }

NuColor WithAlpha(NuColor color, int32_t alpha) noexcept {
    color.alpha = static_cast<uint8_t>(alpha);
    return color;
}

}  // namespace

NuSignalGeneratorViewer::NuSignalGeneratorViewer(NuControl* parent, const NuString& id,
                                                 const NuSignalGeneratorReference& reference)
    : NuControl(parent, id) {
    // A record that points at itself makes shown_ point at own_; any other leaves a pointer that
    // is not owned here and may be null, which painting checks.
    shown_ = reference.Resolve(own_);
    SetControlType(kControlTypeNoBackground);
    SetTabStop(false);
}

NuSignalGeneratorViewer::~NuSignalGeneratorViewer() = default;

void NuSignalGeneratorViewer::GetMinimalSize(int32_t& width, int32_t& height) {
    width = 1;
    height = ScaleY(kMinimalHeight);
}

int32_t NuSignalGeneratorViewer::GetCursor(int32_t x, int32_t y) {
    // Tested first, because the drag target is still set during a drag and would select the other
    // cursor.
    if (dragging_ != 0)
        return kCursorHollow;
    if (dragTarget != nullptr)
        return kCursorArrowLeftRight;
    return NuControl::GetCursor(x, y);
}

void NuSignalGeneratorViewer::PaintContent(NuDrawer& drawer) {
    const NuRect rect = NuControlContent::ClientRectOf(*this);
    const int32_t l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    if (r < l || b < t)
        return;
    const NuColor c = drawer.GetStyleColor(1);
    const int32_t a = c.alpha;
    // The style's own alpha is scaled: 255 gives 80, 100 and 200, while 127 gives 40, 50 and 100.
    const NuColor zeroColor = WithAlpha(c, (a + 1) * 80 / 256);
    const NuColor fillColor = WithAlpha(c, (a + 1) * 100 / 256);
    const NuColor curveColor = WithAlpha(c, (a + 1) * 200 / 256);
    const int32_t z = (t + 1 + b - 1) / 2;
    drawer.MoveTo(NuPoint{l + 5, z});
    drawer.LineTo(NuPoint{r - 5, z}, zeroColor, kNuColorOpAlphablend);

    // Rectangle ends are inclusive, so an inset of five pixels on either side leaves r - l - 9
    // columns. With t = 0 and b = 91, h is 41 and z is 45; a sample of 1 lands at y = 4, 0 at 45
    // and -1 at 86.
    const int32_t w = r - l - 9;
    const int32_t h = (b - t - 9) / 2;
    if (w < 1 || h < 1 || shown_ == nullptr)
        return;
    // The table is rebuilt under this lock on other threads too.
    NuLocker lock(shown_->GetLock(), kNuWaitForever);
    const float* table = shown_->GetOutputTable();
    for (int32_t i = 0; i < w; ++i) {
        const int32_t x = l + 5 + i;
        const float p = static_cast<float>(i) / static_cast<float>(w) * static_cast<float>(kTableSize);
        // The modulo keeps k below kTableSize even if float rounding lifts p up to it.
        const int32_t k = static_cast<int32_t>(p) % kTableSize;
        const float f = p - std::trunc(p);
        const float v = (1.0f - f) * table[k] + f * table[k + 1];
        const double y = (b - 5) - (static_cast<double>(v) * h + h);
        if (i == 0)
            drawer.MoveToF(NuPointF{static_cast<double>(l + 5), y});
        const double floorY = std::floor(y);
        const int32_t yr = static_cast<int32_t>(y - floorY >= 0.5 ? floorY + 1.0 : floorY);
        drawer.FillRectangle(NuRect{x, yr < z ? yr : z, x, yr < z ? z : yr}, fillColor, kNuColorOpAlphablend);
        drawer.LineToF(NuPointF{static_cast<double>(x), y}, curveColor, kNuColorOpAlphablend);
    }
}

// Call this after writing the target: the event is queued, and its handlers read the value when
// they run.
void NuSignalGeneratorViewer::NotifyTargetChange() {
    NotifyChange();
    NuOnNotifyParams params;
    params.sender = this;
    OnChange.Queue(NuGetEventProcessor(), params);
}

bool NuSignalGeneratorViewer::ProcessEvent(const NuSystemEvent& event) {
    if (dragTarget == nullptr)
        return NuControl::ProcessEvent(event);
    const NuPoint offset = GetWindowOffset();
    const NuPoint at{event.x - offset.x, event.y - offset.y};
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
        dragging_ = 1;
        anchor_ = at;
        return true;
    case NuSystemEvent::LeftUp:
        dragging_ = 0;
        return true;
    case NuSystemEvent::LeftDoubleClick:
        *dragTarget = 0.0;
        NotifyTargetChange();
        return true;
    case NuSystemEvent::MouseMove: {
        if (dragging_ == 0)
            return NuControl::ProcessEvent(event);
        const NuRect rect = NuControlContent::ClientRectOf(*this);
        const int32_t width = rect.right - rect.left + 1;
        // The move counts as a share of the control's width: 30 pixels to the right in a width of
        // 200 add 0.15.
        if (width > 0)
            *dragTarget = Clamp(*dragTarget + static_cast<double>(at.x - anchor_.x) / width);
        NotifyTargetChange();
        // A move event that lands on the anchor does not set the pointer again, so the reset
        // cannot keep feeding itself. If the pointer cannot be set, the anchor follows it, and the
        // next move counts only the new distance.
        if (at.x != anchor_.x || at.y != anchor_.y) {
            // Keeps the pointer where the drag started, so a drag has no end.
            if (!SetMousePosition(anchor_))
                anchor_ = at;
        }
        return true;
    }
    case NuSystemEvent::MouseWheel: {
        const int32_t steps = NuMouseParams::GetWheelSteps(event.value);
        *dragTarget = Clamp(*dragTarget + steps * 0.01);
        NotifyTargetChange();
        return true;
    }
    default:
        return NuControl::ProcessEvent(event);
    }
}
