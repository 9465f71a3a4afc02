// The value controls an editor adds to a window by kind.
#include "core/erw_lock.h"
#include "ui/controls/knob.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/values/value.h"
#include "ui/window/layout.h"

namespace {

NuControlValue* Labelled(NuControl& window, NuControlValue* control, const NuContentDataRef& caption) {
    window.AddLabel(control, caption);
    return control;
}

// The window's write lock is held from here to the return, so the control is built and placed in
// one step. With ownsValue set the value is handed over in every case: to the new control, or to
// the default branch that deletes it.
NuControlValue* Create(NuControl& window, int32_t kind, const NuContentDataRef& caption, const NuString& identifier,
                       NuValue* value, bool ownsValue, bool simple) {
    NuSyncLocker gui(window.GetLock(), NuERWLock::kWrite, kNuWaitForever);
    switch (kind) {
    case 0:
        return Labelled(window, new NuTracker(&window, identifier, value, ownsValue), caption);
    case 1: {
        // The simple form changes kind 1 alone, which becomes a labelled tracker in place of the
        // knob; kinds 0 and 2 give the same control either way.
        if (simple)
            return Labelled(window, new NuTracker(&window, identifier, value, ownsValue), caption);
        auto* knob = new NuKnob(&window, identifier, value, ownsValue);
        knob->SetTitle(caption);
        // The knob carries its caption as its own title, so it goes straight into the window's
        // last layout and not through AddLabel. A window without layouts gets a grid first.
        NuLayout* last = window.GetLayoutCount() > 0 ? window.GetLayoutAt(window.GetLayoutCount() - 1) : nullptr;
        if (last == nullptr)
            last = new NuLayoutGrid(&window, 2, 0);
        last->AddControl(knob);
        // In a grid the knob spans two columns; a last layout of another type takes it without a
        // span.
        if (auto* grid = dynamic_cast<NuLayoutGrid*>(last))
            grid->SetColumnSpan(knob, 2, true);
        return knob;
    }
    case 2:
        return Labelled(window, new NuValueButton(&window, identifier, value, ownsValue), caption);
    default:
        // An unknown kind creates nothing, so an owned value is deleted here and the caller must
        // not use it after a null result.
        if (ownsValue)
            delete value;
        return nullptr;
    }
}

}  // namespace

NuControlValue* NuControlValue::CreateInWindow(NuControl& window, int32_t kind, const NuContentDataRef& caption,
                                               const NuString& identifier, NuValue* value, bool ownsValue) {
    return Create(window, kind, caption, identifier, value, ownsValue, false);
}

NuControlValue* NuControlValue::CreateInWindowSimple(NuControl& window, int32_t kind,
                                                     const NuContentDataRef& caption, const NuString& identifier,
                                                     NuValue* value, bool ownsValue) {
    return Create(window, kind, caption, identifier, value, ownsValue, true);
}
