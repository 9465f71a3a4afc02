// The MIDI settings window over a live instance: its texts, MIDI learn from
// the instance's MIDI input, the assignment lists, typed parameter texts,
// its presets between two instances and its life with the plug-in editor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "core/exception.h"
#include "effect/controller_editor.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/presets/presets_test_support.h"
#include "tests/support/modal_script.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/control_value.h"
#include "ui/controls/panel.h"
#include "ui/lists/string_list_box_with_tree.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/values/unit_values.h"
#include "ui/values/value.h"
#include "ui/window/caption_button.h"

namespace {

using Editor = NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor;

std::string S(const NuString& text) { return NuToStdString(text); }
// The assertion leaves this helper alone; the text is printed so that a failing body can be told
// from the others.
void Parse(NuXMLItem& root, const std::string& text) {
    NuMemoryStream stream;
    stream.AttachData(text.data(), static_cast<int32_t>(text.size()));
    ASSERT_TRUE(root.Load(stream)) << text;
}
// Reads the text a user sees, not the stored number, so a record that changed without its control
// following is noticed.
std::string Shown(NuControlValue* control) { return S(control->GetValue()->GetDisplayText()); }

// The three parameters get the indexes 0 to 2, which the tests pass to GetParameterID and compare
// with parameterIndex.
void DescribeProduct(NuEffectTestProduct& p) {
    p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1);
    p.Add(NuPluginParameterDefinition::kKindFloat, "Frequency", 0x01, 2);
    p.Add(NuPluginParameterDefinition::kKindFloat, "Mix", 0x01, 3);
}

// Parameter texts through a parser the test knows: a typed number is the
// normalised value itself, shown as "v=<value>".
class ParsingPlugin : public NuTestKorvellPlugin {
public:
    using NuTestKorvellPlugin::NuTestKorvellPlugin;
    // No range check here: "1.5" comes back as 1.5, "nan" as a NaN and "words" as 0.0, because
    // strtod gives zero when it finds no number. Holding the result to 0..1 is left to the window.
    double ParseParameterValueName(int32_t, const NuString& text) override {
        return std::strtod(S(text).c_str(), nullptr);
    }
    // std::to_string writes six decimals, so 0.5 reads "v=0.500000".
    NuString GetParameterValueNameFrom01(int32_t, double value) override {
        return NuString::FromNarrow(("v=" + std::to_string(value)).c_str());
    }
};

// Holds one live instance in plugin_ and, for tests that need another, second_. The helpers send
// MIDI into plugin_ alone and pump the window system afterwards, so the window has caught up when
// a test reads it.
class ControllerEditorTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The preset bar is installed before the instance exists and removed in TearDown, so it
        // spans the life of the windows opened in between.
        NuInstallEffectPresetBar(true);
        plugin_ = MakePlugin();
    }
    void TearDown() override {
        // The second instance goes first, while the preset bar and the base fixture's window
        // system are still there for its window.
        if (second_)
            second_.reset();
        NuInstallEffectPresetBar(false);
        NuEffectWindowTest::TearDown();
    }
    std::unique_ptr<NuTestKorvellPlugin> MakePlugin(const NuEdition& edition = FullEdition()) {
        // Configure is static and shared by the instances, so it is set before each construction
        // rather than once.
        NuEffectTestProduct::Configure = DescribeProduct;
        auto plugin = std::make_unique<ParsingPlugin>(edition);
        plugin->InitializeWith();
        PrepareStereo(*plugin);
        return plugin;
    }
    // The returned window belongs to the plug-in. The reference ends when the plug-in drops the
    // window or replaces it with a new one. The defaults open it with no particular record and no
    // learning.
    Editor& Open(NuTestKorvellPlugin& plugin, int32_t record = -1, bool learn = false) {
        plugin.OpenControllerEditor(nullptr, record, learn);
        Editor* window = plugin.GetControllerEditor();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    NuMIDIControllers& Records(NuTestKorvellPlugin& plugin) { return plugin.GetMIDIControllers(); }
    // What the style does on a click of a switching caption button.
    static void Click(Editor& window, NuCaptionButton* button) {
        // The value flips before the handlers run, so they see the new state. Calling the click
        // event alone would leave the button as it was.
        button->SetValue(button->GetValue() != 0 ? 0 : 1);
        NuOnItemParams<NuCaptionButton*> record;
        record.sender = &window;
        record.item = button;
        button->click.CallWith(record);
    }
    void SelectController(Editor& window, int32_t row) {
        // The pump lets messages queued by the selection run before the test reads the controls
        // that show the selected record.
        window.GetControllerList()->SetCurrentIndex(row, true);
        windows_.Pump();
    }
    void SelectNote(Editor& window, int32_t row) {
        window.GetNoteControllerList()->SetCurrentIndex(row, true);
        windows_.Pump();
    }
    // The channel counts from 0 here while records and texts count from 1, so channel 0 is learned
    // as "1".
    void NoteOn(uint8_t channel, uint8_t number) {
        NuMIDINoteEvent note{};
        note.channel = channel;
        note.note = number;
        note.velocity = 0.8;
        note.on = true;
        plugin_->ProcessNote(note);
        windows_.Pump();
    }
    // Same channel count as for notes: Controller(4, 21) is stored as channel 5, controller 21.
    void Controller(uint8_t channel, uint8_t number, double value = 0.5) {
        plugin_->ProcessMIDIController(0, 0.0, channel, number, value);
        windows_.Pump();
    }

    std::unique_ptr<NuTestKorvellPlugin> second_;
};

