// The mouse, wheel and key input of the value controls.
#include "core/erw_lock.h"
#include "ui/controls/edit_support.h"
#include "ui/controls/knob.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/input/system_event.h"
#include "ui/values/value.h"
#include "ui/window/style.h"

namespace {

using namespace NuEditSupport;
constexpr int32_t kKeyEscape = 0x1B;

bool IsRestoreKey(int32_t key) noexcept { return key == kKeyEscape || key == kKeyBackspace; }

bool IsStepKey(int32_t key) noexcept {
    return key == kKeyEnd || key == kKeyHome || key == kKeyLeft || key == kKeyUp || key == kKeyRight ||
           key == kKeyDown;
}

// End, Home and the arrows; Esc and Backspace restore while a drag runs
// (drag null: no restore). False for every other key.
bool ValueKey(NuControlValue& control, const NuSystemEvent& event, NuValueDrag* drag) {
    // Releases are claimed for the same keys whose press acts here, so the base class does not see
    // half a key stroke. Esc and Backspace count only while the drag still runs.
    if (event.kind == NuSystemEvent::KeyUp)
        return IsStepKey(event.key) || (drag != nullptr && IsRestoreKey(event.key) && drag->IsRunning());
    if (event.kind != NuSystemEvent::KeyDown)
        return false;
    switch (event.key) {
    case kKeyEnd: control.SetValue01(1.0); return true;
    case kKeyHome: control.SetValue01(0.0); return true;
    case kKeyLeft:
    case kKeyDown: control.StepValue(-1); return true;
    case kKeyUp:
    case kKeyRight: control.StepValue(1); return true;
    default: break;
    }
    // Restore returns false when no drag runs, which leaves Esc and Backspace to the base class.
    return drag != nullptr && IsRestoreKey(event.key) && drag->Restore();
}

// Turns the event's root coordinates into the control's own: with the control at x 100, an event
// at x 130 becomes 30.
NuPoint ControlPoint(NuControl& control, const NuSystemEvent& event) {
    const NuPoint origin = control.GetPositionInRoot();
    return NuPoint{event.x - origin.x, event.y - origin.y};
}

// The rotator's handling; the knob adds its caption click.
bool RotaryEvent(NuControlValue& control, NuValueDrag& drag, const NuSystemEvent& event, bool captionClick) {
    const NuPoint p = ControlPoint(control, event);
    const uint8_t modifiers = NuControlValue::Modifiers(event);
    const bool shift = (modifiers & NuSystemEvent::kShift) != 0;
    const bool entry = control.IsTextEntryAllowed();
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
    case NuSystemEvent::LeftDoubleClick:
        // A press that asks for typed text is consumed without starting a drag. The missing drag
        // is what lets the release below open the text entry.
        if ((entry && shift) || captionClick)
            return true;
        drag.Begin(p.x, p.y, true);
        return true;
    case NuSystemEvent::RightDown:
        control.ResetValues();
        return true;
    case NuSystemEvent::LeftUp:
        // A release that does not belong to a press held by this control is consumed without any
        // effect.
        if (!control.IsLeftHeld())
            return true;
        // This test must come before End, which clears the flag that tells a finished drag from a
        // click.
        if (!drag.IsRunning() && entry && (shift || captionClick))
            control.ShowValueEntry(false);
        drag.End();
        return true;
    case NuSystemEvent::MouseMove:
        // Without a drag the move is not consumed and goes on to the base class.
        if (!drag.IsRunning())
            break;
        // Ctrl or a held middle button makes the move fine: a pixel then counts 1 step and not 4.
        // Both are read on every move, so precision can change in the middle of a drag.
        drag.Move(p.x, p.y, (modifiers & NuSystemEvent::kControl) != 0 || control.IsMiddleHeld());
        return true;
    case NuSystemEvent::MouseWheel:
        drag.Wheel(event.value);
        return true;
    case NuSystemEvent::KeyDown:
    case NuSystemEvent::KeyUp:
        if (ValueKey(control, event, &drag))
            return true;
        break;
    default:
        break;
    }
    return false;
}

}  // namespace

bool NuRotator::ProcessEvent(const NuSystemEvent& event) {
    // The base class gets the event only when RotaryEvent returns false.
    return RotaryEvent(*this, drag_, event, false) || NuControlValue::ProcessEvent(event);
}

