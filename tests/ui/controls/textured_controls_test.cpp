// The default style's looks of the standard controls, and the caption
// panels of captioned windows and panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "io/xml_item.h"
#include "tests/core/scratch_folder.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/composite/bar_meter.h"
#include "ui/composite/keyboard_control.h"
#include "ui/composite/peak_meter.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/splitter.h"
#include "ui/controls/vector_editor.h"
#include "ui/controls/zoomer.h"
#include "ui/files/file_selector.h"
#include "ui/lists/menu_bar.h"
#include "ui/controls/check_box.h"
#include "ui/controls/color_button.h"
#include "ui/controls/color_editor_field.h"
#include "ui/controls/edit.h"
#include "ui/controls/knob.h"
#include "ui/controls/panel.h"
#include "ui/controls/progress_bar.h"
#include "ui/controls/scroll_bar.h"
#include "ui/controls/static.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tab_set.h"
#include "ui/controls/tracker.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/files/directory_tree_control.h"
#include "ui/files/file_list_box.h"
#include "ui/graphs/axis_renderer.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/graphs/static_axis.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/lists/list_box.h"
#include "ui/lists/menu.h"
#include "ui/lists/preset_tree_control.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/lists/tree_control.h"
#include "ui/presets/color_editor.h"
#include "ui/style/textured_style.h"
#include "ui/text/system_font.h"
#include "ui/values/enum_names.h"
#include "ui/values/value_number.h"
#include "ui/window/caption_button.h"
#include "ui/window/help_page.h"
#include "ui/window/layout.h"
#include "ui/window/native_window.h"
#include "ui/window/std_metric.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

