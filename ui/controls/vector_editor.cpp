/*
 * Edits a 2D direction by clicking or dragging around a centre point and draws it as a needle in a
 * circle. The value is reached through a pointer, which leads either to the editor's own vector or
 * to a variable of the caller, so edits are written straight into that variable. Mouse input goes
 * through SetFromPoint, which notifies of the change; XML, saved state and callers go through
 * SetValue, which only redraws. Both bring the vector to length 1 when they change it. Access to
 * the value is guarded by the window's GUI lock.
 */
#include "ui/controls/vector_editor.h"

#include <algorithm>
#include <cmath>

#include "core/color.h"
#include "core/erw_lock.h"
#include "core/text_tokenizer.h"
#include "io/xml_item.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/input/system_event.h"
#include "ui/window/style.h"
#include "ui/window/window.h"

namespace {

constexpr int32_t kTypeControl = 4;
constexpr double kChangeThreshold = 1e-50;

// The fields of one pattern, read as leading decimal numbers; the count of
// fields the text gave.
int32_t ReadFields(const NuString& text, const char* pattern, NuVector2D& value) {
    // Fields the text does not give keep the value the caller passed in, so the returned count
    // tells which components are real.
    NuTextTokenizer tokenizer = NuTextTokenizer::Create(text, NuString(pattern));
    const int32_t count = tokenizer.GetTokenCount();
    if (count >= 1)
        tokenizer.GetDouble(value.x);
    if (count >= 2)
        tokenizer.GetDouble(value.y);
    return count;
}

void Normalise(NuVector2D& value) noexcept {
    const double length = std::hypot(value.x, value.y);
    // A zero vector has no direction and stays as it is; dividing by its length would give NaN.
    if (length == 0.0)
        return;
    value.x /= length;
    value.y /= length;
}

NuRect ActiveRect(NuControl& control) {
    // The rectangle starts out inverted, with right below left. Without a style, or if the style
    // leaves it empty, the test below falls back to the control's own rectangle.
    NuRect outer{0, 0, -1, -1};
    NuRect inner = outer;
    if (NuStyle* style = control.GetStyle())
        style->GetContentRects(&control, outer, inner);
    return outer.right < outer.left || outer.bottom < outer.top ? control.GetOwnRect() : outer;
}

}  // namespace

NuVector2D NuVector2DFromText(const NuString& text) {
    NuVector2D value;
    // The comma form is tried first, so "3,4" is done at once. Otherwise the semicolon form is
    // read into a second vector and only the fields it found are copied, so what the first reading
    // gave remains for the rest.
    if (ReadFields(text, "{0},{1}", value) != 2) {
        NuVector2D other;
        const int32_t count = ReadFields(text, "{0};{1}", other);
        if (count >= 1)
            value.x = other.x;
        if (count >= 2)
            value.y = other.y;
    }
    return value;
}

NuVector2DEditor::NuVector2DEditor(NuControl* parent, const NuString& identifier, const NuVector2DRef& value)
    : NuControl(parent, identifier) {
    // A variable is bound by address and must outlive the editor or be replaced through SetValue.
    // A plain value is copied without being normalised.
    hasValue_ = value.hasValue;
    if (value.variable != nullptr)
        location_ = value.variable;
    else if (value.hasValue)
        ownValue_ = value.value;
    SetTabStop(true);
    SetControlType(kTypeControl);
    SetLayoutRatio(0, 0);
    SetLayoutPlacement(0);
}

NuERWLock* NuVector2DEditor::GuiLock() noexcept {
    NuWindow* window = GetWindow();
    return window != nullptr ? &window->GetGUILock() : nullptr;
}

// Handles three cases: a variable rebinds the editor to it, a plain value is written to wherever
// the editor currently points, and a reference with neither returns the editor to its own vector.
void NuVector2DEditor::SetValue(const NuVector2DRef& value) {
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    bool changed = false;
    if (value.variable != nullptr) {
        hasValue_ = true;
        // Passing the variable that is already bound counts as no change, so it is neither
        // normalised nor redrawn here.
        if (location_ != value.variable) {
            location_ = value.variable;
            changed = true;
        }
    } else if (value.hasValue) {
        // A component that is no finite number gives no direction.
        if (!std::isfinite(value.value.x) || !std::isfinite(value.value.y))
            return;
        hasValue_ = true;
        // The new value is compared before it is normalised. With (1, 0) stored, setting (2, 0)
        // counts as a change, ends up as (1, 0) again and still causes a redraw.
        if (std::fabs(value.value.x - location_->x) >= kChangeThreshold ||
            std::fabs(value.value.y - location_->y) >= kChangeThreshold) {
            *location_ = value.value;
            changed = true;
        }
    } else if (location_ != &ownValue_) {
        location_ = &ownValue_;
        changed = true;
    }
    if (!changed)
        return;
    // This writes through the pointer, so a newly bound variable of the caller is itself brought
    // to length 1.
    Normalise(*location_);
    Invalidate();
}

