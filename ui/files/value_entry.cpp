/*
 * Lets the user type a value control's main or maximum value in a text dialog and hands the
 * confirmed text back to the control. NuInstallValueEntry plugs this function into the value
 * controls as their presenter, or takes it out with nullptr.
 */
#include "ui/files/value_entry.h"

#include "core/content_data.h"
#include "core/erw_lock.h"
#include "core/exception.h"
#include "ui/controls/control_value.h"
#include "ui/files/edit_text_dialog.h"
#include "ui/values/value.h"

void NuShowValueEntry(NuControlValue& control, bool second) {
    NuString text;
    const NuCharFilter::Interface* filter = nullptr;
    {
        // Covers only the fetching of text and filter; it is released before the dialog opens, so
        // it is not held while the user types.
        NuSyncLocker gui(control.GetGUILockOrNull(), NuERWLock::kRead, kNuWaitForever);
        NuValue* target = second ? control.GetMaxValue() : control.GetValue();
        if (target == nullptr)
            return;
        text = target->GetDisplayText();
        filter = &target->GetCharFilter();
    }
    const NuContentDataRef heading = NuContentData::CreateFromString(
        NuTranslate(NuString(second ? "Enter new maximum value" : "Enter new value")), 24);
    if (!NuEditTextDialog::Execute(heading, text, true, &control, NuString(), filter, false))
        return;
    if (second)
        control.OnMaxValueEntered(text);
    else
        control.OnValueEntered(text);
}

void NuInstallValueEntry(bool install) noexcept {
    NuControlValue::SetValueEntryPresenter(install ? &NuShowValueEntry : nullptr);
}
