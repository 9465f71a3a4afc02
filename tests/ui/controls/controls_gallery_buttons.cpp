// The buttons and check boxes of the controls gallery.
#include "tests/ui/controls/controls_gallery.h"

#include "core/content_data.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/values/enum_names.h"
#include "ui/window/control.h"
#include "ui/window/layout.h"

namespace {

NuContentDataRef Text(const char* text) { return NuContentData::CreateFromString(NuString(text), 24); }

// A fixed-height band whose children go left to right.
NuControl* AddRow(NuControl& parent, NuLayout& rows, const char* id, int32_t height) {
    auto* row = new NuControl(&parent, NuString(id));
    row->SetControlType(kControlTypeEmpty);
    // The band only arranges its children, so it is kept out of the keyboard's tab order.
    row->SetTabStop(false);
    row->SetMinClientSize(0, height);
    row->SetLayoutRatio(100, 0);
    new NuLayoutHorizontal(row);
    rows.AddControl(row);
    return row;
}

// Places a control that was already created with row as its parent, and returns it with its own
// type so that the caller can go on setting it up. It relies on AddRow having given the row a
// layout at index 0. The width is a minimum, while the height is left to the layout.
template <typename T>
T* Add(NuControl* row, T* control, int32_t width) {
    control->SetMinClientSize(width, 0);
    control->SetLayoutRatio(0, 100);
    control->SetLayoutBorder(3, 3);
    row->GetLayoutAt(0)->AddControl(control);
    return control;
}

// The check-box group lives in the parent's attachments, which go after
// its children.
struct GroupHolder : NuObject {
    NuCheckBoxGroup group;
};

// The radio group's shared value; the gallery is rebuilt per render, so
// one variable serves every copy.
int32_t radioGroup = 1;

}  // namespace

void AddGalleryButtons(NuControl& parent) {
    auto* rows = new NuLayoutVertical(&parent);

    NuControl* pushes = AddRow(parent, *rows, "pushbuttons", 24);
    Add(pushes, new NuButton(pushes, NuString("push"), Text("Push")), 70);
    auto* switched = Add(pushes, new NuButton(pushes, NuString("switch"), Text("Switched")), 70);
    switched->SetSwitchable(true);
    switched->SetSwitched(true);
    auto* flat = Add(pushes, new NuButton(pushes, NuString("flat"), Text("Flat")), 60);
    flat->SetControlType(kControlTypeNoBackground);
    flat->SetFaintBackground(true);
    Add(pushes, new NuRepeaterButton(pushes, NuString("repeat"), NuContentData::CreateFromIcon(kStdIconPlus, 0)), 24);
    auto* disabled = Add(pushes, new NuButton(pushes, NuString("disabled"), Text("Disabled")), 70);
    disabled->SetEnabled(false);

    NuControl* radios = AddRow(parent, *rows, "radiobuttons", 24);
    // Reset before the buttons join, so that an earlier gallery cannot carry its choice over. The
    // buttons stand for 0, 1 and 2, so 1 selects "Mid", which the pixel test expects to show the
    // pressed face.
    radioGroup = 1;
    NuButton* first = nullptr;
    const char* names[] = {"Low", "Mid", "High"};
    for (int32_t i = 0; i < 3; ++i) {
        auto* radio = Add(radios, new NuButton(radios, NuString(names[i]), Text(names[i])), 50);
        radio->SetSwitchable(true);
        // The group is tied together through its first button: first is still null when "Low"
        // joins, and "Mid" and "High" are then passed "Low".
        radio->JoinGroup(&radioGroup, i, first);
        if (first == nullptr)
            first = radio;
    }

    NuControl* standard = AddRow(parent, *rows, "standardbuttons", 24);
    for (int32_t kind = 0; kind < 6; ++kind) {
        // The ids run from "std0" to "std5", after the kind number, and the layout test looks up
        // the first and the last of them. Only "std0" becomes the default button.
        NuButton* button = NuButton::NuButtonStandard(standard, NuString("std") + NuString::FromInteger(kind), kind);
        Add(standard, button, 60);
        if (kind == 0)
            button->SetDefault();
    }

    NuControl* info = AddRow(parent, *rows, "infobuttons", 44);
    Add(info, new NuButtonWithInfo(info, NuString("infobutton"), NuString("Load"), NuString("Opens a preset file."),
                                   kStdIconLoad),
        170);
    // The counterpart without an icon: -1 stands where the button before it names one.
    Add(info, new NuButtonWithInfo(info, NuString("infonoicon"), NuString("Reset"), NuString("Back to defaults."), -1),
        150);

    NuControl* checks = AddRow(parent, *rows, "checkboxes", 22);
    Add(checks, new NuCheckBox(checks, NuString("off"), Text("Off")), 60);
    Add(checks, new NuCheckBox(checks, NuString("on"), Text("On"), NuBindable<int8_t>::Value(1)), 60);
    // Starts at 2, beyond the 0 and 1 of a plain check box, which is why the three-state mode is
    // switched on for this box alone.
    auto* grayed = Add(checks, new NuCheckBox(checks, NuString("grayed"), Text("Grayed"), NuBindable<int8_t>::Value(2)),
                       80);
    grayed->SetThreeState(true);

    NuControl* more = AddRow(parent, *rows, "checkboxinfo", 40);
    Add(more, new NuCheckBoxWithInfo(more, NuString("checkinfo"), NuString("Follow"), NuString("Tracks the host tempo."),
                                     NuBindable<int8_t>::Value(1)),
        170);
    // Both start on; the group keeps the first.
    auto* holder = new GroupHolder();
    // Hands the holder to the parent's attachments, so nothing here deletes it. The raw pointer
    // stays usable below, where each box joins the group right after it is made.
    parent.GetAttachedData().SetOwnedObject(NuTaggedTable<16>::MakeTag('C', 'B', 'G', 'r'), holder);
    // The order matters: "Left" joins first, so it is the one that stays on.
    for (const char* name : {"Left", "Right"}) {
        auto* box = Add(more, new NuCheckBox(more, NuString(name), Text(name), NuBindable<int8_t>::Value(1)), 60);
        holder->group.Add(box);
    }
}