namespace {

using namespace textured_test;

// One row per control type and class; later controls add theirs.
struct SweepRow {
    // The type the sweep passes to the style for sizes and caption looks. It has to agree with the
    // type the made control carries, or the control is measured as one kind and painted as
    // another.
    int32_t type;
    // Only used to name the row in a failure message; no lookup depends on it.
    const char* className;
    // Makes a new control on each call, and the sweep deletes it. Rows for menus and top-level
    // windows ignore the parent they are given.
    std::function<NuControl*(NuControl* parent)> make;
    // Gives the address of the control's state byte, which the sweep writes before each paint. The
    // function has to be the StateOf of the same class that make builds.
    uint8_t* (*state)(NuControl*);
    // False for a control of a painting type that is drawn unframed and
    // leaves its look to its children.
    bool ownLook = true;
};

// Reaches the state byte of a control made as Stated<T>. The cast isn't checked at run time: with
// a T other than the one the row's make used, the returned address would be meaningless.
template <typename T>
uint8_t* StateOf(NuControl* c) {
    return &static_cast<Stated<T>*>(c)->state;
}

// A value at 5 in the range 0 to 10, so a control showing it stands halfway and not at either end.
// Each call makes a new object, and the tracker row calls it twice to get two independent values.
NuValue* HalfValue() { return new NuValueDouble(NuValue::ValueRef<double>::Own(5.0), 0.0, 10.0); }

// Builds the rows in two parts: first a list with the control type written out, then rows appended
// through a helper that asks a sample control for its type. The factories are stored and run
// later, so they capture what they need by value or point to statics.
std::vector<SweepRow> SweepTable() {
    // Returns a factory for a bare NuControl that is given the wanted type afterwards. This covers
    // types by their number alone, without the class that normally carries them. The inner lambda
    // copies the type because it runs long after this call has ended.
    auto plain = [](int32_t type) {
        return [type](NuControl* parent) {
            auto* c = new Stated<NuControl>(parent, NuString("plain"));
            c->SetControlType(type);
            return static_cast<NuControl*>(c);
        };
    };
    // Shared by the rows with a text caption. The lambdas capture the reference object by value,
    // since this local is gone by the time the sweep calls them.
    const NuContentDataRef text = NuContentData::CreateFromString(NuString("Text"), 0);
    std::vector<SweepRow> rows = {
        {kControlTypeWindow, "NuControl", plain(kControlTypeWindow), StateOf<NuControl>},
        {kControlTypePanel, "NuPanel",
         [](NuControl* p) { return new Stated<NuPanel>(p, NuString("panel"), true); }, StateOf<NuPanel>},
        {kControlTypeControl, "NuControl", plain(kControlTypeControl), StateOf<NuControl>},
        {kControlTypeListBox, "NuStringListBox",
         [](NuControl* p) {
             auto* list = new Stated<NuStringListBox>(p, NuString("list"));
             auto* items = new NuStringListBox::ItemList();
             for (const char* name : {"One", "Two", "Three"})
                 items->Add(new NuStringListBoxItem(NuString(name), 0, nullptr));
             list->SetItems(items);
             // Item checks are switched on so that the check marks beside the three items are part
             // of what gets painted.
             list->GetOptions().itemchecks = true;
             return static_cast<NuControl*>(list);
         },
         StateOf<NuStringListBox>},
        {kControlTypeTreeControl, "NuTreeControl",
         [](NuControl* p) {
             auto* tree = new Stated<NuTreeControl>(p, NuString("tree"));
             // A root with two children, so there is a parent item as well as leaf items to draw.
             NuTreeControlItem* top = tree->CreateRootItem();
             for (int32_t i = 0; i < 2; ++i)
                 top->AppendChild(new NuTreeControlItem());
             tree->SetOption(NuTreeControl::kItemChecks, true);
             return static_cast<NuControl*>(tree);
         },
         StateOf<NuTreeControl>},
        {kControlTypeTreeControl, "NuPresetTreeControl",
         [](NuControl* p) {
             auto* tree = new Stated<NuPresetTreeControl>(p, NuString("presets"));
             auto* top = new NuPresetTreeNode();
             top->AppendChild(new NuPresetTreeNode());
             tree->SetRoot(top);
             return static_cast<NuControl*>(tree);
         },
         StateOf<NuPresetTreeControl>},
        {kControlTypeSwitcher, "NuControl", plain(kControlTypeSwitcher), StateOf<NuControl>},
        // Menus are windows of their own: no parent.
        {kControlTypeMenu, "NuMenu",
         [](NuControl*) {
             // Made without a parent, so root doesn't take part in its lifetime; the delete at the
             // end of the sweep's inner loop is what ends it.
             auto* menu = new Stated<NuMenu>(nullptr, NuString("menu"));
             menu->AddItem(NuMenuItem::NuMenuItemWithIcon(NuString("Item"), -1, 1));
             return static_cast<NuControl*>(menu);
         },
         StateOf<NuMenu>},
        {kControlTypeMenu, "NuWindowMenu",
         [](NuControl*) { return static_cast<NuControl*>(new Stated<NuWindowMenu>(NuString("windowmenu"))); },
         StateOf<NuWindowMenu>},
        {kControlTypeButton, "NuButton",
         [text](NuControl* p) { return new Stated<NuButton>(p, NuString("button"), text); }, StateOf<NuButton>},
        {kControlTypeCaptionButton, "NuButton",
         [text](NuControl* p) {
             auto* b = new Stated<NuButton>(p, NuString("captionbutton"), text);
             // The class stays NuButton and only the type changes, so this row checks the caption
             // button look on the same code as the plain button row.
             b->SetControlType(kControlTypeCaptionButton);
             return static_cast<NuControl*>(b);
         },
         StateOf<NuButton>},
        // Colour buttons: the button's look with the colour inside.
        {kControlTypeButton, "NuColorButton",
         [](NuControl* p) {
             return new Stated<NuColorButton>(p, NuString("color"), NuColorBinding::Value(NuColor{0, 128, 255, 255}));
         },
         StateOf<NuColorButton>},
        {kControlTypeButton, "NuColorSelectButton",
         [](NuControl* p) {
             return new Stated<NuColorSelectButton>(p, NuString("select"),
                                                    NuColorBinding::Value(NuColor{0, 128, 255, 255}));
         },
         StateOf<NuColorSelectButton>},
        {kControlTypeCheckBox, "NuCheckBox",
         [text](NuControl* p) { return new Stated<NuCheckBox>(p, NuString("check"), text); }, StateOf<NuCheckBox>},
        {kControlTypeProgressBar, "NuProgressBar",
         [](NuControl* p) {
             auto* b = new Stated<NuProgressBar>(p, NuString("progress"));
             // Half filled, which gives both the filled and the empty part of the bar some width.
             b->SetPosition(0.5);
             return static_cast<NuControl*>(b);
         },
         StateOf<NuProgressBar>},
        {kControlTypeEdit, "NuEdit",
         [](NuControl* p) { return new Stated<NuEdit>(p, NuString("edit"), NuString("abc"), false); },
         StateOf<NuEdit>},
        {kControlTypeTabSet, "NuTabSet",
         [](NuControl* p) { return new Stated<NuTabSet>(p, NuString("tabs"), true); }, StateOf<NuTabSet>},
        {kControlTypeMenuBar, "NuControl", plain(kControlTypeMenuBar), StateOf<NuControl>},
        // Value controls and scroll bars.
        {kControlTypeTracker, "NuTracker",
         [](NuControl* p) { return new Stated<NuTracker>(p, NuString("tracker"), HalfValue(), true, HalfValue(), true); },
         StateOf<NuTracker>},
        {kControlTypeRotator, "NuRotator",
         [](NuControl* p) { return new Stated<NuRotator>(p, NuString("rotator"), HalfValue(), true); },
         StateOf<NuRotator>},
        {kControlTypeKnob, "NuKnob", [](NuControl* p) { return new Stated<NuKnob>(p, NuString("knob"), HalfValue(), true); },
         StateOf<NuKnob>},
        {kControlTypeEdit, "NuValueButton",
         [](NuControl* p) { return new Stated<NuValueButton>(p, NuString("valuebutton"), HalfValue(), true); },
         StateOf<NuValueButton>},
        {kControlTypeSwitcher, "NuSwitcher",
         [](NuControl* p) { return new Stated<NuSwitcher>(p, NuString("switcher"), HalfValue(), true); },
         StateOf<NuSwitcher>},
        {kControlTypeHScrollBar, "NuScrollBar",
         [](NuControl* p) { return new Stated<NuScrollBar>(p, NuString("h"), NuScrollBar::kHorizontal, 0, 99, 45, 10, 1); },
         StateOf<NuScrollBar>},
        {kControlTypeVScrollBar, "NuScrollBar",
         [](NuControl* p) { return new Stated<NuScrollBar>(p, NuString("v"), NuScrollBar::kVertical, 0, 99, 45, 10, 1); },
         StateOf<NuScrollBar>},
        {kControlTypeStatic, "NuStatic",
         [text](NuControl* p) { return new Stated<NuStatic>(p, NuString("static"), text); }, StateOf<NuStatic>},
        {kControlTypeEmpty, "NuControl", plain(kControlTypeEmpty), StateOf<NuControl>},
        {kControlTypeNoBackground, "NuControl", plain(kControlTypeNoBackground), StateOf<NuControl>},
        // The colour field paints only its own bitmaps.
        {kControlTypeNoBackground, "NuColorEditorField",
         [](NuControl* p) { return new Stated<NuColorEditorField>(p, NuString("field")); },
         StateOf<NuColorEditorField>},
        // Composite controls: the keyboard draws nothing of its own, its keys do.
        {kControlTypeEmpty, "NuKeyboardControl",
         [](NuControl* p) {
             return new Stated<NuKeyboardControl>(p, NuString("Keyboard"), &NuCharFilter::AllFilter::Shared, true);
         },
         StateOf<NuKeyboardControl>},
        // Meters: a column of bars with its name and box (an unframed panel),
        // a bar with a level, and the scale beside them.
        {kControlTypePanel, "NuPeakMeter",
         [](NuControl* p) {
             auto* meter = new Stated<NuPeakMeter::PeakMeter>(p, NuString("In"));
             // A level is fed in and the display updated before the first paint, so the meter
             // isn't painted in its initial state. The false at the end of this row marks it as a
             // control that paints nothing itself.
             meter->AddValue(0, 0.5, 64);
             meter->UpdateDisplay();
             return static_cast<NuControl*>(meter);
         },
         StateOf<NuPeakMeter::PeakMeter>, false},
        {kControlTypeNoBackground, "NuBarMeter",
         [](NuControl* p) {
             auto* bar = new Stated<NuBarMeter>(p, NuString("bar"), false, false, 0, 32, 16);
             // Static because the bar is handed its address and is painted after this lambda has
             // returned. Successive bars share the one range, and each call sets it to 0.7 again.
             static NuBarMeter::RangeColor level;
             level.SetTo(0.7);
             bar->AddRange(&level);
             return static_cast<NuControl*>(bar);
         },
         StateOf<NuBarMeter>},
        {kControlTypeStatic, "NuStaticAxis",
         [](NuControl* p) {
             // The axis gets a pointer to the renderer, so the renderer has to live beyond this
             // call; one instance serves all the axes the row makes.
             static NuAxisRendererVolumedB renderer(0);
             return static_cast<NuControl*>(new Stated<NuStaticAxis>(p, NuString("dB"), &renderer));
         },
         StateOf<NuStaticAxis>},
        {kControlTypeControl, "NuGraphEditor",
         [](NuControl* p) { return static_cast<NuControl*>(new Stated<NuGraphEditor>(p, NuString("graph"))); },
         StateOf<NuGraphEditor>},
        {kControlTypeControl, "NuEnvelopeEditorControl",
         [](NuControl* p) {
             // The inner lambda runs once, on the first call, and gives the envelope its end
             // points 0.2 and 0.8. Later editors get the address of the same envelope, so the end
             // points aren't added again for each control.
             static NuEnvelope envelope = [] {
                 NuEnvelope e;
                 NuEnvelopeGraphBase::AddEndPoints(e, 0.2, 0.8);
                 return e;
             }();
             return static_cast<NuControl*>(new Stated<NuEnvelopeEditorControl>(p, NuString("envelope"), &envelope));
         },
         StateOf<NuEnvelopeEditorControl>},
        // A window of its own over steps that outlive it.
        {kControlTypeWindow, "NuStepSequencerEditor",
         [](NuControl*) {
             // The editor receives the addresses of the count and the values, which is why both
             // are static. The count of 8 stays within the 32 values.
             static int32_t count = 8;
             static float values[32] = {};
             return static_cast<NuControl*>(new Stated<NuStepSequencerEditor>(
                 NuString("StepSequencerEditor"), NuString("Step sequencer"), &count, values, nullptr, nullptr));
         },
         StateOf<NuStepSequencerEditor>},
        // The picker dialog: a window of its own; its picker is a row below.
        {kControlTypeWindow, "NuStringListBoxWithTreeWindow",
         [](NuControl*) {
             return static_cast<NuControl*>(new Stated<NuStringListBoxWithTreeWindow>(
                 NuString("ParameterSelector"), NuString("Select parameter"), NuString("Global")));
         },
         StateOf<NuStringListBoxWithTreeWindow>},
    };
    // The classes the control loader builds for its element names, made as
    // its creators make them; the type is the one the class gives itself.
    const auto loaded = [&rows](const char* className, std::function<NuControl*(NuControl*)> make,
                                uint8_t* (*state)(NuControl*)) {
        // Builds one control without a parent just to read its type, and the unique_ptr deletes it
        // at the end of the call. A class added through this helper must therefore be
        // constructible with a null parent, and its constructor runs once more than the sweep
        // needs.
        std::unique_ptr<NuControl> probe(make(nullptr));
        // The factory is stored for the sweep as well, so it must be able to run many times and
        // give a new control each time.
        rows.push_back(SweepRow{probe->GetControlType(), className, make, state});
    };
    // Content with an empty string for the repeater button, captured by value for the same reason
    // as the text above.
    const NuContentDataRef empty = NuContentData::CreateFromString(NuString(), 24);
    loaded("NuContainer", [](NuControl* p) { return new Stated<NuContainer>(p, NuString(), false); },
           StateOf<NuContainer>);
    loaded("NuStaticMultiLine",
           [](NuControl* p) { return new Stated<NuStaticMultiLine>(p, NuString(), NuString("Text"), 8); },
           StateOf<NuStaticMultiLine>);
    loaded("NuRepeaterButton", [empty](NuControl* p) { return new Stated<NuRepeaterButton>(p, NuString(), empty); },
           StateOf<NuRepeaterButton>);
    loaded("NuComboEdit", [](NuControl* p) { return new Stated<NuComboEdit>(p, NuString(), NuString("48000")); },
           StateOf<NuComboEdit>);
    loaded("NuMultiLineEdit",
           [](NuControl* p) { return new Stated<NuMultiLineEdit>(p, NuString(), NuString("a\nb"), true); },
           StateOf<NuMultiLineEdit>);
    loaded("NuListBox", [](NuControl* p) { return new Stated<NuListBox>(p, NuString()); }, StateOf<NuListBox>);
    loaded("NuMenuBar",
           [](NuControl* p) {
               // Two entries give the bar more than one item to place and paint.
               auto* bar = new Stated<NuMenuBar>(p, NuString());
               for (const char* name : {"File", "Edit"})
                   bar->AddItem(new NuMenuBar::Item(NuContentData::CreateFromString(NuString(name), 24), nullptr,
                                                    false, true));
               return static_cast<NuControl*>(bar);
           },
           StateOf<NuMenuBar>);
    loaded("NuZoomer", [](NuControl* p) { return new Stated<NuZoomer>(p, NuString()); }, StateOf<NuZoomer>);
    loaded("NuSplitter", [](NuControl* p) { return new Stated<NuSplitter>(p, NuString(), false); },
           StateOf<NuSplitter>);
    loaded("NuVector2DEditor", [](NuControl* p) { return new Stated<NuVector2DEditor>(p, NuString()); },
           StateOf<NuVector2DEditor>);
    loaded("NuDirectoryTreeControl",
           [](NuControl* p) { return new Stated<NuDirectoryTreeControl>(p, NuString(), NuString(), false, true); },
           StateOf<NuDirectoryTreeControl>);
    loaded("NuFileListBox", [](NuControl* p) { return new Stated<NuFileListBox>(p, NuString(), false, true); },
           StateOf<NuFileListBox>);
    loaded("NuFileSelector",
           [](NuControl* p) { return new Stated<NuFileSelector>(p, NuString(), NuString(), nullptr, 118); },
           StateOf<NuFileSelector>);
    loaded("NuStringListBoxWithTree",
           [](NuControl* p) { return new Stated<NuStringListBoxWithTree>(p, NuString(), NuString("Global")); },
           StateOf<NuStringListBoxWithTree>);
    loaded("NuColorEditor",
           [](NuControl* p) { return new Stated<NuColorEditor>(p, NuString(), NuColorBinding::Own()); },
           StateOf<NuColorEditor>);
    loaded("NuSignalGeneratorEditor",
           [](NuControl* p) {
               const NuSignalGeneratorReference own;
               return new Stated<NuSignalGeneratorEditor>(p, NuString(), own, 0u, 0);
           },
           StateOf<NuSignalGeneratorEditor>);
    return rows;
}

// Tells whether the style has an image of its own for this type and state, or whether the state
// falls back to the normal image. The sweep asks this before it demands that a state look
// different from normal.
bool HasOwnImage(NuTexturedStyle& style, int32_t type, uint8_t state) {
    // Indexed by the control type's number, so the order of the entries is the data. Types without
    // an image set here hold null, and two types may share a set, as both edit entries do. A new
    // type needs its entry at its own index and a larger bound below.
    const NuStateImageSet* sets[] = {nullptr,
                                     nullptr,
                                     &style.Window.Image,
                                     &style.Panel.Image,
                                     &style.Control.Image,
                                     nullptr,
                                     &style.Button.Image,
                                     &style.CaptionButton.Image,
                                     &style.CheckBox.Image,
                                     &style.Tracker.Image,
                                     &style.Rotator.Image,
                                     &style.Knob.Image,
                                     &style.HScrollBar.Image,
                                     &style.VScrollBar.Image,
                                     &style.Edit.Image,
                                     &style.Edit.Image,
                                     nullptr,
                                     &style.Control.Image,
                                     &style.Control.Image,
                                     &style.TabSet.Image,
                                     &style.Menu.Image,
                                     &style.MenuBar.Image};
    // The table has 22 entries, 0 to 21. A type of 22 or more gets null, the same answer as a type
    // with no set.
    const NuStateImageSet* set = type < 22 ? sets[type] : nullptr;
    if (set == nullptr)
        return false;
    uint8_t alpha;
    // ChooseState returns a pointer into the set it was given, so the comparison has to be with
    // the copy's normal state. Comparing with the original's would give a difference for every
    // state. The alpha it fills in isn't needed.
    NuStateImageSet copy = *set;
    return &NuTexturedStyle::ChooseState(copy, state, alpha) != &copy.States[kTextureStateNormal];
}

// Runs each row through the captions its type supports, at two sizes and in all of kStates. It
// checks that something is painted exactly when the row should paint, and that a state with its
// own image differs from normal.
TEST_F(Textured, EveryCoveredControlFindsItsLookInEveryStateAndSize) {
    for (const SweepRow& row : SweepTable()) {
        // These types are expected to leave the target untouched in every state. The flag is used
        // both ways: a painting control that draws nothing fails, and so does one of these that
        // draws something.
        const bool paintsNothing =
            row.type == kControlTypeEmpty || row.type == kControlTypeNoBackground || row.type == kControlTypeStatic ||
            !row.ownLook;
        // Caption 0 runs for each row. Captions 1 to 3 run only where the style has a look for
        // that type, so a button, which has none, is painted just without a caption.
        for (int32_t caption = 0; caption <= 3; ++caption) {
            if (caption != 0 && style->GetCaptionLook(row.type, caption) == nullptr)
                continue;
            for (bool minimal : {false, true}) {
                // A new control for each caption and size, so nothing left by an earlier
                // combination can affect this one.
                NuControl* control = row.make(&root);
                control->SetCaptionType(caption);
                const NuBaseStyle::ControlSize size =
                    minimal ? style->MinimalSize(row.type) : style->DefaultSize(row.type);
                // Sizes of 8 or less are replaced by 60 by 24, which leaves room for a visible
                // look: a width of 8 becomes 60, while 9 is kept.
                int32_t w = size.width > 8 ? size.width : 60;
                int32_t h = size.height > 8 ? size.height : 24;
                if (caption != 0)
                    h += style->GetCaptionHeight(row.type, caption, false);
                control->SetSize(w, h);
                // The size is read back because the control may not keep the one it was asked for.
                // The painting has to cover the size the control really has.
                w = control->GetEffectiveWidth();
                h = control->GetEffectiveHeight();
                // Holds the painting for state 1. The comparison below needs it filled first, so 1
                // has to come before the other states in kStates; otherwise they would be compared
                // with an empty result and pass without proving anything.
                Painted normal;
                for (uint8_t state : kStates) {
                    *row.state(control) = state;
                    const Painted p = Paint(*style, *control, w, h);
                    const std::string where = std::string(row.className) + " type " + std::to_string(row.type) +
                                              " caption " + std::to_string(caption) + " state " +
                                              std::to_string(state) + (minimal ? " minimal" : " default");
                    // Checked for each state, so a state that finds no image at all shows up here
                    // even when it has no image of its own to compare.
                    EXPECT_EQ(p.changed, !paintsNothing) << where;
                    if (state == 1) {
                        normal = p;
                    } else if (!paintsNothing && caption == 0 && HasOwnImage(*style, row.type, state)) {
                        // Only without a caption: the comparison is about the type's own image
                        // set, which is the one HasOwnImage looks at.
                        EXPECT_NE(p.pixels, normal.pixels) << where;
                    }
                }
                // Deleted before the next one is made, so at most one swept control exists at a
                // time.
                delete control;
            }
        }
    }
}

// Paints the bar at zero, then paints only its background into a second bitmap, and compares the
// two pixel by pixel. A difference is allowed only in the column at BorderSize, where an empty
// bar's selector begins.
TEST_F(Textured, AProgressBarAtZeroShowsTheSelectorInTheBorderColumnOnly) {
    NuProgressBar bar(&root, NuString("bar"));
    bar.SetRange(0, 1, 0);
    bar.SetSize(80, 16);
    const Painted zero = Paint(*style, bar, 80, 16);
    // The same background with the selector drawn nowhere.
    NuSliderLook look = style->ProgressBar;
    NuBitmap target(NuSize{80, 16}, false);
    // Pixels the background leaves uncovered keep this colour, so it has to match the fill that
    // Paint starts from or they would count as differences.
    target.Fill(NuColor{255, 0, 255, 0});
    NuDrawerToNuBitmap drawer(&target);
    // The rectangle's right and bottom are inclusive: 79 and 15 cover the 80 by 16 bitmap. The
    // bar's own visual state is used so that both paintings pick the same image.
    NuTexturedStyle::DrawStateImageSet(look.Image, drawer, NuRect{0, 0, 79, 15}, bar.GetVisualState());
    const int32_t border = style->ProgressBar.BorderSize;
    bool selectorShown = false;
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 80; ++x) {
            // zero.pixels is one row after another, so with a width of 80 the pixel at x = 3, y =
            // 2 is entry 163.
            const bool same = zero.pixels[y * 80 + x] == target.GetRow(y)[x];
            if (x != border)
                EXPECT_TRUE(same) << x << "," << y;
            else
                selectorShown |= !same;
        }
    EXPECT_TRUE(selectorShown);
}