void NuVector2DEditor::SetFromPoint(int32_t x, int32_t y) {
    {
        NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
        const NuRect active = ActiveRect(*this);
        const NuPoint offset = GetWindowOffset();
        // The vector runs from the centre of the active area to the point. With an area from 0 to
        // 63 and no window offset the centre is 31, so a click at (41, 31) gives (10, 0) and then
        // (1, 0). Positive y points down the screen, and a click exactly on the centre stores (0,
        // 0).
        const double dx = (x - offset.x) - (active.left + active.right) / 2;
        const double dy = (y - offset.y) - (active.top + active.bottom) / 2;
        NuVector2D value{dx, dy};
        Normalise(value);
        *location_ = value;
        hasValue_ = true;
        Invalidate();
    }
    NotifyChange();
}

NuVector2D NuVector2DEditor::GetValue() {
    NuSyncLocker lock(GuiLock(), NuERWLock::kRead, kNuWaitForever);
    return *location_;
}

bool NuVector2DEditor::ProcessEvent(const NuSystemEvent& event) {
    if (event.kind != NuSystemEvent::LeftDown && event.kind != NuSystemEvent::MouseMove)
        return NuControl::ProcessEvent(event);
    NuSyncLocker lock(GuiLock(), NuERWLock::kWrite, kNuWaitForever);
    Invalidate();
    // Press and drag share this path: a move sets the vector only while the left button is down,
    // but it is consumed in either case.
    if (GetFlags().leftButtonDown)
        SetFromPoint(event.x, event.y);
    return true;
}

void NuVector2DEditor::GetMinimalSize(int32_t& width, int32_t& height) {
    width = ScaleX(64);
    height = ScaleY(64);
}

void NuVector2DEditor::PaintContent(NuDrawer& drawer) {
    const NuColor a = drawer.GetStdColor(1);
    NuColor b = a;
    // Scales the alpha by 120/256: a full 255 becomes 256 * 120 >> 8 = 120, which makes the circle
    // and centre dot fainter than the needle.
    b.alpha = static_cast<uint8_t>(((a.alpha + 1) * 120) >> 8);
    const NuRect active = ActiveRect(*this);
    const NuPoint centre{(active.left + active.right) / 2, (active.top + active.bottom) / 2};
    // The rectangle includes its right and bottom edges, hence the + 1: 0 to 63 is 64 pixels wide
    // and gives a radius of 32. The shorter side decides, so the circle fits.
    const int32_t radius = std::min(active.right - active.left + 1, active.bottom - active.top + 1) / 2;
    drawer.FillCircle(centre, 3, b, kNuColorOpAlphablend);
    drawer.Circle(centre, radius, b, kNuColorOpAlphablend);
    // A value given as is (the constructor keeps it) still shows only its
    // direction: the needle never runs past the circle.
    NuVector2D value = GetValue();
    Normalise(value);
    drawer.MoveTo(centre);
    drawer.LineTo(NuPoint{centre.x + static_cast<int32_t>(radius * value.x),
                          centre.y + static_cast<int32_t>(radius * value.y)},
                  a, kNuColorOpAlphablend);
}

void NuVector2DEditor::LoadFromXml(const NuXMLItem& item) {
    NuControl::LoadFromXml(item);
    const NuString value = item.GetAttribute(NuString("value"), NuString());
    // A missing or empty attribute leaves the present value alone.
    if (!value.IsEmpty()) {
        const NuVector2D parsed = NuVector2DFromText(value);
        SetValue(NuVector2DRef::Of(parsed.x, parsed.y));
    }
}

bool NuVector2DEditor::SaveState(NuXMLItem& element) {
    NuControl::SaveState(element);
    const NuVector2D value = GetValue();
    element.SetAttribute(NuString("x"), NuString::FromDouble(value.x, 12));
    element.SetAttribute(NuString("y"), NuString::FromDouble(value.y, 12));
    return true;
}

void NuVector2DEditor::LoadState(const NuXMLItem& element) {
    NuControl::LoadState(element);
    const NuVector2D current = GetValue();
    // The current component is the default, so a state that holds only one of the two attributes
    // changes just that component before the vector is normalised again.
    const NuString x = element.GetAttribute(NuString("x"), NuString::FromDouble(current.x, 6));
    const NuString y = element.GetAttribute(NuString("y"), NuString::FromDouble(current.y, 6));
    // Each attribute holds a single number, so the first field of each text is taken, for y as
    // well.
    const NuVector2D value{NuVector2DFromText(x).x, NuVector2DFromText(y).x};
    // A vector of length 0 gives no direction: the saved one is kept.
    if (value.x == 0.0 && value.y == 0.0)
        return;
    SetValue(NuVector2DRef::Of(value.x, value.y));
}

void NuVector2DEditor::GetHelpText(NuXMLItem& item) {
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("controlname"), NuString("Vector editor"));
    item.SetAttribute(NuString("control"),
                      NuString("Vector editor is a simple control used to specify a 2D vector."));
    item.AddSubItem(NuString("controlitem"))
        ->SetText(NuString("<control>Click/drag using left mouse button</control> to set the vector direction."));
}

bool NuVector2DEditor::HasTypeHelp() { return true; }
