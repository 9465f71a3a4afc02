/*
 * Collects pointers to the state image sets of a style into one flat list, each with a path-like
 * name for messages and a control type that supplies its drawing size. Similar looks are walked in
 * pairs, and the address of the current look decides its name and type. Sets that a style may
 * leave out are listed only when the style has them. The style must be initialised first, because
 * those choices read its loaded values.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"

// Every state image set of a textured style with its name and the control
// type whose sizes it is drawn at (the completeness test and the style
// resources picture walk the same list).
struct NuNamedStateImageSet {
    // Element and part joined by a slash, such as "window/smallcaption".
    std::string name;
    // Points into the style and is not owned, so an entry is valid only while that style lives.
    NuStateImageSet* set;
    int32_t type;  // the type whose sizes it is drawn at
};

inline std::vector<NuNamedStateImageSet> NuEveryStateImageSet(NuTexturedStyle& s) {
    std::vector<NuNamedStateImageSet> sets;
    const struct {
        const char* name;
        NuFrameLook* look;
        int32_t type;
    } frames[] = {{"window", &s.Window, kControlTypeWindow},
                  {"panel", &s.Panel, kControlTypePanel},
                  {"control", &s.Control, kControlTypeControl},
                  {"edit", &s.Edit, kControlTypeEdit},
                  {"menu", &s.Menu, kControlTypeMenu}};
    for (const auto& f : frames) {
        sets.push_back({std::string(f.name) + "/image", &f.look->Image, f.type});
        // The order must match the indices of Captions: entry 0 is named "smallcaption", entry 2
        // "largecaption".
        const char* captions[] = {"smallcaption", "normalcaption", "largecaption"};
        for (int32_t c = 0; c < 3; ++c)
            sets.push_back({std::string(f.name) + "/" + captions[c], &f.look->Captions[c], f.type});
    }
    // Menu items have no type of their own here; they are drawn at the menu's sizes.
    sets.push_back({"menu/selector", &s.MenuItems.Selector, kControlTypeMenu});
    sets.push_back({"menu/selecteditem", &s.MenuItems.SelectedItem, kControlTypeMenu});
    sets.push_back({"button/image", &s.Button.Image, kControlTypeButton});
    sets.push_back({"captionbutton/image", &s.CaptionButton.Image, kControlTypeCaptionButton});
    // Radio buttons share kControlTypeCheckBox, so only the name tells the two looks apart.
    for (NuCheckLook* look : {&s.CheckBox, &s.RadioButton}) {
        const std::string n = look == &s.CheckBox ? "checkbox/" : "radiobutton/";
        sets.push_back({n + "image", &look->Image, kControlTypeCheckBox});
        sets.push_back({n + "on", &look->On, kControlTypeCheckBox});
        sets.push_back({n + "off", &look->Off, kControlTypeCheckBox});
        sets.push_back({n + "grayed", &look->Grayed, kControlTypeCheckBox});
    }
    for (NuSliderLook* look : {&s.Tracker, &s.ProgressBar}) {
        const bool tracker = look == &s.Tracker;
        const std::string n = tracker ? "tracker/" : "progressbar/";
        const int32_t type = tracker ? kControlTypeTracker : kControlTypeProgressBar;
        sets.push_back({n + "image", &look->Image, type});
        sets.push_back({n + "selector", &look->Selector, type});
        // Value buttons are optional: with EnableValueButton at 0 the set is left out, so that
        // callers do not expect a Normal state in it.
        if (look->EnableValueButton != 0)
            sets.push_back({n + "valuebutton", &look->ValueButton, type});
    }
    for (NuRotaryLook* look : {&s.Rotator, &s.Knob}) {
        const bool rotator = look == &s.Rotator;
        const std::string n = rotator ? "rotator/" : "knob/";
        const int32_t type = rotator ? kControlTypeRotator : kControlTypeKnob;
        // Each set of a rotary look is optional.
        for (auto part : {std::make_pair("image", &look->Image), std::make_pair("selector", &look->Selector),
                          std::make_pair("valuebutton", &look->ValueButton)})
            if (part.second->States[kTextureStateNormal].Present)
                sets.push_back({n + part.first, part.second, type});
    }
    for (NuScrollBarLook* look : {&s.HScrollBar, &s.VScrollBar}) {
        const bool h = look == &s.HScrollBar;
        const std::string n = h ? "hscrollbar/" : "vscrollbar/";
        const int32_t type = h ? kControlTypeHScrollBar : kControlTypeVScrollBar;
        // The image and the locator both get the whole bar's type, so a locator is drawn at the
        // size of the bar.
        sets.push_back({n + "image", &look->Image, type});
        sets.push_back({n + "locator", &look->Locator, type});
    }
    for (NuStripLook* look : {&s.TabSet, &s.MenuBar}) {
        const bool tabs = look == &s.TabSet;
        const std::string n = tabs ? "tabset/" : "menubar/";
        const int32_t type = tabs ? kControlTypeTabSet : kControlTypeMenuBar;
        sets.push_back({n + "image", &look->Image, type});
        sets.push_back({n + "item", &look->Item, type});
        sets.push_back({n + "selecteditem", &look->SelectedItem, type});
    }
    sets.push_back({"listcontrol/selector", &s.ListItems.Selector, kControlTypeListBox});
    sets.push_back({"listcontrol/selecteditem", &s.ListItems.SelectedItem, kControlTypeListBox});
    // Both splitter images borrow the panel's sizes.
    sets.push_back({"splitter/vimage", &s.Splitter.VImage, kControlTypePanel});
    sets.push_back({"splitter/himage", &s.Splitter.HImage, kControlTypePanel});
    return sets;
}