TEST_F(Textured, CheckMarksDrawTheirIconsAndStateThreeDrawsOn) {
    // Draws one mark into a fresh 16 by 16 bitmap and returns its pixels, so marks can be compared
    // whole. No control is passed, so the visual state has to be set on the drawer by hand.
    auto mark = [&](int32_t state) {
        NuBitmap target(NuSize{16, 16}, false);
        target.Fill(NuColor{255, 0, 255, 0});
        NuDrawerToNuBitmap drawer(&target);
        drawer.SetVisualState(1);
        style->DrawCheckMark(nullptr, drawer, state, NuRect{0, 0, 15, 15});
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 16; ++y)
            pixels.insert(pixels.end(), target.GetRow(y), target.GetRow(y) + 16);
        return pixels;
    };
    // 16 times 16 is 256 pixels, all in the fill colour: what mark would return if nothing were
    // drawn.
    const std::vector<uint32_t> blank(256, kKey);
    // State 0 is included: an unchecked box still draws an icon.
    for (int32_t state : {0, 1, 2})
        EXPECT_NE(mark(state), blank) << state;
    EXPECT_NE(mark(0), mark(1));
    // 3 isn't a separate picture; it has to give exactly the pixels of state 1.
    EXPECT_EQ(mark(3), mark(1));
}

