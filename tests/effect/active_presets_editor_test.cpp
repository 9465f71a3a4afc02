/*
 * Runs a plugin with its editor on a headless window system and checks which view shows, how the
 * panel is laid out and what clicks and level changes do. SetUp writes the entry file first; Open
 * then creates the plugin, prepares its buses and opens the editor, and the tests look controls up
 * by identifier from there. The panel takes over names, groups and modes when it is built, so a
 * test that changes them later calls ApplyActivePresetsEditMode or switches the views before it
 * looks. Text forms of the control tree and of the meter row keep the expected layouts readable as
 * plain strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "tests/effect/editor_host_support.h"
#include "tests/effect/state_fixture.h"
#include "ui/composite/peak_meter.h"
#include "ui/controls/button.h"
#include "ui/controls/control_value.h"
#include "ui/controls/panel.h"
#include "ui/controls/selector.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"
#include "ui/window/control.h"
#include "ui/window/window.h"
#include "ui/window/window_system_headless.h"

// The full editions' first screen with a "presets.active" file in the
// maker's folder: the two views, the controls of the named multiparameters,
// the selector and the meters, driven through the window's mouse messages.

namespace {

// The settings body of an entry: what an instance at that level saves.
NuString BodyAtLevel(double level) {
    // A throwaway instance produces the body, so its format follows StoreSettings and not a
    // literal kept here. The level is the one value set by hand, which lets a test tell from
    // Level() which entry was loaded.
    NuTestKorvellPlugin source(FullEdition());
    source.InitializeWith();
    source.Level() = level;
    NuXMLItem settings(NuString("settings"));
    // The context gets the address of settings, so that item has to be filled through it before it
    // is compressed below.
    NuStoreContext context(true, &settings);
    source.StoreSettings(context);
    NuXMLItem holder(NuString("preset"));
    // Only the text of the holder leaves this function; WriteEntries puts that text under a preset
    // item of its own.
    NuXMLItem::SetCompressedItem(holder, settings, true);
    return holder.GetText();
}

// The order of the list matters: the selector test expects the first pair at index 0 and the
// second at index 1.
void WriteEntries(const std::vector<std::pair<const char*, double>>& entries) {
    const NuString folder = NuFile::GetSystemPath(kNuPathUserData);
    NuFile::CreatePath(folder);
    NuXMLItem root{NuString("ActivePresets")};
    for (const auto& entry : entries) {
        NuXMLItem* item = root.AddSubItem(NuString("preset"));
        item->SetAttribute(NuString("Name"), NuString(entry.first));
        item->SetText(BodyAtLevel(entry.second));
    }
    // WithoutEntriesThereIsNoPanelAndNoEditButton deletes the file by this same name and folder,
    // so the two places must change together.
    root.SaveToFile(NuFile::CombinePath(folder, NuString("TonalignLinearPhasepresets.active")), false);
}

// The identifier given: "" for a generated (numbered) one, "axis" for the
// dB axes.
std::string Id(const NuControl& control) {
    // The type is tested before the identifier, so an axis reads "axis" whatever identifier it
    // carries.
    if (dynamic_cast<const NuPeakMeter::AxisBase*>(&control) != nullptr)
        return "axis";
    const std::string id = NuToStdString(control.GetID());
    // An identifier of digits only becomes "": "17" gives "", while "Row1" stays as it is. An
    // empty identifier gives "" as well, because the search finds nothing there either.
    return id.find_first_not_of("0123456789") == std::string::npos ? std::string() : id;
}

// The controls panel as text: rows in brackets, framed group panels in
// braces after their name, spacers with their minimal client size.
// A group panel's caption band is left out (rowsOnly).
std::string Describe(NuControl& parent, bool rowsOnly = false) {
    // Children are joined by single spaces in child order. Two ungrouped controls B and D followed
    // by a group Tone holding A and C read "[B,D] spacer 8x8 Tone{[A,C]}".
    std::string text;
    for (int32_t i = 0; i < parent.GetChildCount(); ++i) {
        NuControl& child = *parent.GetChild(i);
        // Inside a group only children without a given identifier are kept, which are the rows. A
        // child added to a group under a name of its own would not appear in the text.
        if (rowsOnly && !Id(child).empty())
            continue;
        if (!text.empty())
            text += ' ';
        // Spacers are tested before panels, so a spacer prints its size whatever control type it
        // has.
        if (Id(child) == "spacer") {
            text += "spacer " + std::to_string(child.GetMinClientWidth()) + "x" +
                    std::to_string(child.GetMinClientHeight());
        } else if (Id(child).empty()) {
            std::string row;
            // One level is enough here: a row's children are printed by identifier and not
            // searched further.
            for (int32_t k = 0; k < child.GetChildCount(); ++k)
                row += (k > 0 ? "," : "") + Id(*child.GetChild(k));
            text += "[" + row + "]";
        } else if (child.GetControlType() == NuPanel::kControlTypePanel) {
            text += Id(child) + "{" + Describe(child, true) + "}";
        } else {
            // Other named controls print as the bare identifier; the "NoEditor" layouts below end
            // up here.
            text += Id(child);
        }
    }
    return text;
}

// The fixture owns the host scope and the plugin; system_ and window_ are borrowed pointers. The
// window belongs to the open editor, so window_ must not be used once the editor or the plugin is
// gone.
class ActivePresetsEditor : public NuEffectTest {
protected:
    void SetUp() override {
        NuEffectTest::SetUp();
        // Set ahead of WriteEntries because that call already creates plugin instances. A test
        // that needs another product assigns Configure again before it calls Open.
        NuEffectTestProduct::Configure = DescribeStateProduct;
        WriteEntries({{"Warm", 5.0}, {"Bright", 60.0}});
        scope_ = std::make_unique<NuEditorHostScope>(1000, 800);
        system_ = scope_->system;
    }
    void TearDown() override {
        // The plugin goes first, since its editor sits in the scope's frame and needs the window
        // system while it closes.
        plugin_.reset();
        scope_.reset();
        NuEffectTest::TearDown();
    }

    // An instance with the editor open; before lets a test set up the
    // buses and the product before the editor is built.
    void Open(const std::function<void(NuTestKorvellPlugin&)>& before = nullptr) {
        // The ASSERT macros need a function returning void, and a failure leaves only Open, not
        // the calling test.
        plugin_ = std::make_unique<NuTestKorvellPlugin>(FullEdition());
        plugin_->InitializeWith();
        ASSERT_NE(plugin_->GetProduct(), nullptr);
        // The callback replaces PrepareStereo and is not run in addition to it, so it has to do
        // the whole preparation itself, up to InitProcessing.
        if (before)
            before(*plugin_);
        else
            PrepareStereo(*plugin_);
        window_ = NuOpenEditorAsHost(*plugin_, scope_->frame);
        ASSERT_NE(window_, nullptr);
        Pump();
    }
    NuControl& Editor() { return *plugin_->GetEditor(); }
    // A missing control throws, which GoogleTest reports as a failure of the test, so callers can
    // use the reference without a check. To expect that a control is absent, use FindIn, whose
    // parent must exist, or NuFindControlDeep, which gives null.
    NuControl& Find(const char* id) {
        NuControl* found = NuFindControlDeep(Editor(), id);
        if (found == nullptr)
            throw std::runtime_error(std::string("no control ") + id);
        return *found;
    }
    NuControl* FindIn(const char* parent, const char* id) { return NuFindControlDeep(Find(parent), id); }
    void Pump() { NuEditorMouse(*system_, *window_).Pump(); }
    void Click(NuControl& control) { NuEditorMouse(*system_, *window_).Click(control); }
    void ClickAt(int32_t x, int32_t y) { NuEditorMouse(*system_, *window_).ClickAt(x, y); }
    NuButton& EditButton() { return static_cast<NuButton&>(Find("Edit")); }
    // Usable only while there are entries; without them the getter returns null, as the last test
    // checks.
    NuCaptionButton& Caption() { return *plugin_->GetActivePresetsEditCaptionButton(); }
    // Both views are looked at, so with both visible or both hidden neither this nor
    // ShowsFullEditor holds.
    bool ShowsPanel() { return Find("ActivePresets").IsVisible() && !Find("ActivePresetsEditor").IsVisible(); }
    bool ShowsFullEditor() { return !Find("ActivePresets").IsVisible() && Find("ActivePresetsEditor").IsVisible(); }
    // Only the multiparameter changes here; the panel keeps its old controls until it is built
    // again. An empty name takes the slot off the panel.
    void Name(int32_t index, const char* name, const char* group = "") {
        NuMultiParameter& multiParameter = *plugin_->GetMultiParameter(index);
        multiParameter.SetName(NuString(name));
        multiParameter.SetGroup(NuString(group));
    }

    std::unique_ptr<NuEditorHostScope> scope_;
    NuWindowSystemHeadless* system_ = nullptr;
    std::unique_ptr<NuTestKorvellPlugin> plugin_;
    NuWindow* window_ = nullptr;
};

}  // namespace

TEST_F(ActivePresetsEditor, TheEditorOpensOnThePanelAndBothEditButtonsSwitchTheViews) {
    Open();
    ASSERT_TRUE(plugin_->HasActivePresetsEditor());
    EXPECT_TRUE(ShowsPanel());
    EXPECT_EQ(Caption().GetValue(), 0);
    EXPECT_FALSE(EditButton().IsSwitched());
    // A switching caption button apart from its neighbours, not saved with
    // the window state.
    EXPECT_NE(Caption().GetButtonFlags() & NuCaptionButton::kSwitching, 0);
    EXPECT_NE(Caption().GetButtonFlags() & NuCaptionButton::kGapBefore, 0);
    EXPECT_FALSE(Caption().GetSaveFlag());
    // The full editor lives in its own view.
    EXPECT_NE(FindIn("ActivePresetsEditor", "MainPluginParameters"), nullptr);
    EXPECT_EQ(FindIn("ActivePresets", "MainPluginParameters"), nullptr);

    // The panel's button and the caption button stand for one flag, so a click on the first has to
    // show in the second, and the other way round below.
    Click(EditButton());
    EXPECT_TRUE(ShowsFullEditor());
    EXPECT_EQ(plugin_->GetActivePresetsEditFlag(), 1);
    EXPECT_EQ(Caption().GetValue(), 1);

    // The mouse needs a control to hit, so the click goes to the one that GetShownBy returns.
    ASSERT_NE(Caption().GetShownBy(), nullptr);
    Click(*Caption().GetShownBy());
    EXPECT_TRUE(ShowsPanel());
    EXPECT_EQ(plugin_->GetActivePresetsEditFlag(), 0);
    EXPECT_FALSE(EditButton().IsSwitched());

    // Back on the panel the controls are built again from the names.
    Name(0, "Drive");
    // The name was set while the panel was showing, so it takes two clicks: one to leave the panel
    // and one to come back to it with new controls.
    Click(*Caption().GetShownBy());
    EXPECT_TRUE(ShowsFullEditor());
    Click(*Caption().GetShownBy());
    EXPECT_TRUE(ShowsPanel());
    EXPECT_EQ(Describe(Find("Editors")), "[Drive]");
}

TEST_F(ActivePresetsEditor, TheNamedMultiParametersAreLaidOutInRowsAndGroups) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> names;  // {name, group}
        std::string layout;
    };
    // The layouts spell out the rules: rows hold two controls, ungrouped ones come first, groups
    // follow in alphabetical order, and an 8x8 spacer separates the blocks. "Zeta" at index 0
    // therefore comes after "Alpha" at index 1. Group names match regardless of case, so "tone"
    // joins "Tone". An empty name or a leading '*' keeps a parameter off the panel, and the rest
    // close up.
    const std::vector<Case> cases = {
        {"four ungrouped", {{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}}, "[A,B] [C,D]"},
        {"three ungrouped", {{"A", ""}, {"B", ""}, {"C", ""}}, "[A,B] [C]"},
        {"one", {{"", ""}, {"B", ""}}, "[B]"},
        {"one shared group", {{"A", "Tone"}, {"B", "tone"}, {"C", "Tone"}, {"D", "Tone"}}, "Tone{[A,B] [C,D]}"},
        {"ungrouped first", {{"A", "Tone"}, {"B", ""}, {"C", "Tone"}, {"D", ""}}, "[B,D] spacer 8x8 Tone{[A,C]}"},
        {"two groups", {{"A", "Zeta"}, {"B", "Alpha"}, {"C", ""}}, "[C] spacer 8x8 Alpha{[B]} spacer 8x8 Zeta{[A]}"},
        {"hidden names", {{"*A", ""}, {"B", ""}, {"*C", ""}}, "[B]"},
        {"only hidden names", {{"*A", ""}, {"*B", ""}}, "NoEditor"},
        {"no names", {}, "NoEditor"},
    };
    // One editor serves all the cases, so each rebuild also has to remove the controls of the case
    // before it.
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All four slots are written each time. "three ungrouped" must clear the D left by "four
        // ungrouped", or it would show up in the next layout.
        for (int32_t i = 0; i < 4; ++i)
            Name(i, i < static_cast<int32_t>(c.names.size()) ? c.names[i].first : "",
                 i < static_cast<int32_t>(c.names.size()) ? c.names[i].second : "");
        plugin_->ApplyActivePresetsEditMode();
        EXPECT_EQ(Describe(Find("Editors")), c.layout);
        for (int32_t i = 0; i < 4; ++i) {
            const char* name = i < static_cast<int32_t>(c.names.size()) ? c.names[i].first : "";
            // For an empty name the first character is the terminating zero, so no separate length
            // test is needed. A hidden parameter must give a null knob, not one left from an
            // earlier case.
            const bool shown = name[0] != 0 && name[0] != '*';
            EXPECT_EQ(plugin_->GetActivePresetKnob(i) != nullptr, shown) << i;
        }
    }
}

TEST_F(ActivePresetsEditor, AGroupPanelIsFramedAndCaptionedAndControlsCarryTheirIndex) {
    Open();
    // Index 1 stays unnamed and the grouped control comes after the ungrouped ones, so positions
    // on the panel differ from parameter indices. A key taken from the position would fail the
    // checks below.
    Name(0, "Low", "Tone");
    Name(2, "Gate");
    // The mode is set before the rebuild, which is when a knob or a button is chosen for the
    // parameter.
    plugin_->GetMultiParameter(2)->SetMode(kMultiParameterTrigger);
    Name(3, "Mute");
    plugin_->GetMultiParameter(3)->SetMode(kMultiParameterSwitch);
    plugin_->ApplyActivePresetsEditMode();
    NuControl& group = Find("Tone");
    EXPECT_EQ(group.GetControlType(), NuPanel::kControlTypePanel);
    EXPECT_EQ(NuToStdString(group.GetCaption()), "Tone");

    NuControl* knob = plugin_->GetActivePresetKnob(0);
    ASSERT_NE(knob, nullptr);
    // Starts at a value that is no index, so a key that was never filled in cannot pass for 0.
    int64_t key = -1;
    EXPECT_TRUE(knob->GetAttachedData().GetInteger(0, key));
    EXPECT_EQ(key, 0);
    EXPECT_NE(FindIn("Low", "Label"), nullptr);

    // Trigger and switch both become buttons, and the knob getter must then return null for the
    // same index.
    for (int32_t index : {2, 3}) {
        auto* button = dynamic_cast<NuButton*>(plugin_->GetActivePresetSwitch(index));
        ASSERT_NE(button, nullptr) << index;
        EXPECT_EQ(plugin_->GetActivePresetKnob(index), nullptr);
        EXPECT_TRUE(button->GetAttachedData().GetInteger(0, key));
        EXPECT_EQ(key, index);
        EXPECT_EQ(button->GetMinClientWidth(), 120);
        EXPECT_EQ(button->GetMinClientHeight(), 80);
        // Off, and a trigger always shows off.
        EXPECT_FALSE(button->IsSwitched());
    }
}

TEST_F(ActivePresetsEditor, ASwitchShowsItsOnStateAndATriggerAlwaysShowsOff) {
    Open();
    Name(0, "Mute");
    Name(1, "Gate");
    plugin_->GetMultiParameter(0)->SetMode(kMultiParameterSwitch);
    plugin_->GetMultiParameter(1)->SetMode(kMultiParameterTrigger);
    // Both ramps on their way up.
    plugin_->GetMultiParameter(0)->ToggleSwitch();
    plugin_->GetMultiParameter(1)->ToggleSwitch();
    // The rebuild follows the toggles, so the buttons have to pick up the state while they are
    // built. Both parameters were toggled alike; only their modes explain the different results.
    plugin_->ApplyActivePresetsEditMode();
    auto* on = dynamic_cast<NuButton*>(plugin_->GetActivePresetSwitch(0));
    auto* trigger = dynamic_cast<NuButton*>(plugin_->GetActivePresetSwitch(1));
    ASSERT_NE(on, nullptr);
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(on->IsSwitched());
    EXPECT_FALSE(trigger->IsSwitched());
}

// The panel's knob moves the multiparameter's own value, as its slider in
// the full editor does (the same handler applies it), and its switch
// toggles the ramp.
TEST_F(ActivePresetsEditor, TheKnobAppliesTheMultiparameterAndTheSwitchToggles) {
    Open();
    Name(0, "Blend");
    Name(1, "Mute");
    plugin_->GetMultiParameter(1)->SetMode(kMultiParameterSwitch);
    plugin_->ApplyActivePresetsEditMode();
    Pump();

    auto* knob = dynamic_cast<NuControlValue*>(plugin_->GetActivePresetKnob(0));
    ASSERT_NE(knob, nullptr);
    // The value is set on the control, not on the parameter, so the equality below holds only if
    // the change went through the handler.
    knob->SetValue01(1.0);
    Pump();
    EXPECT_DOUBLE_EQ(plugin_->GetMultiParameter(0)->GetValue(), 1.0);

    auto* button = dynamic_cast<NuButton*>(plugin_->GetActivePresetSwitch(1));
    ASSERT_NE(button, nullptr);
    // Without this precondition a ramp that was already running would satisfy the check after the
    // click.
    ASSERT_FALSE(plugin_->GetMultiParameter(1)->IsRampRunning());
    Click(*button);
    EXPECT_TRUE(plugin_->GetMultiParameter(1)->IsRampRunning());
    // The value reads 1.0 while the ramp is still running, so it tells the switched state and not
    // the ramp's progress.
    EXPECT_DOUBLE_EQ(plugin_->GetMultiParameter(1)->GetValue(), 1.0) << "switched on";
}

TEST_F(ActivePresetsEditor, TheSelectorListsTheEntriesAndLoadsTheChosenOne) {
    Open();
    auto& selector = static_cast<NuSelector&>(Find("Selector"));
    ASSERT_EQ(selector.GetItemCount(), 2);
    // Opening selects and loads the first entry: 5.0 is the level written for "Warm" in SetUp.
    EXPECT_EQ(selector.GetSelected(), 0);
    EXPECT_DOUBLE_EQ(plugin_->Level(), 5.0);

    // The item rectangle is relative to the selector, while ClickAt takes window coordinates, so
    // the selector's offset is added to the middle of the item. With left 100, right 180 and an
    // offset of 10, x is 10 + 140 = 150.
    const NuRect item = selector.GetItemRect(1);
    const NuPoint o = selector.GetWindowOffset();
    ClickAt(o.x + (item.left + item.right) / 2, o.y + (item.top + item.bottom) / 2);
    EXPECT_EQ(plugin_->GetCurrentActivePreset(), 1);
    EXPECT_DOUBLE_EQ(plugin_->Level(), 60.0);
    EXPECT_TRUE(ShowsPanel());
}

TEST_F(ActivePresetsEditor, TheMetersFollowTheBusesAndTheProcessedChannels) {
    struct Case {
        const char* what;
        int32_t inputBuses;
        bool productMeter;
        int32_t channels;
        std::vector<std::string> meters;
        int32_t bars;
    };
    // A second input bus adds "Side" between "In" and "Out". The product meter comes first as "R",
    // and the second axis moves from the far end to a place between it and "In". The last number
    // is the count of visible bars per meter, equal to the processed channels.
    const std::vector<Case> cases = {
        {"stereo", 1, false, 2, {"axis", "In", "Spacer", "Out", "axis"}, 2},
        {"side chain", 2, false, 2, {"axis", "In", "Spacer", "Side", "Spacer", "Out", "axis"}, 2},
        {"product meter", 1, true, 2, {"axis", "R", "Spacer", "axis", "In", "Spacer", "Out"}, 2},
        {"mono", 1, false, 1, {"axis", "In", "Spacer", "Out", "axis"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool productMeter = c.productMeter;
        // Assigned in each round, so the product meter flag does not carry over into "mono". The
        // lambda captures nothing and so converts to the same function pointer type as the other
        // branch. It describes the product first and then adds its flag to what is there.
        NuEffectTestProduct::Configure = productMeter ? [](NuEffectTestProduct& p) {
            DescribeStateProduct(p);
            p.GetInformation().flags2 |= NuPluginInformation::kProductMeter;
        }
                                                      : DescribeStateProduct;
        Open([&](NuTestKorvellPlugin& plugin) {
            plugin.SetChannelNames(c.inputBuses, false);
            plugin.SetSampleRate(48000.0);
            plugin.SetChannelCounts(c.channels, c.channels);
            plugin.InitProcessing();
        });
        NuControl& meters = Find("Meters");
        std::vector<std::string> ids;
        for (int32_t i = 0; i < meters.GetChildCount(); ++i)
            ids.push_back(Id(*meters.GetChild(i)));
        EXPECT_EQ(ids, c.meters);
        for (int32_t i = 0; i < meters.GetChildCount(); ++i) {
            // Axes and spacers are not meter items; the cast gives null for them and they are
            // skipped.
            auto* meter = dynamic_cast<NuPeakMeter::Item*>(meters.GetChild(i));
            if (meter == nullptr)
                continue;
            int32_t shown = 0;
            // A meter has the same number of bars in every layout and hides those it does not
            // need, so the visible ones are counted.
            for (int32_t b = 0; b < NuPeakMeter::kChannelCount; ++b)
                shown += meter->GetBar(b)->IsVisible() ? 1 : 0;
            EXPECT_EQ(shown, c.bars) << Id(*meter);
        }
        EXPECT_EQ(plugin_->GetMeterInvalidator()->GetControl(), &meters);
        // The editor is closed while the plugin lives on, so that the plugin can still be asked
        // whether the invalidator has let go of the meters.
        plugin_->DestroyEditor();
        EXPECT_FALSE(plugin_->GetMeterInvalidator()->IsActive());
        EXPECT_FALSE(plugin_->HasActivePresetsEditor());
        // Released here because Open would otherwise build the next instance while this one still
        // exists.
        plugin_.reset();
    }
}

TEST_F(ActivePresetsEditor, SurroundShowsEightBarsFromTheChannelWindow) {
    Open([](NuTestKorvellPlugin& plugin) {
        // The whole channel layout is settled before the editor is built, and each of the eight
        // channels is requested by its index.
        plugin.SetSampleRate(48000.0);
        plugin.SetChannelNames(1, true);
        plugin.SetRequestedChannelMode(7);
        for (int32_t c = 0; c < 8; ++c)
            plugin.SetRequestedSurroundChannel(c, true);
        plugin.SetChannelCounts(8, 8);
        plugin.InitProcessing();
    });
    auto& input = static_cast<NuPeakMeter::Item&>(Find("In"));
    for (int32_t b = 0; b < NuPeakMeter::kChannelCount; ++b)
        EXPECT_TRUE(input.GetBar(b)->IsVisible()) << b;
}

TEST_F(ActivePresetsEditor, AClickOnAMetersBoxResetsItsMaximum) {
    Open();
    NuPeakMeter::SharedState& state = *plugin_->GetMeterState();
    // Levels go straight into the shared state, with no audio processed. Index 0 feeds "In" and
    // index 2 feeds "Out", as the refresh test below also shows.
    state.levels[0].AddValue(0, 0.5, 64);
    state.levels[2].AddValue(0, 0.25, 64);
    auto& input = static_cast<NuPeakMeter::Item&>(Find("In"));
    ASSERT_GT(input.GetMaximum(), 0.0);
    // The repaint of the meter area shows the levels.
    plugin_->GetMeterInvalidator()->GetInvalidateEvent().Call(nullptr);
    // The text is compared with a single space, so the box must show something else once there is
    // a maximum.
    EXPECT_NE(NuToStdString(input.GetMaximumBox()->GetContent()->GetText()), " ");

    // A box that acts on a click, shown with the plain pointer.
    EXPECT_EQ(input.GetMaximumBox()->GetCursor(1, 1), 0);
    Click(*input.GetMaximumBox());
    EXPECT_EQ(input.GetMaximum(), 0.0);
    // The click was on the box of "In", yet the maximum of "Out" has to be cleared too: one box
    // resets the meters together.
    EXPECT_EQ(state.levels[2].GetMaximum(), 0.0);
}

// A meter refresh repaints only the bars and boxes that moved, not the
// panel, axes and names around them; the screen then shows what a repaint
// of the whole window shows.
TEST_F(ActivePresetsEditor, AMeterRefreshRepaintsOnlyWhatMoved) {
    Open();
    NuPeakMeter::SharedState& state = *plugin_->GetMeterState();
    auto& input = static_cast<NuPeakMeter::Item&>(Find("In"));
    auto& output = static_cast<NuPeakMeter::Item&>(Find("Out"));
    NuControl& meters = Find("Meters");
    // The meters panel's pixels on the screen.
    auto screen = [&]() {
        std::vector<uint32_t> pixels;
        const NuBitmap* shot = system_->GetScreenSnapshot(*window_);
        // EXPECT is used because ASSERT cannot stand in a function that returns a value; the null
        // case then returns an empty list.
        EXPECT_NE(shot, nullptr);
        if (shot == nullptr)
            return pixels;
        const NuPoint o = meters.GetWindowOffset();
        // The area is cut off at the right and bottom edges of the snapshot, so no pixel outside
        // the bitmap is read. The pixel index is y * width + x, with the product taken in 64 bits.
        for (int32_t y = o.y; y < o.y + meters.GetHeight() && y < shot->GetHeight(); ++y)
            for (int32_t x = o.x; x < o.x + meters.GetWidth() && x < shot->GetWidth(); ++x)
                pixels.push_back(shot->GetPixels()[int64_t(y) * shot->GetWidth() + x]);
        return pixels;
    };
    for (int32_t round = 0; round < 3; ++round) {
        // The levels rise each round, 0.2, 0.4, 0.6 for "In" and half of that for "Out", so the
        // bars have a reason to move every time.
        state.levels[0].AddValue(0, 0.2 + 0.2 * round, 64);
        state.levels[2].AddValue(1, 0.1 + 0.1 * round, 64);
        // What the processing path asks for, then the refresh.
        plugin_->GetMeterInvalidator()->InvalidateWhole();
        plugin_->GetMeterInvalidator()->GetInvalidateEvent().Call(nullptr);
        // The pending flags are read before Pump, which carries out the repaints. Only channel 0
        // of "In" and channel 1 of "Out" got a level, so the second bar of "In" must stay
        // untouched.
        EXPECT_TRUE(input.GetBar(0)->HasPendingRepaint()) << round;
        EXPECT_TRUE(output.GetBar(1)->HasPendingRepaint()) << round;
        EXPECT_FALSE(input.GetBar(1)->HasPendingRepaint()) << round;
        EXPECT_FALSE(meters.HasPendingRepaint()) << round;
        EXPECT_FALSE(input.GetNameLabel()->HasPendingRepaint()) << round;
        Pump();
        const std::vector<uint32_t> refreshed = screen();
        // Repainting the whole window gives the reference picture; a difference would mean that
        // the partial repaint left something out of date.
        window_->Invalidate();
        Pump();
        EXPECT_EQ(refreshed, screen()) << round;
    }
}

TEST_F(ActivePresetsEditor, WithoutEntriesThereIsNoPanelAndNoEditButton) {
    // SetUp has already written the file, so it is deleted before Open creates the plugin.
    NuFile::Delete(NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData),
                                       NuString("TonalignLinearPhasepresets.active")));
    Open();
    EXPECT_FALSE(plugin_->HasActivePresetsEditor());
    EXPECT_EQ(plugin_->GetActivePresetsEditCaptionButton(), nullptr);
    // The lookup is called directly because Find would throw for a control that is expected to be
    // absent.
    EXPECT_EQ(NuFindControlDeep(Editor(), "ActivePresets"), nullptr);
    EXPECT_EQ(NuFindControlDeep(Editor(), "Meters"), nullptr);
    EXPECT_NE(NuFindControlDeep(Editor(), "MainPluginParameters"), nullptr);
}