TEST_F(ControllerEditorTest, SourceNamesAndChannelTexts) {
    NuStringList names;
    Editor::FillSourceNames(names);
    // Fatal, because the rows below index the list up to 131.
    ASSERT_EQ(names.GetCount(), Editor::kSourceCount);
    // A controller without a name shows its bare number, like 3 or 120. The entries from 128 on
    // are not controller numbers but further sources, and their texts carry no number.
    const struct {
        int32_t number;
        const char* text;
    } rows[] = {{0, "0 - Bank select"},    {1, "1 - Modulation wheel"}, {3, "3"},
                {11, "11"},                {16, "16 - General purpose 1"}, {71, "71 - Timbre/harmonic content"},
                {74, "74 - Brightness"},   {95, "95 - Effects 5 depth"}, {120, "120"},
                {127, "127 - Poly on"},    {128, "Aftertouch"},          {129, "Pitch-bend"},
                {130, "Velocity (on & off)"}, {131, "Velocity (on)"}};
    for (const auto& row : rows)
        EXPECT_EQ(S(names[row.number]), row.text) << row.number;

    Editor& window = Open(*plugin_);
    const NuStringList& channels = window.GetChannelTexts();
    // Entry 0 stands for all channels, so the index of any other entry is the channel itself and
    // needs no offset.
    ASSERT_EQ(channels.GetCount(), Editor::kChannelCount);
    EXPECT_EQ(S(channels[0]), "All");
    for (int32_t c = 1; c <= 16; ++c)
        EXPECT_EQ(S(channels[c]), std::to_string(c));
    EXPECT_EQ(window.GetSourceNames().GetCount(), Editor::kSourceCount);
}