TEST_F(Textured, PressedButtonsMoveTheirContentAndFramesComeFromTheLooks) {
    Stated<NuButton> button(&root, NuString("b"), NuContentData::CreateFromString(NuString("x"), 0));
    NuRect r{2, 2, 20, 10};
    // State 9 is the one whose content moves; state 1 further down must leave the rectangle alone.
    button.state = 9;
    style->OffsetPressedContent(&button, r);
    EXPECT_EQ(r.left, 2 + style->Button.ContentMoveX);
    EXPECT_EQ(r.top, 2 + style->Button.ContentMoveY);
    button.state = 1;
    // A new rectangle, because the first one has already been moved.
    NuRect same{2, 2, 20, 10};
    style->OffsetPressedContent(&button, same);
    EXPECT_EQ(same.left, 2);
    // Filled in by GetFrameSize. The y is used again at the end of the test for the collapsed
    // height.
    int32_t x, y;
    style->GetFrameSize(kControlTypePanel, true, x, y);
    EXPECT_EQ(x, style->Panel.Image.BorderX);
    EXPECT_EQ(y, style->Panel.Image.BorderY);
    // Captions: height with and without the top border, collapsed size.
    NuCaptionLook& normal = style->Panel.Captions[1];
    EXPECT_EQ(style->GetCaptionHeight(kControlTypePanel, kCaptionTypeNormal, true), normal.CaptionHeight);
    // The flag leaves the top border out when true and adds it when false, so the two results
    // differ by exactly TopBorder.
    EXPECT_EQ(style->GetCaptionHeight(kControlTypePanel, kCaptionTypeNormal, false),
              normal.CaptionHeight + normal.TopBorder);
    // A switcher has no captions of its own here and uses the edit's. The two null cases below are
    // a type without captions and a caption number past the last.
    EXPECT_EQ(style->GetCaptionLook(kControlTypeSwitcher, kCaptionTypeNormal), &style->Edit.Captions[1]);
    EXPECT_EQ(style->GetCaptionLook(kControlTypeButton, kCaptionTypeNormal), nullptr);
    EXPECT_EQ(style->GetCaptionLook(kControlTypePanel, 4), nullptr);
    NuPanel panel(&root, NuString("p"), true);
    panel.SetCaptionType(kCaptionTypeNormal);
    int32_t cw, ch;
    style->GetCollapsedSize(&panel, cw, ch);
    // A width of 0 comes back for the panel; only the height is given, as the caption's height
    // plus one horizontal border.
    EXPECT_EQ(cw, 0);
    EXPECT_EQ(ch, normal.CaptionHeight + y);
}