bool NuKnob::ProcessEvent(const NuSystemEvent& event) {
    bool caption = false;
    // The caption test runs just for left button events without Shift, since Shift already asks
    // for text entry anywhere on the control. Press and release are tested separately: a drag
    // begun on the knob and released beside it still ends as a drag, because RotaryEvent checks
    // the running flag first.
    if (IsTextEntryAllowed() && (Modifiers(event) & NuSystemEvent::kShift) == 0 &&
        (event.kind == NuSystemEvent::LeftDown || event.kind == NuSystemEvent::LeftDoubleClick ||
         event.kind == NuSystemEvent::LeftUp)) {
        const NuPoint p = ControlPoint(*this, event);
        caption = IsBesideKnob(p.x, p.y);
    }
    return RotaryEvent(*this, drag_, event, caption) || NuControlValue::ProcessEvent(event);
}

bool NuValueButton::ProcessEvent(const NuSystemEvent& event) {
    const NuPoint p = ControlPoint(*this, event);
    const uint8_t modifiers = Modifiers(event);
    const bool shift = (modifiers & NuSystemEvent::kShift) != 0;
    const bool ctrl = (modifiers & NuSystemEvent::kControl) != 0;
    const bool entry = IsTextEntryAllowed();
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
        // A drag starts only when the click has no other use: no menu, no stepping, no Shift for
        // text entry. No position is remembered, which fits the null drag given to ValueKey below:
        // this control has no restore by Esc or Backspace.
        if (!IsMenuOnClick() && !IsStepOnClick() && !(entry && shift))
            drag_.Begin(p.x, p.y, false);
        return true;
    case NuSystemEvent::RightDown:
        // In the stepping mode a right click goes one choice back, the reverse of the left
        // release, and Ctrl turns it into a reset. In the other modes a right click resets with or
        // without Ctrl.
        if (IsStepOnClick() && !ctrl)
            StepChoice(-1);
        else
            ResetValues();
        return true;
    case NuSystemEvent::MiddleDown:
        drag_.Begin(p.x, p.y, false);
        return true;
    case NuSystemEvent::MiddleUp:
        drag_.End();
        return true;
    case NuSystemEvent::LeftUp:
        if (!IsLeftHeld())
            return true;
        // The order decides what a release means. A running drag just ends, so dragging does not
        // also step or open something. Stepping comes next, then text entry, which is held back
        // when the click opens a menu, and the menu last.
        if (drag_.IsRunning())
            drag_.End();
        else if (IsStepOnClick() && !ctrl)
            StepChoice(1);
        else if (!IsMenuOnClick() && entry && shift)
            ShowValueEntry(false);
        else if (IsMenuOnClick())
            ShowStateMenu();
        return true;
    // Where text entry is allowed, the second press of a double click opens it at once, without
    // Shift; otherwise the base class decides.
    case NuSystemEvent::LeftDoubleClick:
        if (!entry)
            break;
        ShowValueEntry(false);
        return true;
    case NuSystemEvent::MouseMove:
        if (!drag_.IsRunning())
            break;
        drag_.Move(p.x, p.y, ctrl || IsMiddleHeld());
        return true;
    case NuSystemEvent::MouseWheel:
        drag_.Wheel(event.value);
        return true;
    case NuSystemEvent::KeyDown:
    case NuSystemEvent::KeyUp:
        if (ValueKey(*this, event, nullptr))
            return true;
        break;
    default:
        break;
    }
    return NuControlValue::ProcessEvent(event);
}

bool NuSwitcher::ProcessEvent(const NuSystemEvent& event) {
    switch (event.kind) {
    case NuSystemEvent::LeftUp: {
        const NuPoint p = ControlPoint(*this, event);
        const NuRect client = GetClientRect();
        // The client rectangle is tested with all four edges included. A release outside it, or
        // without a state menu, goes to the base class, so sliding off the control before letting
        // go opens nothing here.
        if (p.x >= client.left && p.x <= client.right && p.y >= client.top && p.y <= client.bottom &&
            HasStateMenu()) {
            ShowStateMenu();
            return true;
        }
        break;
    }
    case NuSystemEvent::MouseWheel:
        StepWheel(event.value);
        return true;
    case NuSystemEvent::KeyDown:
        if (event.key == kKeyEnter && HasStateMenu()) {
            ShowStateMenu();
            return true;
        }
        if (event.key == kKeyUp || event.key == kKeyDown) {
            event.key == kKeyUp ? OnUp() : OnDown();
            return true;
        }
        break;
    case NuSystemEvent::KeyUp:
        // Matches the presses handled above: Enter is claimed only while there is a state menu, Up
        // and Down in every case.
        if ((event.key == kKeyEnter && HasStateMenu()) || event.key == kKeyUp || event.key == kKeyDown)
            return true;
        break;
    default:
        break;
    }
    return NuControlValue::ProcessEvent(event);
}

