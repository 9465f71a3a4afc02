/*
 * Fills the textured style's looks from its XML definition and answers where definitions lie and
 * how wide a control's frame is. Initialize runs the base part, then ReadElements reads one
 * element after another into the look fields, raising control sizes as it goes. Its last step
 * copies each framing set's borders into ContentBorders, which GetFrameSize reads; before that,
 * the borders are zero.
 */
#include "ui/style/textured_style.h"

#include "core/exception.h"
#include "core/file.h"
#include "io/resource_container.h"
#include "io/xml_item.h"
#include "ui/style/style_values.h"
#include "ui/values/enum_names.h"

NuTexturedStyle::NuTexturedStyle() : DefaultStyleName("Default") {}

NuTexturedStyle::~NuTexturedStyle() = default;

void NuTexturedStyle::GetInfo(NuStyleInfo& info) {
    info.first = 0;
    info.second = 1;
    info.className = NuString("NuTexturedStyle");
    info.description = NuString("Universal textured style using XML definition");
    info.credits = NuString("Tonalign");
}

// An explicitly set folder wins without a check that it exists. Next comes the user's folder, if
// present, and last the one under the data path, which is returned even when it does not exist.
NuString NuTexturedStyle::GetStylesFolder() {
    if (!folder_.IsEmpty())
        return folder_;
    const NuString user = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), NuString("NuTexturedStyles"));
    if (NuFile::Exists(user))
        return user;
    return NuFile::CombinePath(NuFile::GetSystemPath(kNuPathData), NuString("NuTexturedStyles"));
}

void NuTexturedStyle::SaveConfiguration(NuXMLItem& configuration) {
    NuBaseStyle::SaveConfiguration(configuration);
    // Saves StyleName, not DefaultStyleName, next to what the base style has written.
    configuration.SetAttribute(NuString("Style"), StyleName);
}

void NuTexturedStyle::GetFrameSize(int32_t type, bool inner, int32_t& x, int32_t& y) {
    (void)inner;
    // The type indexes ContentBorders, so a number outside 0 to kControlTypeCount - 1 must stop
    // here; it reports no frame. The inner flag makes no difference to the result.
    if (type < 0 || type >= kControlTypeCount) {
        x = y = 0;
        return;
    }
    x = ContentBorders[type].BorderX;
    y = ContentBorders[type].BorderY;
}

void NuTexturedStyle::Initialize(NuWindows* windows) {
    NuBaseStyle::Initialize(windows);
    ReadElements(GetDefinition());
}