TEST_F(ControllerEditorTest, OpensOnTheLiveRecordsWithNothingAssigned) {
    Editor& window = Open(*plugin_);
    EXPECT_EQ(S(window.GetID()), "MIDISettings");
    EXPECT_EQ(plugin_->GetCurrentWindow(), &window);
    EXPECT_TRUE(window.HasNativeWindow());
    // An unused record points at parameter 0, so the rows show that parameter's ID although none
    // is ticked.
    const std::string first = S(plugin_->GetParameterID(0));
    for (int32_t row = 0; row < NuMIDIControllers::kRecordCount; ++row) {
        EXPECT_EQ(S(window.GetControllerList()->GetItem(row)->GetText()), first) << row;
        EXPECT_EQ(window.GetControllerList()->GetItem(row)->GetCheck(), 0) << row;
        EXPECT_EQ(S(window.GetNoteControllerList()->GetItem(row)->GetText()), first) << row;
    }
    // The window opens on record 0, whose untouched fields read as all channels and controller 1.
    EXPECT_EQ(window.GetSelectedController(), 0);
    EXPECT_EQ(window.GetControllerLearnButton()->GetValue(), 0);
    EXPECT_EQ(Shown(window.GetControllerChannel()), "All");
    EXPECT_EQ(Shown(window.GetControllerSource()), "1 - Modulation wheel");
    // The panels' switches show the master switches, off.
    for (int32_t k = 0; k < 3; ++k)
        EXPECT_EQ(window.GetEnableButton(k)->GetValue(), 0) << k;
    EXPECT_EQ(S(window.GetPanel(0)->GetID()), "PresetSwitchTrigger");
    EXPECT_EQ(S(window.GetPanel(1)->GetID()), "Controllers");
    EXPECT_EQ(S(window.GetPanel(2)->GetID()), "Notes");
    // The Notes panel's buttons carry their own help texts.
    EXPECT_NE(S(window.GetNoteLearnButton()->GetText()).find("MIDI learn"), std::string::npos);
    EXPECT_NE(S(window.GetNoteParameterButton()->GetHelp()).find("Parameter button"), std::string::npos);
    // The preset bar is the window's own.
    EXPECT_EQ(S(window.GetPresetManager().GetCategory()),
              S(plugin_->GetPresetManager().GetCategory()) + "Controllers");
}

TEST_F(ControllerEditorTest, AttachLearnsFromControllersBendAndNotes) {
    plugin_->AttachMIDIController(plugin_->GetParameterID(1));
    Editor* window = plugin_->GetControllerEditor();
    ASSERT_NE(window, nullptr);
    // The plug-in picks the record, so the test asks the window which one it was instead of
    // assuming an index.
    const int32_t record = window->GetSelectedController();
    NuControllerRecord& r = Records(*plugin_).GetController(record);
    // One call does it all: master switch on, record ticked, learning on and the full range from 0
    // to 1 set. Without the master switch the new assignment would not react.
    EXPECT_TRUE(Records(*plugin_).GetControllersEnabled());
    EXPECT_EQ(window->GetControllerList()->GetItem(record)->GetCheck(), 1);
    EXPECT_EQ(window->GetControllerLearnButton()->GetValue(), 1);
    EXPECT_EQ(window->GetValueControl()->GetValue()->GetNormalised(), 0.0);
    EXPECT_EQ(window->GetMaxValueControl()->GetValue()->GetNormalised(), 1.0);
    EXPECT_EQ(Shown(window->GetRangeModeControl()), "Interval");
    EXPECT_EQ(Shown(window->GetControllerChannel()), "All");
    EXPECT_EQ(Shown(window->GetControllerSource()), "1 - Modulation wheel");

    // The steps feed the same record, which goes on learning, so each overwrites the pair before
    // it. The sent channels are one lower than the expected texts: the pitch wheel goes out on 4
    // and reads "5".
    const struct {
        const char* what;
        std::function<void()> send;
        const char* channel;
        const char* source;
    } steps[] = {
        {"controller 74 on channel 2", [&] { Controller(1, 74); }, "2", "74 - Brightness"},
        {"pitch wheel on channel 5",
         [&] {
             plugin_->ProcessPitchBend(0, 0.0, 4, 0.3);
             windows_.Pump();
         },
         "5", "Pitch-bend"},
        {"a note on channel 1", [&] { NoteOn(0, 60); }, "1", "Velocity (on)"},
    };
    for (const auto& step : steps) {
        step.send();
        EXPECT_EQ(Shown(window->GetControllerChannel()), step.channel) << step.what;
        EXPECT_EQ(Shown(window->GetControllerSource()), step.source) << step.what;
    }
    // Learn off: the record keeps the last pair.
    Click(*window, window->GetControllerLearnButton());
    // Were the record still learning, it would now hold channel 7 and controller 10.
    Controller(6, 10);
    EXPECT_EQ(r.controller.load(), NuMIDIControllers::kSourceVelocityOn);
    EXPECT_EQ(r.channel.load(), 1);
}

