/*
 * Implements two compact controls for a value: one with a pair of step buttons and one that works
 * as a small field to click or drag. The step buttons report clicks to handlers that move the
 * value by one increment under the write lock and pass the result on to the base class. Cursor and
 * help text are derived from the value and the enabled click modes, so they tell the user what a
 * click will do.
 */
#include "ui/controls/switcher.h"

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "io/xml_item.h"
#include "ui/controls/button.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/values/value.h"
#include "ui/window/layout.h"
#include "ui/window/window_system.h"

namespace {

// Shared by both buttons, so they get the same look and show the switcher's help instead of their
// own.
NuRepeaterButton* MakeStepButton(NuControl* parent, const char* identifier, uint32_t icon) {
    auto* button = new NuRepeaterButton(parent, NuString(identifier), NuContentData::CreateFromIcon(icon, 0));
    button->SetControlType(kControlTypeNoBackground);
    button->GetFlags().useParentHelp = true;
    (new NuLayoutRight(parent))->AddControl(button);
    return button;
}

}  // namespace

NuSwitcher::NuSwitcher(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue)
    : NuControlValue(parent, identifier, value, ownsValue) {
    InitKind(kControlTypeSwitcher);
    SetTabStop(true);
    up_ = MakeStepButton(this, "Up", kStdIconRight);
    down_ = MakeStepButton(this, "Down", kStdIconLeft);
    up_->click.AddMethodHandler(this, &NuSwitcher::OnUp);
    down_->click.AddMethodHandler(this, &NuSwitcher::OnDown);
}

uint8_t NuSwitcher::GetStretchDirections() { return kStretchHorizontal; }

bool NuSwitcher::HasTypeHelp() { return true; }

// Without a value the click does nothing. The lock is held over both the step and the Changed
// call, so the value cannot be replaced between them.
void NuSwitcher::StepOnce(int32_t direction) {
    // A change of the value: the write lock (the read lock would have to be
    // raised by Actualise anyway).
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kWrite, kNuWaitForever);
    if (NuValue* value = GetValue())
        Changed(value->StepAccelerated(direction, 0));
}

void NuSwitcher::OnUp() { StepOnce(1); }

void NuSwitcher::OnDown() { StepOnce(-1); }

// Only the visibility changes; the buttons and their handlers remain, so they can be shown again.
void NuSwitcher::ShowButtons(bool show) {
    up_->SetVisible(show);
    down_->SetVisible(show);
}

// Unlike the buttons this goes through StepValue, as one wheel event may carry several steps.
void NuSwitcher::StepWheel(int32_t delta) { StepValue(NuValueDrag::WheelCount(delta)); }

// The link cursor promises a list of choices, so it needs a value with steps and no second,
// maximum value.
int32_t NuSwitcher::GetCursor(int32_t x, int32_t y) {
    {
        // The inner block releases the read lock before the base class is asked.
        NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
        if (GetValue() != nullptr && GetMaxValue() == nullptr && GetValue()->GetStepCount() > 0)
            return kStdCursorLink;
    }
    return NuControl::GetCursor(x, y);
}

void NuSwitcher::GetHelpText(NuXMLItem& item) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("control"), NuString("Switcher is an alternative to tracker or knob controls, but it "
                                                    "has only a limited set of values."));
    item.SetAttribute(NuString("controlname"), NuString("Switcher"));
    AddHelpLine(item, "<control>Left mouse button</control> shows a menu with list of all possible values. This "
                      "function might be unavailable in certain cases when the number of possible values is too "
                      "high.");
    AddHelpLine(item, "<control>Up</control> and <control>down</control> arrow keys, <control>buttons</control> in "
                      "the control and <control>mouse-wheel</control> increase or decrease the value.");
}

// The menu on click is chosen here from the value passed in: 1 to 19 steps turn it on, 0 or 20
// turn it off. With a null value the flag is not touched, so a caller who supplies the value later
// has to call SetMenuOnClick.
NuValueButton::NuValueButton(NuControl* parent, const NuString& identifier, NuValue* value, bool ownsValue)
    : NuControlValue(parent, identifier, value, ownsValue) {
    InitKind(kControlTypeEdit);
    if (value != nullptr) {
        const int32_t choices = value->GetStepCount();
        SetMenuOnClick(choices >= 1 && choices <= kMaximumMenuChoices);
    }
    SetValueBarOpacity(kValueBar);
}

uint8_t NuValueButton::GetStretchDirections() { return kStretchHorizontal; }

bool NuValueButton::HasTypeHelp() { return true; }

// The position does not matter because the whole field reacts alike. Click modes come first, then
// text entry while Shift is held; otherwise the cursor shows the kind of drag.
int32_t NuValueButton::GetCursor(int32_t x, int32_t y) {
    (void)x;
    (void)y;
    if (IsMenuOnClick() || IsStepOnClick())
        return kStdCursorLink;
    if (IsTextEntryAllowed() && (NuGetCurrentKeyState() & NuSystemEvent::kShift) != 0)
        return kStdCursorLink;
    return HasValueFlag(kRelativeDrag) ? kStdCursorHollow : kStdCursorArrowUD;
}

void NuValueButton::GetHelpText(NuXMLItem& item) {
    NuSyncLocker gui(GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
    NuControl::GetHelpText(item);
    item.SetAttribute(NuString("control"),
                      NuString("Value button is an alternative to the tracker and its main advantage is that it is "
                               "very small. In some cases the button simply serves as a clickable item and a menu is "
                               "shown when clicked. However mouse wheel and other controls still do work."));
    item.SetAttribute(NuString("controlname"), NuString("Value button"));
    NuValueDrag::AddHelpLines(item);
    // The text entry line is added only when that entry is allowed, so the help does not offer a
    // disabled function.
    if (IsTextEntryAllowed())
        AddHelpLine(item, "<control>Shift + left mouse button</control> or <control>double-click using left mouse "
                          "button</control> lets you edit the value as text.");
}