// Finds the style's caption data among the control's attached objects by its tag. Null means the
// control has none, which the tests use to see that a style has let go of it. The cast relies on
// this tag being used for no other class.
NuTexturedStyle::ControlCaptionInstance* InstanceOf(NuControl& control) {
    return static_cast<NuTexturedStyle::ControlCaptionInstance*>(
        control.GetAttachedData().GetObject(NuTexturedStyle::kCaptionInstanceTag));
}

// Lists the ids of the visible caption buttons in the order the panel holds their bands. A band
// counts only when it has exactly one child and that child is visible, so hidden buttons and empty
// bands drop out.
std::vector<std::string> ShownButtons(NuTexturedStyle::ControlCaptionInstance& instance) {
    std::vector<std::string> ids;
    for (int32_t i = 0; i < instance.CaptionPanel->GetLayoutCount(); ++i) {
        NuLayout* band = instance.CaptionPanel->GetLayoutAt(i);
        if (band->GetChildCount() == 1 && band->GetChild(0)->IsVisible())
            ids.push_back(NuToStdString(band->GetChild(0)->GetID()));
    }
    return ids;
}

TEST_F(Textured, ACollapsedWindowGetsNoMaximizeButton) {
    root.SetCaptionType(kCaptionTypeNormal);
    root.SetShowHelp(0x0F);
    root.SetResizable(true, true);
    // Creates the caption data on the first call and updates it on later ones; changes to the
    // window's flags show up in the buttons only after such a call.
    style->UpdateInvertedContent(&root);
    NuTexturedStyle::ControlCaptionInstance* instance = InstanceOf(root);
    ASSERT_NE(instance, nullptr);
    // The tag has to be found in slot 1 itself, so the addresses are compared and not the
    // contents.
    EXPECT_EQ(root.GetAttachedData().Find(NuTexturedStyle::kCaptionInstanceTag),
              &root.GetAttachedData().GetSlot(1));
    std::vector<std::string> all = {"Close", "Maximize"};
    // Whether the window can be minimized isn't set by this test, so the expected list follows the
    // window's answer. The order matters: Minimize comes between Maximize and Help.
    if (root.CanMinimize())
        all.push_back("Minimize");
    all.push_back("Help");
    EXPECT_EQ(ShownButtons(*instance), all);
    EXPECT_EQ(instance->MaximizeButton->GetControlType(), kControlTypeCaptionButton);
    EXPECT_FALSE(instance->MaximizeButton->IsTabStop());

    root.SetCollapsedFlag(true);
    style->UpdateInvertedContent(&root);
    // Entry 1 is "Maximize". The shortened list is used for the two checks that follow.
    all.erase(all.begin() + 1);
    EXPECT_EQ(ShownButtons(*instance), all);
    root.SetCollapsedFlag(false);

    // No longer collapsed but resizable in one direction only: that too is enough to lose the
    // maximize button.
    root.SetResizable(true, false);
    style->UpdateInvertedContent(&root);
    EXPECT_EQ(ShownButtons(*instance), all);

    // Caption type none hides the panel and keeps the buttons.
    root.SetCaptionType(kCaptionTypeNone);
    style->UpdateInvertedContent(&root);
    EXPECT_FALSE(instance->CaptionPanel->IsVisible());
    EXPECT_NE(instance->CloseButton, nullptr);
}