TEST_F(ControllerEditorTest, AttachWithEveryRecordTakenOpensNothing) {
    NuMIDIControllers& c = Records(*plugin_);
    // A record counts as taken once it is enabled, so all of them are, leaving none for the third
    // parameter.
    c.SetControllersEnabled(true);
    for (int32_t i = 0; i < NuMIDIControllers::kRecordCount; ++i) {
        c.GetController(i).enabled = true;
        c.GetController(i).parameterName = plugin_->GetParameterID(0);
    }
    // Caught by hand because the message is checked too. ADD_FAILURE covers the case where the
    // call returns normally.
    try {
        plugin_->AttachMIDIController(plugin_->GetParameterID(2));
        ADD_FAILURE() << "no error";
    } catch (const NuException& e) {
        EXPECT_EQ(S(e.GetMessageText()), "Sorry, all controllers are already in use.");
    }
    // The error comes before a window is created, so none is left behind.
    EXPECT_EQ(plugin_->GetControllerEditor(), nullptr);
    EXPECT_EQ(plugin_->GetCurrentWindow(), nullptr);
}

TEST_F(ControllerEditorTest, NoteControllerLearnsNoteAndChannel) {
    Editor& window = Open(*plugin_);
    // Row 3 rather than the first, so a learned note that lands in the default record would be
    // noticed.
    SelectNote(window, 3);
    Click(window, window.GetNoteLearnButton());
    EXPECT_TRUE(window.GetNoteLearnFlag(3));
    NoteOn(0, 60);
    NuNoteControllerRecord& r = Records(*plugin_).GetNoteController(3);
    EXPECT_EQ(r.note.load(), 60);
    EXPECT_EQ(r.channel.load(), 1);
    EXPECT_EQ(Shown(window.GetNoteChannel()), "1");
    EXPECT_EQ(Shown(window.GetNoteControl()), S(NuValueMIDINote::NoteText(60)));
    // No controller record was learning.
    EXPECT_EQ(Records(*plugin_).GetController(0).controller.load(), 1);
}

TEST_F(ControllerEditorTest, TwoRecordsAndTheTriggerLearnOneMove) {
    Editor& window = Open(*plugin_);
    // Learning belongs to the record, and the button merely shows the selected one. Moving on to
    // row 9 therefore shows it off while record 2 goes on waiting.
    SelectController(window, 2);
    Click(window, window.GetControllerLearnButton());
    SelectController(window, 9);
    EXPECT_EQ(window.GetControllerLearnButton()->GetValue(), 0);
    Click(window, window.GetControllerLearnButton());
    Click(window, window.GetTriggerLearnButton());
    // Record 2 still learns although record 9 is shown.
    Controller(4, 21);
    NuMIDIControllers& c = Records(*plugin_);
    for (int32_t record : {2, 9}) {
        EXPECT_EQ(c.GetController(record).channel.load(), 5) << record;
        EXPECT_EQ(c.GetController(record).controller.load(), 21) << record;
    }
    // A neighbour that was not set to learn keeps the default controller 1.
    EXPECT_EQ(c.GetController(3).controller.load(), 1);
    EXPECT_EQ(c.GetTriggerChannel(), 5);
    EXPECT_EQ(c.GetTriggerController(), 21);
    EXPECT_EQ(Shown(window.GetTriggerSource()), "21");
    // Back on record 2 the button is still on: catching a move does not end learning.
    SelectController(window, 2);
    EXPECT_EQ(window.GetControllerLearnButton()->GetValue(), 1);
}

