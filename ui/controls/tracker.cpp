#include "ui/controls/tracker.h"

#include "core/erw_lock.h"
#include "core/lock.h"
#include "io/xml_item.h"
#include "ui/controls/edit_support.h"
#include "ui/draw/drawer.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"
#include "ui/window/style.h"
#include "ui/window/window_system.h"

namespace {

constexpr uint8_t kShiftState = 64;

using namespace NuEditSupport;
constexpr int32_t kKeyEscape = 0x1B;

const char* const kDescription =
    "Tracker (also known an slider) is an alternative to common knob control. However the tracker is typically "
    "quite small, easy to use and capable of quite high precision and in most cases provides immediate text or "
    "similar representation of value you are editing.";

const char* const kAccurateLine =
    "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
    "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
    "accurately.";
const char* const kRestoreLine =
    "<control>Esc or Backspace keys</control> restore the original value when hit during dragging.";

bool Inside(const NuRect& rect, int32_t x, int32_t y) noexcept {
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

}  // namespace

NuTracker::NuTracker(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue,
                     NuValue* maxValue, bool ownsMaxValue)
    : NuControlValue(parent, identifier, value, ownsValue, maxValue, ownsMaxValue) {
    InitKind(kControlTypeTracker);
    SetValueFlag(kAbsoluteDrag, false);
    SetValueFlag(kTextField, true);
    GetFlags().showsPressedLook = true;
}

uint8_t NuTracker::GetStretchDirections() { return 1; }

void NuTracker::PaintContent(NuDrawer& drawer) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuStyle* style = GetStyle();
    const NuRect field = style != nullptr ? style->GetTrackerValueButtonRect(this) : NuRect{0, 0, -1, -1};
    if (field.right < field.left || field.bottom < field.top) {
        NuControlValue::PaintContent(drawer);
        return;
    }
    NuRect outer, inner;
    style->GetContentRects(this, outer, inner);
    // A value wider than its field is elided at its end by the content.
    NuLocker own(&GetOwnLock(), kNuWaitForever);
    PaintContentInto(drawer, inner);
}

bool NuTracker::HasTypeHelp() { return true; }

void NuTracker::GetHelpText(NuXMLItem& item) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("control"), NuString(kDescription));
    const bool text = IsTextEntryAllowed();
    if (!IsInterval()) {
        item.SetAttribute(NuString("controlname"), NuString("Tracker"));
        AddHelpLine(item, "<control>Click/drag using left mouse button</control> to change the value.");
        AddHelpLine(item, "<control>Right mouse button</control> selects default value.");
        AddHelpLine(item, kAccurateLine);
        AddHelpLine(item,
                    "<control>Home key</control> configures minimal possible value, conversely <control>end "
                    "key</control> setups a maximal one.");
        AddHelpLine(item, kRestoreLine);
        if (text)
            AddHelpLine(item, "<control>Shift + left mouse button</control> lets you edit the value as text.");
        return;
    }
    item.SetAttribute(NuString("controlname"), NuString("Interval tracker"));
    AddHelpLine(item, "<control>Click/drag using left mouse button</control> to change the bottom limit.");
    if (text)
        AddHelpLine(item,
                    "<control>Shift + left mouse button</control> lets you edit the bottom value as text.");
    AddHelpLine(item, "<control>Click/drag using right mouse button</control> to change the top limit.");
    if (text)
        AddHelpLine(item, "<control>Shift + right mouse button</control> lets you edit the top value as text.");
    AddHelpLine(item,
                "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using "
                "<control>middle mouse button</control> or using <control>left mouse button while holding "
                "Ctrl</control> modifies the bottom limit more accurately.");
    AddHelpLine(item, kRestoreLine);
    AddHelpLine(item,
                "<control>Home key</control> configures minimal possible value, conversely <control>End "
                "key</control> setups maximal one to the bottom limit. Hold <control>Alt key</control> to apply "
                "remarked tasks to the top limit.");
}

int32_t NuTracker::GetCursor(int32_t x, int32_t y) {
    if (IsTextEntryAllowed()) {
        if ((NuGetCurrentKeyState() & kShiftState) != 0)
            return kStdCursorLink;
        NuStyle* style = GetStyle();
        if (style != nullptr && Inside(style->GetTrackerValueButtonRect(this), x, y))
            return kStdCursorLink;
    }
    if (IsRelativeDrag())
        return kStdCursorHollow;
    if (IsAbsoluteDrag())
        return kStdCursorArrow;
    return NuControlValue::GetCursor(x, y);
}

int32_t NuTracker::WheelStepCount(int32_t delta) noexcept {
    if (delta == 0)
        return 0;
    const int32_t notches = delta / kWheelNotch;
    if (notches == 0)
        return delta > 0 ? 4 : -4;
    return 4 * notches;
}

double NuTracker::StylePosition(int32_t x) {
    NuStyle* style = GetStyle();
    return style != nullptr ? style->GetTrackerPosition(this, x) : 0.0;
}

void NuTracker::RememberPosition(bool alt) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    NuValue* target = TargetsMaxValue(alt) ? GetMaxValue() : GetValue();
    if (target != nullptr)
        rememberedPosition_ = target->GetNormalised();
}

void NuTracker::StartRelativeDrag(int32_t x, int32_t y) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    dragReference_ = NuPoint{x, y};
    SetValueFlag(kAbsoluteDrag, false);
    SetValueFlag(kRelativeDrag, true);
}

void NuTracker::RelativeDragTo(int32_t y, bool alt) {
    if (!IsRelativeDrag())
        return;
    StepValue(dragReference_.y - y, TargetsMaxValue(alt));
}

void NuTracker::StartAbsoluteDrag(int32_t x, bool second) {
    {
        NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
        SetValueFlag(kRelativeDrag, false);
        SetValueFlag(kAbsoluteDrag, true);
    }
    SetValue01(StylePosition(x), second && IsInterval());
}

void NuTracker::AbsoluteDragTo(int32_t x, bool second) {
    if (IsAbsoluteDrag())
        SetValue01(StylePosition(x), second && IsInterval());
}

void NuTracker::EndDrag() noexcept {
    SetValueFlag(kRelativeDrag, false);
    SetValueFlag(kAbsoluteDrag, false);
}

void NuTracker::Wheel(int32_t delta, bool alt) { StepValue(WheelStepCount(delta), TargetsMaxValue(alt)); }

bool NuTracker::Key(int32_t virtualKey, bool alt) {
    const bool second = TargetsMaxValue(alt);
    switch (virtualKey) {
    case kKeyEnd:
        SetValue01(1.0, second);
        return true;
    case kKeyHome:
        SetValue01(0.0, second);
        return true;
    case kKeyLeft:
    case kKeyDown:
        StepValue(-1, second);
        return true;
    case kKeyUp:
    case kKeyRight:
        StepValue(1, second);
        return true;
    case kKeyEscape:
    case kKeyBackspace:
        if (!IsRelativeDrag() && !IsAbsoluteDrag())
            return false;
        SetValue01(rememberedPosition_, second);
        return true;
    default:
        return false;
    }
}
