/*
 * Searches a control tree depth first for an identifier and sorts a control into a Made value by
 * trying casts in a fixed order. KindOf accepts null, so the result of a failed FindById can go
 * straight into it and gives None.
 */
#pragma once
// Finding what a parameter panel built: a control by identifier, and which
// value-control class a record got.

#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/selector.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/window/control.h"

namespace nu_panel_lookup {

inline NuControl* FindById(NuControl& root, const char* id) {
    if (root.GetID() == NuString(id))
        return &root;
    // A parent is tested before its children, and children in index order, so with duplicate
    // identifiers the first in that order wins.
    for (int32_t i = 0; i < root.GetChildCount(); ++i)
        if (NuControl* found = FindById(*root.GetChild(i), id))
            return found;
    return nullptr;
}

enum class Made { None, Tracker, Knob, ValueButton, Switcher, Selector, CheckBox, Button, Edit };

inline Made KindOf(NuControl* control) {
    if (control == nullptr) return Made::None;
    // The first cast that succeeds decides: a class derived from another one listed here has to be
    // tested before its base.
    if (dynamic_cast<NuTracker*>(control)) return Made::Tracker;
    if (dynamic_cast<NuKnob*>(control)) return Made::Knob;
    if (dynamic_cast<NuValueButton*>(control)) return Made::ValueButton;
    if (dynamic_cast<NuSwitcher*>(control)) return Made::Switcher;
    if (dynamic_cast<NuSelector*>(control)) return Made::Selector;
    if (dynamic_cast<NuCheckBox*>(control)) return Made::CheckBox;
    if (dynamic_cast<NuButton*>(control)) return Made::Button;
    if (dynamic_cast<NuEdit*>(control)) return Made::Edit;
    return Made::None;
}

}  // namespace nu_panel_lookup