// Nothing is rolled back on failure: an exception outside the two rotary blocks leaves this
// method, and the looks read before it keep their new contents.
void NuTexturedStyle::ReadElements(NuXMLItem& root) {
    ReadFrameLook(Window, *root.GetRequiredSubItem(NuString("window")));
    ReadFrameLook(Panel, *root.GetRequiredSubItem(NuString("panel")));
    // Sizes come from the normal state's image alone; a larger image in another state does not
    // enlarge the control.
    RaiseControlSizes(Panel.Image.States[kTextureStateNormal], kControlTypePanel);
    ReadFrameLook(Control, *root.GetRequiredSubItem(NuString("control")));
    ReadFrameLook(Edit, *root.GetRequiredSubItem(NuString("edit")));
    ReadFrameLook(Menu, *root.GetRequiredSubItem(NuString("menu")));
    ReadButtonLook(Button, *root.GetRequiredSubItem(NuString("button")));
    ReadButtonLook(CaptionButton, *root.GetRequiredSubItem(NuString("captionbutton")));

    // Shared by check boxes and radio buttons, so a "radiobutton" element, once present, needs the
    // same four children as "checkbox".
    auto readCheck = [this](NuCheckLook& look, NuXMLItem& element) {
        ReadStateImageSet(look.Image, *element.GetRequiredSubItem(NuString("image")));
        ReadStateImageSet(look.On, *element.GetRequiredSubItem(NuString("on")));
        ReadStateImageSet(look.Off, *element.GetRequiredSubItem(NuString("off")));
        ReadStateImageSet(look.Grayed, *element.GetRequiredSubItem(NuString("grayed")));
    };
    readCheck(CheckBox, *root.GetRequiredSubItem(NuString("checkbox")));
    // Optional, unlike its neighbours. The fallback takes the check box's sets, so CheckBox must
    // be read before this point.
    if (NuXMLItem* radio = root.FindSubItem(NuString("radiobutton"))) {
        readCheck(RadioButton, *radio);
    } else {
        RadioButton.Image = CheckBox.Image;
        RadioButton.On = CheckBox.On;
        RadioButton.Off = CheckBox.Off;
        RadioButton.Grayed = CheckBox.Grayed;
    }

    ReadSliderLook(Tracker, *root.GetRequiredSubItem(NuString("tracker")));
    RaiseControlSizes(Tracker.Image.States[kTextureStateNormal], kControlTypeTracker);
    ReadSliderLook(ProgressBar, *root.GetRequiredSubItem(NuString("progressbar")));
    RaiseControlSizes(ProgressBar.Image.States[kTextureStateNormal], kControlTypeProgressBar);

    // The rotary looks are optional in effect: a failure inside one is
    // dropped and the reading goes on.
    try {
        ReadRotaryLook(Rotator, *root.GetRequiredSubItem(NuString("rotator")));
    } catch (...) {
    }
    // A block of its own, so that a failed rotator does not keep the knob from being read. If the
    // knob's reading throws, the size assignments below are skipped too.
    try {
        ReadRotaryLook(Knob, *root.GetRequiredSubItem(NuString("knob")));
        NuTextureLayer* first = Knob.ValueButton.States[kTextureStateNormal].GetLayer(0);
        ControlSize size;
        if (first != nullptr) {
            size.width = first->Bitmap.GetWidth();
            size.height = static_cast<int32_t>(first->Bitmap.GetHeight() * GetResizeY());
        }
        // Assigned outright, where the other types go through RaiseControlSizes. Default and
        // minimal size end up equal, and they come from the first layer of the value button's set,
        // not from Image.
        DefaultSize(kControlTypeKnob) = size;
        MinimalSize(kControlTypeKnob) = size;
    } catch (...) {
    }

    ReadScrollBarLook(HScrollBar, *root.GetRequiredSubItem(NuString("hscrollbar")));
    RaiseControlSizes(HScrollBar.Image.States[kTextureStateNormal], kControlTypeHScrollBar);
    ReadScrollBarLook(VScrollBar, *root.GetRequiredSubItem(NuString("vscrollbar")));
    RaiseControlSizes(VScrollBar.Image.States[kTextureStateNormal], kControlTypeVScrollBar);
    ReadStripLook(TabSet, *root.GetRequiredSubItem(NuString("tabset")));
    RaiseControlSizes(TabSet.Image.States[kTextureStateNormal], kControlTypeTabSet);
    // The tabs count as well as the strip behind them, so the control gets room for the larger of
    // the two; the menu bar does the same.
    RaiseControlSizes(TabSet.Item.States[kTextureStateNormal], kControlTypeTabSet);
    ReadStripLook(MenuBar, *root.GetRequiredSubItem(NuString("menubar")));
    RaiseControlSizes(MenuBar.Image.States[kTextureStateNormal], kControlTypeMenuBar);
    RaiseControlSizes(MenuBar.Item.States[kTextureStateNormal], kControlTypeMenuBar);

    NuXMLItem* checkIcons = root.GetRequiredSubItem(NuString("controlcheckbox"));
    LoadImage(CheckIcons.IconOn, checkIcons->GetRequiredAttribute(NuString("iconon")), true);
    LoadImage(CheckIcons.IconOff, checkIcons->GetRequiredAttribute(NuString("iconoff")), true);
    LoadImage(CheckIcons.IconGrayed, checkIcons->GetRequiredAttribute(NuString("icongrayed")), true);
    CheckIconAlpha = static_cast<uint8_t>(NuStyleValues::ReadInteger(*checkIcons, "alpha", 255));

    NuXMLItem* list = root.GetRequiredSubItem(NuString("listcontrol"));
    ReadStateImageSet(ListItems.Selector, *list->GetRequiredSubItem(NuString("selector")));
    ReadStateImageSet(ListItems.SelectedItem, *list->GetRequiredSubItem(NuString("selecteditem")));
    // The same element that gave the Menu frame above; its row images go into MenuItems, which
    // DrawItemSelection uses for menus in place of ListItems.
    NuXMLItem* menu = root.GetRequiredSubItem(NuString("menu"));
    ReadStateImageSet(MenuItems.Selector, *menu->GetRequiredSubItem(NuString("selector")));
    ReadStateImageSet(MenuItems.SelectedItem, *menu->GetRequiredSubItem(NuString("selecteditem")));

    NuXMLItem* tree = root.GetRequiredSubItem(NuString("treecontrol"));
    TreeLineColor = NuColor::FromHexText(tree->GetAttribute(NuString("linecolor"), NuString("000000A0")));
    TreeFillColor = NuColor::FromHexText(tree->GetAttribute(NuString("fillcolor"), NuString("C0C0C0C0")));
    // How far the expander's strokes stay inside its rectangle. DrawTreeExpander applies it as
    // read, without scaling.
    ParentCrossOffset = NuStyleValues::ReadInteger(*tree, "parentcrossoffset", 3);

    NuXMLItem* splitter = root.GetRequiredSubItem(NuString("splitter"));
    ReadStateImageSet(Splitter.VImage, *splitter->GetRequiredSubItem(NuString("vimage")));
    ReadStateImageSet(Splitter.HImage, *splitter->GetRequiredSubItem(NuString("himage")));

    // Indexed by control type, so the order must follow the numbers of the kControlType constants:
    // entry 2 frames type 2 with Window.Image, while the null entry 5 leaves type 5 without a
    // border. A type inserted in the middle needs its entry at the same place. Several types may
    // share one set, as the two Edit entries do.
    const NuStateImageSet* framing[kControlTypeCount] = {
        nullptr,           nullptr,         &Window.Image,        &Panel.Image,      &Control.Image,
        nullptr,           &Button.Image,   &CaptionButton.Image, &CheckBox.Image,   &Tracker.Image,
        &Rotator.Image,    &Knob.Image,     &HScrollBar.Image,    &VScrollBar.Image, &Edit.Image,
        &Edit.Image,       &ProgressBar.Image, &Control.Image,    &Control.Image,    &TabSet.Image,
        &Menu.Image,       &MenuBar.Image,
    };
    for (int32_t t = 0; t < kControlTypeCount; ++t) {
        // Starts at zero for every type, so a null entry also clears what an earlier reading left.
        // The values are copied, so a later change to a look's set does not reach ContentBorders
        // by itself.
        ContentBorder border;
        if (const NuStateImageSet* set = framing[t]) {
            border.BorderX = set->BorderX;
            border.BorderY = set->BorderY;
            border.ContentOffsetX = set->ContentOffsetX;
            border.ContentOffsetY = set->ContentOffsetY;
        }
        ContentBorders[t] = border;
    }
}