TEST_F(ControllerEditorTest, TickingARowMakesItsRecordReactAtOnce) {
    Editor& window = Open(*plugin_);
    NuMIDIControllers& c = Records(*plugin_);
    // Button 1 belongs to the Controllers panel. Its master switch has to be on first, or a ticked
    // record would stay silent as well.
    Click(window, window.GetEnableButton(1));
    EXPECT_TRUE(c.GetControllersEnabled());
    NuControllerRecord& r = c.GetController(7);
    r.parameterIndex = 2;
    r.controller = 7;
    // 0xB3 is a control change on the fourth channel, which the record accepts because it listens
    // to all of them. Value 127 of 127 gives a parameter of exactly 1.0.
    const uint8_t move[4] = {0xB3, 7, 127, 0};
    plugin_->ProcessMIDIEvent(0, move);
    // The same message is sent before and after the tick, so the tick alone makes the difference.
    EXPECT_NE(plugin_->GetParameter(2), 1.0);
    window.GetControllerList()->ToggleCheck(7, true);
    EXPECT_TRUE(r.enabled.load());
    plugin_->ProcessMIDIEvent(0, move);
    EXPECT_DOUBLE_EQ(plugin_->GetParameter(2), 1.0);
    // Unticked, it stops and leaves the next saved state.
    window.GetControllerList()->ToggleCheck(7, true);
    // Value 0 would pull the parameter down if the record still reacted, so staying at 1.0 shows
    // that it does not.
    const uint8_t down[4] = {0xB3, 7, 0, 0};
    plugin_->ProcessMIDIEvent(0, down);
    EXPECT_DOUBLE_EQ(plugin_->GetParameter(2), 1.0);
    NuXMLItem state(NuString("settings"));
    NuStoreContext save(true, &state);
    c.StoreControllers(save);
    // Only ticked records are written, so the element is missing although the record keeps its
    // controller and parameter.
    EXPECT_EQ(state.FindSubItem(NuString("Controllers"))->FindSubItem(NuString("Controller7")), nullptr);
}

TEST_F(ControllerEditorTest, RestoredWindowStateKeepsTheLiveSettings) {
    NuMIDIControllers& c = Records(*plugin_);
    c.SetControllersEnabled(true);
    c.GetController(4).enabled = true;
    // The state is saved with controllers and learning on. Each setting is then turned round in
    // the live records, so a value restored from the state cannot be mistaken for a live one.
    Editor& window = Open(*plugin_, 1, true);
    window.LayoutWindow();
    NuXMLItem state(NuString("MIDISettings"));
    window.SaveState(state);
    c.SetControllersEnabled(false);
    c.SetNoteControllersEnabled(true);
    c.GetController(4).enabled = false;
    c.GetController(6).enabled = true;
    // Learning was on when the state was saved; this click switches it off before the load.
    Click(window, window.GetControllerLearnButton());
    window.LoadState(state);
    EXPECT_FALSE(c.GetControllersEnabled());
    EXPECT_TRUE(c.GetNoteControllersEnabled());
    EXPECT_FALSE(c.GetController(4).enabled.load());
    EXPECT_TRUE(c.GetController(6).enabled.load());
    const struct {
        NuCaptionButton* button;
        bool on;
    } rows[] = {{window.GetEnableButton(0), false},       {window.GetEnableButton(1), false},
                {window.GetEnableButton(2), true},        {window.GetControllerLearnButton(), false},
                {window.GetNoteLearnButton(), false},     {window.GetTriggerLearnButton(), false}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.button->GetValue() != 0, row.on) << S(row.button->GetID());
        // A caption button may be drawn by a separate button that keeps its own switched look, so
        // both are compared. Where no such button shows it, there is nothing more to check.
        if (auto* shown = dynamic_cast<NuButton*>(row.button->GetShownBy())) {
            EXPECT_EQ(shown->IsSwitched(), row.on) << S(row.button->GetID());
        }
    }
}

TEST_F(ControllerEditorTest, EditsWriteTheSelectedRecord) {
    Editor& window = Open(*plugin_);
    SelectController(window, 4);
    NuControllerRecord& r = Records(*plugin_).GetController(4);
    window.GetDepthControl()->SetValue01(0.25);
    EXPECT_DOUBLE_EQ(r.range.load(), 0.25);
    // The entries of the control stand in the order of the range mode constants, so the index is
    // the stored mode.
    window.GetRangeModeControl()->GetValue()->SetFromIndex(kRangeDownOnly);
    EXPECT_EQ(r.rangeMode.load(), kRangeDownOnly);
    window.GetInvertBox()->Toggle();
    windows_.Pump();
    EXPECT_TRUE(r.invert.load());
    // The other records stay as they were.
    EXPECT_DOUBLE_EQ(Records(*plugin_).GetController(0).range.load(), 1.0);
    EXPECT_FALSE(Records(*plugin_).GetController(0).invert.load());
    // A host write of a field shows in the window.
    r.range = 0.75;
    r.invert = false;
    // The notification carries no record, so the window has to fetch the new values itself: 0.75
    // becomes "75.0%" and the box is cleared.
    Records(*plugin_).OnControllerParameterChanged(nullptr);
    EXPECT_EQ(Shown(window.GetDepthControl()), "75.0%");
    EXPECT_EQ(window.GetInvertBox()->GetState(), 0);
}