TEST_F(Textured, ExtraCaptionButtonsTakeTheirDescriptorsAndFireTheirEvents) {
    root.SetCaptionType(kCaptionTypeNormal);
    // With help off, the expected list holds nothing but the two extra buttons.
    root.SetShowHelp(0);
    auto* first = new NuCaptionButton(NuString("one"), false);
    auto* second = new NuCaptionButton(NuString("two"), false);
    // Both ask for a gap before them, yet only one gap appears, since the button placed first has
    // no neighbour to keep away from.
    first->SetButtonFlags(NuCaptionButton::kVisible | NuCaptionButton::kEnabled | NuCaptionButton::kGapBefore);
    second->SetButtonFlags(NuCaptionButton::kVisible | NuCaptionButton::kEnabled | NuCaptionButton::kGapBefore);
    first->SetText(NuString("first help"));
    root.AddStateObject(first);
    root.AddStateObject(second);
    style->UpdateInvertedContent(&root);
    NuTexturedStyle::ControlCaptionInstance* instance = InstanceOf(root);
    ASSERT_NE(instance, nullptr);
    // The numbers in the ids follow the order in which the descriptors were added, while the list
    // follows placement, which starts with the last descriptor.
    EXPECT_EQ(ShownButtons(*instance), (std::vector<std::string>{"Button1", "Button0"}));
    // Looks up the button made for a descriptor; the remaining checks depend on b0 belonging to
    // first and b1 to second.
    NuButton* b0 = style->GetSpecialCaptionButton(&root, first);
    NuButton* b1 = style->GetSpecialCaptionButton(&root, second);
    ASSERT_NE(b0, nullptr);
    ASSERT_NE(b1, nullptr);
    // The first placed (the last descriptor) had nothing before it; the
    // second one's gap widens the band of the first.
    NuPanel* panel = instance->CaptionPanel;
    // Each button sits in a band of its own, two in all. The gap is kept as the space of a band,
    // not as a band of its own.
    ASSERT_EQ(panel->GetLayoutCount(), 2);
    EXPECT_EQ(panel->GetLayoutAt(0)->GetChild(0), b1);
    EXPECT_GT(panel->GetLayoutAt(0)->GetSpace(), 0);
    EXPECT_EQ(panel->GetLayoutAt(1)->GetSpace(), 0);
    // Laid out: right to left in placement order, inside the band.
    EXPECT_GT(b1->GetX(), b0->GetX());
    EXPECT_LE(b1->GetX() + b1->GetWidth(), panel->GetWidth());
    EXPECT_EQ(NuToStdString(b0->GetHelp()), "first help");
    EXPECT_EQ(first->GetShownBy(), b0) << "the help page's picture";

    struct Listener : NuEventTarget {
        void OnClick(NuOnItemParams<NuCaptionButton*>* p) { clicked.push_back(p->item); }
        std::vector<NuCaptionButton*> clicked;
    } listener;
    first->click.AddMethodHandler(&listener, &Listener::OnClick);
    NuOnClickParams params;
    // The sender is what tells the handler which descriptor was clicked, so it has to be the
    // button made for first. The handler is called directly, without mouse messages.
    params.sender = b0;
    NuTexturedStyle::OnSpecialCaptionButton(&root, &params);
    EXPECT_EQ(first->activated, 1);
    EXPECT_EQ(second->activated, 0);
    ASSERT_EQ(listener.clicked.size(), 1u);
    EXPECT_EQ(listener.clicked[0], first);

    // Releasing the style data deletes the panel and the descriptors' tags.
    const int32_t children = root.GetChildCount();
    style->ReleaseControlData(&root);
    EXPECT_EQ(InstanceOf(root), nullptr);
    EXPECT_EQ(root.GetChildCount(), children - 1);
    EXPECT_EQ(style->GetSpecialCaptionButton(&root, first), nullptr);
    // The descriptor is still alive here: releasing the style data removes the button and clears
    // the link to it, but leaves the descriptor itself.
    EXPECT_EQ(first->GetShownBy(), nullptr);
}

