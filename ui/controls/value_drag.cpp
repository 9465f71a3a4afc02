/*
 * Turns vertical pointer moves and wheel turns into step counts for the control's main value.
 * Begin sets the reference point and the control's kRelativeDrag flag, Move steps and puts the
 * pointer back, and End clears the flag. Move and Restore do nothing unless that flag is set. The
 * running state is kept in the control's flags and not here, so code that changes the flag
 * directly also starts or stops the drag.
 */
#include "ui/controls/value_drag.h"

#include <cstdint>

#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/controls/control_value.h"
#include "ui/values/value.h"

int32_t NuValueDrag::MoveCount(int32_t referenceY, int32_t pointerY, bool fine) noexcept {
    // The 64-bit product cannot overflow, so the clamps below see the true count. From row 100 to
    // row 90 gives 10 * 4 = 40, or 10 when fine; moving down gives a negative count.
    const int64_t count = (int64_t(referenceY) - int64_t(pointerY)) * (fine ? 1 : kCountsPerPixel);
    if (count > INT32_MAX)
        return INT32_MAX;
    if (count < INT32_MIN)
        return INT32_MIN;
    return int32_t(count);
}

int32_t NuValueDrag::WheelCount(int32_t delta) noexcept {
    // A delta of 240 gives 2 and -180 gives -1. A delta of 60 divides to 0 and is raised to 1 by
    // its sign below, while a delta of 0 stays 0.
    const int32_t notches = delta / kWheelNotch;
    if (notches != 0 || delta == 0)
        return notches;
    return delta > 0 ? 1 : -1;
}

// Without remember, an earlier remembered position stays in place. Remember takes the same lock
// again inside this one, so the lock must allow nested write locking by one thread.
void NuValueDrag::Begin(int32_t x, int32_t y, bool remember) {
    NuSyncLocker gui(control_.GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (remember)
        Remember();
    reference_ = NuPoint{x, y};
    control_.SetValueFlag(NuControlValue::kRelativeDrag, true);
}

void NuValueDrag::Remember() {
    NuSyncLocker gui(control_.GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (NuValue* value = control_.GetValue())
        remembered_ = value->GetNormalised();
}

bool NuValueDrag::Move(int32_t x, int32_t y, bool fine) {
    NuSyncLocker gui(control_.GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (!IsRunning())
        return false;
    // The count is measured from the reference before HoldPointer runs, because that call settles
    // where the next move is measured from.
    control_.StepValue(MoveCount(reference_.y, y, fine));
    // Where the pointer cannot be moved (a touch screen) the drag goes on
    // from where it is, so one motion is not counted again.
    control_.HoldPointer(reference_, x, y);
    return true;
}

void NuValueDrag::End() {
    NuSyncLocker gui(control_.GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    control_.SetValueFlag(NuControlValue::kRelativeDrag, false);
}

bool NuValueDrag::IsRunning() const noexcept { return control_.HasValueFlag(NuControlValue::kRelativeDrag); }

bool NuValueDrag::Restore() {
    NuSyncLocker gui(control_.GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (!IsRunning())
        return false;
    // The running flag stays set, so the drag goes on from the restored position until End.
    control_.SetValue01(remembered_);
    return true;
}

void NuValueDrag::Wheel(int32_t delta) { control_.StepValue(WheelCount(delta)); }

void NuValueDrag::AddHelpLines(NuXMLItem& item) {
    const char* const lines[] = {
        "<control>Click/drag using left mouse button</control> to change the value.",
        "<control>Right mouse button</control> selects default value.",
        "<control>Mouse wheel</control>, <control>arrow keys</control> and vertical drag using <control>middle mouse "
        "button</control> or using <control>left mouse button while holding Ctrl</control> modifies the value more "
        "accurately.",
        ("<control>Home key</control> configures minimal possible value, conversely <control>end key</control> setups "
         "a maximal one."),
    };
    for (const char* line : lines)
        item.AddSubItem(NuString("controlitem"))->SetText(NuString(line));
}