// Runs inside the selector's own loop. It picks by index and leaves the window open, so the script
// has to follow with OK or Cancel.
void ChooseInSelector(NuWindow& window, void* context) {
    auto* selector = dynamic_cast<NuStringListBoxWithTreeWindow*>(&window);
    ASSERT_NE(selector, nullptr);
    selector->GetPicker().SetValue(*static_cast<int32_t*>(context));
}

TEST_F(ControllerEditorTest, ParameterButtonsChooseTheSelectedRecordsTarget) {
    Editor& window = Open(*plugin_);
    SelectController(window, 3);
    SelectNote(window, 5);
    const NuString id("ParameterSelector");
    // The two confirmed rows come first. The cancelled ones then pick 0, so a Cancel that stored
    // its choice would undo the 2 and the 1 checked below.
    const struct {
        bool notes;
        bool confirm;
        int32_t choice;
    } rows[] = {{false, true, 2}, {true, true, 1}, {false, false, 0}, {true, false, 0}};
    for (const auto& row : rows) {
        int32_t choice = row.choice;
        NuModalScript script;
        script.Call(id, ChooseInSelector, &choice);
        script.Click(id, NuString(row.confirm ? "okbutton" : "cancelbutton"));
        // The selector is modal and runs within the handler called below, which is why the script
        // is filled beforehand.
        NuOnClickParams click;
        if (row.notes)
            window.OnSelectNoteControllerParameter(&click);
        else
            window.OnSelectControllerParameter(&click);
        EXPECT_TRUE(script.IsDone());
    }
    NuMIDIControllers& c = Records(*plugin_);
    EXPECT_EQ(c.GetController(3).parameterIndex.load(), 2);
    EXPECT_EQ(S(c.GetController(3).parameterName), S(plugin_->GetParameterID(2)));
    EXPECT_EQ(S(window.GetControllerList()->GetItem(3)->GetText()), S(plugin_->GetParameterID(2)));
    EXPECT_EQ(c.GetNoteController(5).parameterIndex.load(), 1);
    EXPECT_EQ(S(c.GetNoteController(5).parameterName), S(plugin_->GetParameterID(1)));
    EXPECT_EQ(c.GetController(0).parameterIndex.load(), 0);
}

TEST_F(ControllerEditorTest, TypedParameterTextsAreParsedAndHeldToTheRange) {
    Editor& window = Open(*plugin_);
    SelectController(window, 1);
    SelectNote(window, 2);
    NuControllerRecord& r = Records(*plugin_).GetController(1);
    NuNoteControllerRecord& n = Records(*plugin_).GetNoteController(2);
    // NaN has a row of its own because comparisons with it are false, so an ordinary clamp can let
    // it through. Here it has to end as 0.0. The last row shows that the upper limit itself is
    // accepted.
    const struct {
        const char* typed;
        double stored;
    } rows[] = {{"0.25", 0.25}, {"1.5", 1.0}, {"-3", 0.0}, {"nan", 0.0}, {"words", 0.0}, {"1", 1.0}};
    for (const auto& row : rows) {
        window.GetValueControl()->OnValueEntered(NuString::FromNarrow(row.typed));
        EXPECT_DOUBLE_EQ(r.value.load(), row.stored) << row.typed;
        // The same texts go through a note record's field, so both halves of the window are held
        // to the range.
        window.GetNoteMaxValueControl()->OnValueEntered(NuString::FromNarrow(row.typed));
        EXPECT_DOUBLE_EQ(n.maxValue.load(), row.stored) << row.typed;
    }
    r.maxValue = 0.5;
    // The limit was written straight into the record; its text still comes out in the plug-in's
    // own form.
    EXPECT_EQ(Shown(window.GetMaxValueControl()), "v=0.500000");
}