bool NuTracker::ProcessEvent(const NuSystemEvent& event) {
    const NuPoint p = ControlPoint(*this, event);
    const uint8_t modifiers = Modifiers(event);
    const bool shift = (modifiers & NuSystemEvent::kShift) != 0;
    const bool ctrl = (modifiers & NuSystemEvent::kControl) != 0;
    const bool alt = (modifiers & NuSystemEvent::kAlt) != 0;
    const bool entry = IsTextEntryAllowed();
    bool onField = false;
    // Without a style onField stays false, and only Shift can then ask for text entry.
    if (NuStyle* style = GetStyle()) {
        const NuRect field = style->GetTrackerValueButtonRect(this);
        onField = p.x >= field.left && p.x <= field.right && p.y >= field.top && p.y <= field.bottom;
    }
    // A press that is not asking for typed text.
    const bool tracks = !entry || (!shift && !onField);
    switch (event.kind) {
    case NuSystemEvent::LeftDown:
    case NuSystemEvent::LeftDoubleClick:
        // The position is kept before any drag begins, so Esc and Backspace have somewhere to
        // return to. Ctrl is tested before tracks, so Ctrl starts a relative drag even on the text
        // field or with Shift.
        RememberPosition(alt);
        if (ctrl)
            StartRelativeDrag(p.x, p.y);
        else if (tracks)
            StartAbsoluteDrag(p.x, false);
        return true;
    case NuSystemEvent::RightDown:
        if (ctrl) {
            RememberPosition(alt);
            StartRelativeDrag(p.x, p.y);
        } else if (tracks) {
            // The right button means reset for a single value, but drags the top limit of an
            // interval.
            if (!IsInterval()) {
                ResetValues();
            } else {
                // The argument is true whatever Alt says, because the absolute drag started next
                // moves the maximum value, and that is the position to keep.
                RememberPosition(true);
                StartAbsoluteDrag(p.x, true);
            }
        }
        return true;
    case NuSystemEvent::MiddleDown:
        RememberPosition(alt);
        StartRelativeDrag(p.x, p.y);
        return true;
    case NuSystemEvent::LeftUp:
        if (!IsLeftHeld())
            return true;
        // An absolute drag returns before the text entry test, so letting go over the text field
        // after a drag does not open the entry.
        if (IsAbsoluteDrag()) {
            EndDrag();
            return true;
        }
        // Tested before EndDrag, while the relative flag still shows whether this release ends a
        // drag or is a click.
        if (!IsRelativeDrag() && entry && (shift || onField))
            ShowValueEntry(false);
        EndDrag();
        return true;
    case NuSystemEvent::RightUp:
        if (!IsInterval())
            break;
        if (!IsRightHeld())
            return true;
        SetValueFlag(kRelativeDrag, false);
        if (IsAbsoluteDrag())
            EndDrag();
        else if (entry && (shift || onField))
            ShowValueEntry(true);
        return true;
    case NuSystemEvent::MiddleUp:
        SetValueFlag(kRelativeDrag, false);
        return true;
    case NuSystemEvent::MouseMove:
        // The absolute drag is checked before the relative one. The held button picks the limit:
        // left moves the main value, right the maximum value of an interval. With neither held the
        // move is consumed without changing anything.
        if (IsAbsoluteDrag()) {
            if (IsLeftHeld())
                AbsoluteDragTo(p.x, false);
            else if (IsRightHeld() && IsInterval())
                AbsoluteDragTo(p.x, true);
            return true;
        }
        if (IsRelativeDrag()) {
            // Alt is read at each move and chooses the limit of an interval that this move steps.
            // The step is taken from the reference row first; only then does HoldPointer deal with
            // the pointer.
            RelativeDragTo(p.y, alt);
            HoldPointer(dragReference_, p.x, p.y);
            return true;
        }
        break;
    case NuSystemEvent::MouseWheel:
        Wheel(event.value, alt);
        return true;
    case NuSystemEvent::KeyDown:
        if (Key(event.key, alt))
            return true;
        break;
    case NuSystemEvent::KeyUp:
        // Unlike the shared key handling above, either kind of drag makes the tracker claim the
        // release of Esc or Backspace.
        if (IsStepKey(event.key) || (IsRestoreKey(event.key) && (IsRelativeDrag() || IsAbsoluteDrag())))
            return true;
        break;
    default:
        break;
    }
    return NuControlValue::ProcessEvent(event);
}