TEST_F(Textured, ADoubleClickTogglesACollapsibleWindowEvenWithMaximize) {
    root.SetCaptionType(kCaptionTypeNormal);
    root.SetShowHelp(0x0F);
    root.SetResizable(true, true);
    // Collapsing is allowed in addition to resizing in both directions, so both maximizing and
    // collapsing are open to the double click.
    root.GetFlags().collapsable = true;
    style->UpdateInvertedContent(&root);
    NuTexturedStyle::ControlCaptionInstance* instance = InstanceOf(root);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->MaximizeButton, nullptr);
    EXPECT_TRUE(instance->MaximizeButton->IsVisible());
    EXPECT_TRUE(instance->CollapseButton->IsVisible());
    // The test compares with the state before the click, so it holds whichever state the window
    // starts in.
    const bool before = root.IsCollapsed();
    NuOnClickParams params;
    NuTexturedStyle::OnCaptionPanelDoubleClick(&root, &params);
    EXPECT_NE(root.IsCollapsed(), before);
}

// The hooks below capture nothing, so they record their windows in these globals.
std::vector<NuWindow*> gHelpClicks;
std::vector<NuWindow*> gHelpRightClicks;

TEST_F(Textured, TheHelpButtonReachesTheWindowsHelpEntryPoints) {
    NuHelpHooks hooks;
    hooks.helpCaptionButton = [](NuWindow& w) { gHelpClicks.push_back(&w); };
    hooks.helpButtonRightClick = [](NuWindow& w) { gHelpRightClicks.push_back(&w); };
    // The hooks are shared by the whole process, so the earlier ones are kept and put back once
    // both clicks have been made.
    const NuHelpHooks saved = NuGetHelpHooks();
    NuSetHelpHooks(hooks);
    NuPanel panel(&root, NuString("p"), true);
    panel.SetCaptionType(kCaptionTypeSmall);
    panel.SetShowHelp(0x08);
    style->UpdateInvertedContent(&panel);
    NuTexturedStyle::ControlCaptionInstance* instance = InstanceOf(panel);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(instance->HelpButton, nullptr);
    EXPECT_EQ(instance->CloseButton, nullptr) << "a panel is no top-level window";
    // Fires the button's own events, so the path from the button through the style to the hooks is
    // tested, and not just the style's handler.
    instance->HelpButton->click.Call(instance->HelpButton);
    instance->HelpButton->rightClick.Call(instance->HelpButton);
    NuSetHelpHooks(saved);
    // The button belongs to the panel, but the hooks are given the window that contains it.
    EXPECT_EQ(gHelpClicks, std::vector<NuWindow*>{&root});
    EXPECT_EQ(gHelpRightClicks, std::vector<NuWindow*>{&root});
    // With the parent's help the button goes.
    panel.GetFlags().useParentHelp = true;
    style->UpdateInvertedContent(&panel);
    EXPECT_FALSE(instance->HelpButton->IsVisible());
}

// A row taller than the check box's images: the mark keeps the image's
// proportions, centred in the row, however the control paints.
TEST_F(Textured, CheckBoxMarksKeepTheirImagesProportionsInATallRow) {
    const NuContentDataRef text = NuContentData::CreateFromString(NuString("Text"), 0);
    // Paints a fresh check box with the given state and returns its 80 by 40 pixels. Background
    // and content are painted by separate calls, and the background goes first so that it can't
    // cover the mark.
    auto painted = [&](int8_t state) {
        NuCheckBox box(&root, NuString("box"), text, NuBindable<int8_t>::Value(state));
        box.SetSize(80, 40);
        NuBitmap target(NuSize{80, 40}, false);
        target.Fill(NuColor{255, 0, 255, 0});
        NuDrawerToNuBitmap drawer(&target);
        drawer.SetVisualState(box.GetVisualState());
        box.Paint(drawer);
        box.PaintContent(drawer);
        std::vector<uint32_t> pixels;
        for (int32_t y = 0; y < 40; ++y)
            pixels.insert(pixels.end(), target.GetRow(y), target.GetRow(y) + 80);
        return pixels;
    };
    const std::vector<uint32_t> off = painted(0), on = painted(1);
    // Only this many columns from the left are searched, which keeps the search to the mark's part
    // of the row.
    const int32_t size = style->GetMetric(NuStdMetric::CheckBoxIconSize);
    // An empty range: any differing row lowers top and raises bottom. If no pixel differs, bottom
    // stays at -1 below top at 40 and the assertion after the loop fails.
    int32_t top = 40, bottom = -1;
    for (int32_t y = 0; y < 40; ++y)
        for (int32_t x = 0; x < size; ++x)
            if (off[size_t(y) * 80 + x] != on[size_t(y) * 80 + x]) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, top) << "the marks differ";
    // The tallest first layer in any state of either mark, as the rows found above may come from
    // the on picture or the off picture.
    int32_t imageHeight = 0;
    for (NuStateImageSet* set : {&style->CheckBox.On, &style->CheckBox.Off})
        for (const NuStateImage& image : set->States)
            if (image.GetLayerCount() > 0)
                imageHeight = std::max(imageHeight, image.GetLayer(0)->Bitmap.GetHeight());
    // Both rows are inclusive, hence the added 1.
    EXPECT_LE(bottom - top + 1, imageHeight) << "no stretch to the row's height";
    // Works with twice the centre to avoid halves: rows 0 to 39 have the sum 39. A mark in rows 12
    // to 27 gives 39 exactly, and one in rows 12 to 26 gives 38, which the tolerance of 1 accepts.
    EXPECT_LE(std::abs((top + bottom) - 39), 1) << "centred in the row";
}