TEST_F(ControllerEditorTest, WindowPresetReplacesBothListsOnly) {
    presets_test::ScriptedUserInterface ui;
    NuMIDIControllers& a = Records(*plugin_);
    a.GetController(0).enabled = true;
    a.GetController(0).parameterName = plugin_->GetParameterID(1);
    a.GetController(0).controller = 74;
    a.GetController(5).enabled = true;
    a.GetController(5).parameterName = plugin_->GetParameterID(2);
    a.GetNoteController(3).enabled = true;
    a.GetNoteController(3).note = 60;
    Editor& first = Open(*plugin_);
    // The answer is queued before saving, because SaveAsNewPreset asks for the name while it runs.
    ui.answers.push_back(std::string("Live"));
    first.GetPresetManager().SaveAsNewPreset();
    ASSERT_EQ(first.GetPresetManager().CountPresets(), 1);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].first, "Enter name of the new preset");
    // A cancelled name stores nothing.
    ui.answers.push_back(std::nullopt);
    first.GetPresetManager().SaveAsNewPreset();
    EXPECT_EQ(first.GetPresetManager().CountPresets(), 1);

    second_ = MakePlugin();
    NuMIDIControllers& b = Records(*second_);
    // The second instance gets settings that the first lacks. Those that survive the load are not
    // part of the preset, and record 2 tests what happens to a ticked record the preset does not
    // list.
    b.SetControllersEnabled(true);
    b.SetTriggerEnabled(true);
    b.SetTriggerController(64);
    b.SetTriggerChannel(3);
    b.GetController(2).enabled = true;
    b.GetController(2).controller = 11;
    Editor& other = Open(*second_);
    // The preset was saved by the other instance's window and is found here at index 0, so both
    // windows read the same collection.
    ASSERT_TRUE(other.GetPresetManager().LoadPresetAt(&other, 0));
    EXPECT_TRUE(b.GetController(0).enabled.load());
    EXPECT_EQ(b.GetController(0).controller.load(), 74);
    EXPECT_EQ(S(b.GetController(5).parameterName), S(second_->GetParameterID(2)));
    EXPECT_TRUE(b.GetNoteController(3).enabled.load());
    EXPECT_EQ(b.GetNoteController(3).note.load(), 60);
    // Record 2 is off and keeps its fields; the switches and trigger stay.
    EXPECT_FALSE(b.GetController(2).enabled.load());
    EXPECT_EQ(b.GetController(2).controller.load(), 11);
    EXPECT_TRUE(b.GetControllersEnabled());
    EXPECT_TRUE(b.GetTriggerEnabled());
    EXPECT_EQ(b.GetTriggerController(), 64);
    EXPECT_EQ(b.GetTriggerChannel(), 3);
    // The window follows as well: record 0 is the selected one, so its new tick and source have to
    // show.
    EXPECT_EQ(other.GetControllerList()->GetItem(0)->GetCheck(), 1);
    EXPECT_EQ(Shown(other.GetControllerSource()), "74 - Brightness");
}

TEST_F(ControllerEditorTest, DamagedPresetsLoadWhatTheStorageAccepts) {
    Editor& window = Open(*plugin_);
    const char* const bodies[] = {
        "<preset/>",
        "<preset><Controllers><Controller3 Enabled=\"1\" Channel=\"x9\" Controller=\"999\" FullRange=\"77\"/>"
        "</Controllers></preset>",
        "<preset><Controllers><Controller40 Enabled=\"1\"/><Controller-1 Enabled=\"1\"/></Controllers>"
        "<NoteControllers><NoteController0 Enabled=\"1\" Mode=\"nonsense\" Note=\"500\" Value=\"1e999\"/>"
        "</NoteControllers></preset>",
        "<preset><Controllers>text<Controller1/></Controllers><NoteControllers Enabled=\"2\"/></preset>",
    };
    // The storage's own reading is the oracle, so no repaired values are spelled out here. The
    // window's instance still carries what the body before left while the reference is new, so
    // equal bytes also show that nothing of the earlier body is saved.
    for (const char* body : bodies) {
        NuXMLItem element;
        Parse(element, body);
        // The same body through the storage alone, in a fresh instance.
        auto reference = MakePlugin();
        // False loads from the element, true further down writes to it.
        NuStoreContext direct(false, &element);
        reference->GetMIDIControllers().StoreControllers(direct);
        window.GetPresetManager().LoadPresetItem(element, &window);
        NuXMLItem got(NuString("s"));
        NuXMLItem want(NuString("s"));
        NuStoreContext saveGot(true, &got);
        NuStoreContext saveWant(true, &want);
        Records(*plugin_).StoreControllers(saveGot);
        reference->GetMIDIControllers().StoreControllers(saveWant);
        EXPECT_EQ(DocumentBytes(got), DocumentBytes(want)) << body;
    }
    // A damaged compressed body is refused before any record changes.
    Records(*plugin_).GetController(6).enabled = true;
    NuXMLItem compressed(NuString("preset"));
    compressed.SetAttribute(NuString("compressed"), NuString("zz-not-compressed"));
    // Loading a preset switches off the records it does not list. Record 6, ticked just before,
    // would be off if the load had begun before the body was refused.
    EXPECT_THROW(window.GetPresetManager().LoadPresetItem(compressed, &window), NuException);
    EXPECT_TRUE(Records(*plugin_).GetController(6).enabled.load());
}

TEST_F(ControllerEditorTest, ClosingGoesWithTheEditorAndTheOKButton) {
    const struct {
        const char* how;
        bool editorCloses;
    } rows[] = {{"the plug-in editor closes", true}, {"the OK button", false}};
    for (const auto& row : rows) {
        Editor& window = Open(*plugin_);
        // The open window listens to the controller event; the counts checked after closing are
        // measured against this.
        EXPECT_GT(Records(*plugin_).GetControllerEvent().GetHandlerCount(), 0) << row.how;
        if (row.editorCloses) {
            // The editor has to be open before it can close, and closing is what takes the window
            // along.
            plugin_->SetEditorOpen(true);
            plugin_->SetEditorOpen(false);
            EXPECT_EQ(plugin_->GetCurrentWindow(), nullptr) << row.how;
            // Gone, so no learn reaches it.
            EXPECT_EQ(Records(*plugin_).GetControllerEvent().GetHandlerCount(), 0) << row.how;
            EXPECT_EQ(Records(*plugin_).GetNoteEvent().GetHandlerCount(), 0) << row.how;
        } else {
            // OK takes down the native window, but the object stays as the plug-in's current
            // window until the next one replaces it. It no longer counts as the controller editor.
            NuOnClickParams click;
            window.OnOK(&click);
            windows_.Pump();
            EXPECT_FALSE(window.HasNativeWindow()) << row.how;
            EXPECT_EQ(plugin_->GetCurrentWindow(), &window) << row.how;
        }
        EXPECT_EQ(plugin_->GetControllerEditor(), nullptr) << row.how;
        // Sent after either way of closing: incoming MIDI must cope with a window that is gone or
        // merely hidden.
        Controller(0, 3);
    }
    // A new window replaces the kept one.
    Editor& again = Open(*plugin_);
    EXPECT_EQ(plugin_->GetCurrentWindow(), &again);
    // Exactly one handler: the window kept after OK has been unhooked and only the new one
    // listens.
    EXPECT_EQ(Records(*plugin_).GetControllerEvent().GetHandlerCount(), 1);
}

TEST_F(ControllerEditorTest, ReducedEditionsHaveTheWindowToo) {
    // Stored in the fixture so that TearDown destroys it in the right order; plugin_ stays the
    // full edition.
    second_ = MakePlugin(ReducedEdition());
    Editor& window = Open(*second_);
    EXPECT_EQ(window.GetControllerList()->GetCount(), NuMIDIControllers::kRecordCount);
    EXPECT_EQ(window.GetNoteControllerList()->GetCount(), NuMIDIControllers::kRecordCount);
    // The window leaves with the plug-in editor here too, just as in the full edition.
    second_->SetEditorOpen(true);
    second_->SetEditorOpen(false);
    EXPECT_EQ(second_->GetControllerEditor(), nullptr);
    EXPECT_EQ(second_->GetCurrentWindow(), nullptr);
}

}  // namespace