// The controls whose id is "CaptionPanel" among a control's children.
int CaptionPanels(NuControl& control) {
    // Looks at direct children only. It complements InstanceOf: the data may be gone while its
    // panel is left behind, or a second panel may have been added beside the first.
    int count = 0;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        count += NuToStdString(control.GetChild(i)->GetID()) == "CaptionPanel" ? 1 : 0;
    return count;
}

TEST_F(Textured, AnotherStyleReleasesTheCaptionPanelsAndBuildsItsOwn) {
    // A child of the window that the loop near the end deletes along with the others, so the
    // pointer must not be used after that loop.
    auto* panel = new NuPanel(&root, NuString("captioned"), true);
    panel->SetCaptionType(kCaptionTypeSmall);
    root.GetFlags().autoSaveState = false;
    // Here the caption data comes from opening the window, with no direct call to
    // UpdateInvertedContent.
    root.Open();
    ASSERT_NE(InstanceOf(root), nullptr) << "a window has a large caption";
    ASSERT_NE(InstanceOf(*panel), nullptr);
    ASSERT_EQ(CaptionPanels(root), 1);
    // Hidden first, so that the style change only releases: nothing is built again until the
    // window is next opened.
    root.Hide();

    // Owned by this test and gone when it ends, while the window belongs to the fixture and lives
    // longer. The window must have let go of it by then, which the last line sees to.
    std::unique_ptr<NuTexturedStyle> other(MakeDefaultStyle());
    root.SetStyle(other.get());
    EXPECT_EQ(InstanceOf(root), nullptr) << "the window";
    EXPECT_EQ(InstanceOf(*panel), nullptr) << "and its children";
    EXPECT_EQ(CaptionPanels(root), 0);
    EXPECT_EQ(CaptionPanels(*panel), 0);

    root.Open();
    ASSERT_NE(InstanceOf(root), nullptr);
    EXPECT_EQ(CaptionPanels(root), 1);
    EXPECT_EQ(CaptionPanels(*panel), 1);
    // A shown window changes its style at once: the old panel goes (its
    // attachments with it) and the layout makes a new one.
    struct Witness : NuObject {
        // Sets the flag it refers to when it is destroyed, so the flag has to outlive the object.
        explicit Witness(bool& gone) : gone_(gone) {}
        ~Witness() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    // Attached to the panel as an owned object, so it dies with that panel. This tells a replaced
    // panel from one that was kept, which the count of 1 further down couldn't do.
    ASSERT_TRUE(InstanceOf(root)->CaptionPanel->GetAttachedData().SetOwnedObject(
        NuTaggedTable<16>::MakeTag('T', 'E', 'S', 'T'), new Witness(gone)));
    // Null doesn't leave the window without a look: it still gets caption data afterwards, now
    // from the style it falls back to.
    root.SetStyle(nullptr);
    EXPECT_TRUE(gone);
    ASSERT_NE(InstanceOf(root), nullptr);
    EXPECT_EQ(CaptionPanels(root), 1);

    // A window that deletes all its children, the panel among them, before
    // it lets go of its style: nothing is released twice, and a later
    // layout makes a new panel.
    root.Hide();
    // Deleting a child takes it out of the list, so the next one moves to index 0 and the loop
    // ends when the list is empty.
    while (root.GetChildCount() > 0)
        delete root.GetChild(0);
    // The window's caption data still exists at this point but its panel is already deleted, so
    // the release has to cope with that.
    root.SetStyle(other.get());
    EXPECT_EQ(InstanceOf(root), nullptr);
    root.Open();
    ASSERT_NE(InstanceOf(root), nullptr);
    EXPECT_EQ(CaptionPanels(root), 1);
    root.Hide();
    // The window gives up the second style before the unique_ptr deletes it.
    root.SetStyle(nullptr);
}

}  // namespace

TEST_F(Textured, TheSignalGeneratorModeButtonsShowTheStylesPictures) {
    // 24 x 18 at 1.0: the mask file of each holds four full sectors.
    NuSignalGeneratorReference own;
    // Made after the reference it is given and deleted at the end of the test, so it never
    // outlives that reference.
    auto* editor = new NuSignalGeneratorEditor(&root, NuString("generator"), own);
    for (int32_t mode = 0; mode < 2; ++mode) {
        // Kept as a reference because the address is checked below: the button has to show this
        // very mask and not an equal copy.
        const NuAlphaMask& glyph = editor->GetGlyph(mode);
        EXPECT_EQ(glyph.GetWidth(), style->ScaleX(24)) << mode;
        EXPECT_EQ(glyph.GetHeight(), style->ScaleY(18)) << mode;
        EXPECT_EQ(glyph.GetSectorColumns() * glyph.GetSectorRows(), 4) << mode;
        // Counts the pixels that are more than about half covered. At scale 1.0 there are 24 times
        // 18, or 432, and more than 40 of them must be set, so an empty or nearly empty picture
        // fails.
        int32_t covered = 0;
        for (int32_t y = 0; y < glyph.GetHeight(); ++y)
            for (int32_t x = 0; x < glyph.GetWidth(); ++x)
                covered += glyph.GetCoverage(x, y) > 128 ? 1 : 0;
        EXPECT_GT(covered, 40) << mode;
        // The content holds its image as a number made from a NuBaseBitmap pointer. The glyph is
        // cast to that base first, as the base part of an object may have a different address from
        // the object itself.
        EXPECT_EQ(editor->GetModeButton(mode)->GetContent()->GetImage(), reinterpret_cast<uint64_t>(static_cast<const NuBaseBitmap*>(&glyph))) << mode;
    }
    // The two pictures differ.
    EXPECT_NE(editor->GetGlyph(0).GetCoverage(4, 15), editor->GetGlyph(1).GetCoverage(4, 15));
    delete editor;
}
