// The header's settings and channel-mode buttons over a live instance: the
// main menu's rows and commands, the settings window with its surround
// window, and the channel-mode menu, chosen as the user would.
#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "core/file.h"
#include "core/module.h"
#include "effect/effect_dialogs.h"
#include "effect/maker_addresses.h"
#include "ui/lists/list_box_item.h"
#include "effect/settings_window.h"
#include "io/xml_item.h"
#include "plugin/plugin_configuration.h"
#include "tests/core/recording_shell.h"
#include "tests/effect/windows/recording_dialogs.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/controls/button.h"
#include "ui/controls/check_box.h"
#include "ui/controls/control_content.h"
#include "ui/lists/menu.h"
#include "ui/presets/style_configuration.h"
#include "ui/style/stml.h"
#include "ui/values/enum_names.h"
#include "ui/window/caption_button.h"

namespace {

using Settings = NuKorvellAudioEffectPlugin::SettingsWindow;
using Surround = Settings::SurroundSettingsWindow;

std::string S(const NuString& text) { return NuToStdString(text); }

// A product with one parameter, a float with the key "level", is all these tests need; SetUp
// passes this function to MakeInstance.
void DescribeProduct(NuEffectTestProduct& p) {
    p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1).key = NuString("level");
}

using RecordingDialogs = NuRecordingEffectDialogs;

// Loads the stored configuration afresh on each call, so a test sees what was really saved and not
// what the instance holds in memory. An absent attribute gives "-", which keeps it apart from one
// stored as an empty string.
std::string Attribute(bool global, const char* key) {
    NuXMLItem item;
    if (global)
        NuGlobalConfiguration::Load(item);
    else
        NuPluginConfiguration::Load(item);
    return item.HasAttribute(NuString(key)) ? S(item.GetAttribute(NuString(key), NuString())) : std::string("-");
}

// Loads, changes and saves the whole item, so the other stored attributes are carried along when
// one key is set.
void SetPluginKey(const char* key, const char* value) {
    NuXMLItem item;
    NuPluginConfiguration::Load(item);
    item.SetAttribute(NuString(key), NuString(value));
    NuPluginConfiguration::Save(item);
}

// What a markup content shows: "[icon]" for a standard icon, "-" for a
// line, then each paragraph's text followed by "|".
void Describe(const NuSTMLItem& node, std::string& out) {
    // Icons go straight to the output while text is gathered first, so a paragraph's icons come
    // before its text wherever they stand among the runs. Runs with an object that is no image add
    // nothing.
    if (const auto* paragraph = dynamic_cast<const NuSTMLParagraph*>(&node)) {
        std::string text;
        for (const NuSTMLRun* run : paragraph->runs) {
            if (const auto* image = dynamic_cast<const NuSTMLImage*>(run->object))
                out += "[" + S(NuStdIconToText(static_cast<int32_t>(image->key))) + "]";
            else if (run->object == nullptr)
                text += S(run->text);
        }
        // A paragraph without text adds no "|", so the first "|" in a description ends the first
        // real text. Rows relies on this to cut out the caption.
        if (!text.empty())
            out += text + "|";
        return;
    }
    if (const auto* image = dynamic_cast<const NuSTMLImage*>(&node)) {
        out += "[" + S(NuStdIconToText(static_cast<int32_t>(image->key))) + "]";
        return;
    }
    if (dynamic_cast<const NuSTMLLine*>(&node) != nullptr) {
        out += "-";
        return;
    }
    // Cells are walked through the row's own list. There is no return here, so the node is then
    // also tested as a container.
    if (const auto* row = dynamic_cast<const NuSTMLTableRow*>(&node))
        for (const NuSTMLTableCell* cell : row->cells)
            Describe(*cell, out);
    if (const auto* container = dynamic_cast<const NuSTMLContainer*>(&node))
        for (const NuSTMLItem* item : container->items)
            Describe(*item, out);
}

std::string Described(const NuContentDataRef& content) {
    std::string out;
    // Null content, content without markup and markup that shows nothing give the same empty
    // string.
    if (!content.IsNull() && content->GetSTML() != nullptr)
        Describe(*content->GetSTML(), out);
    return out;
}

// The markup or text a control shows; "(none)" without the control.
std::string Shown(NuControl* control) {
    // The cast yields null both for a null pointer and for a control that holds no content, so a
    // failed FindControl can be passed in directly. Content that is null gives an empty string
    // instead, which keeps "no control" and "nothing shown" apart. Markup wins over plain text
    // when both could be asked for.
    auto* content = dynamic_cast<NuControlContent*>(control);
    if (content == nullptr)
        return "(none)";
    NuContentDataRef data;
    content->GetContent(data);
    if (data.IsNull())
        return std::string();
    return data->GetSTML() != nullptr ? Described(data) : S(data->GetText());
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

// Gives each test a fresh instance with an open editor and recording dialogs in place of real
// ones. Commands are run through the menus and their results read back from the instance, the
// stored configuration and dialogs_.
class MainMenuTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        // A skip in the base SetUp only leaves that function, so it has to be asked for again here
        // before anything uses the instance.
        if (IsSkipped())
            return;
        // The key must be stored before MakeInstance: an instance takes its buses when it is made,
        // and changing the setting later leaves a running one as it is.
        if (surround_)
            SetPluginKey("Surround", "1");
        // Swapped in before the instance exists, so that no message from it can reach a real
        // dialog. The earlier dialogs are kept for TearDown.
        previous_ = NuSetEffectDialogs(&dialogs_);
        MakeInstance(DescribeProduct);
        // The buses a host sets up for the instance.
        plugin_->SetChannelNames(1, plugin_->IsSurroundEnabled() != 0);
        ASSERT_TRUE(plugin_->CreateEditor());
        ASSERT_NE(plugin_->GetEditorWindow(), nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a skipped or failed SetUp, so there may be no instance. The
        // editor goes first, while the recording dialogs are still installed.
        if (plugin_)
            plugin_->DestroyEditor();
        // The addresses are shared by the whole process, so a test's own set must not reach the
        // next test.
        NuMakerAddresses::ResetForTesting();
        // Must happen before the fixture is destroyed, because dialogs_ is a member and the
        // installed pointer would otherwise outlive it.
        NuSetEffectDialogs(previous_);
        NuEffectWindowTest::TearDown();
    }

    // The header's caption button as the user clicks it.
    void ClickHeaderButton(const char* id) {
        // Finds the button by its ID among the editor's state objects and raises its click event
        // directly, with no mouse message. A failed assertion leaves only this helper, not the
        // calling test.
        NuControl* editor = plugin_->GetEditor();
        ASSERT_NE(editor, nullptr);
        NuCaptionButton* button = nullptr;
        for (int32_t i = 0; i < editor->GetStateObjectCount(); ++i)
            if (auto* b = dynamic_cast<NuCaptionButton*>(editor->GetStateObject(i)))
                if (b->GetID() == NuString(id))
                    button = b;
        ASSERT_NE(button, nullptr) << id;
        // What the caption's widget does on a click.
        NuOnItemParams<NuCaptionButton*> record;
        record.sender = editor;
        record.item = button;
        button->click.CallWith(record);
        // Lets whatever the click posted run before the caller looks at the result.
        windows_.Pump();
    }
    // Chooses the row with that value in an open menu.
    static void Choose(NuMenu* menu, int64_t value) {
        // Only an enabled row counts as a match, as a user could choose no other. If the value is
        // missing or its row is disabled, the test is marked as failed but goes on.
        ASSERT_NE(menu, nullptr);
        for (int32_t i = 0; i < menu->GetCount(); ++i)
            if (menu->GetItem(i)->value == value && (menu->GetItem(i)->flags & NuListItemFlags::kEnabled) != 0) {
                // Choose takes no index and acts on the current row, so the row is made current
                // first.
                menu->SetCurrentIndex(i, false);
                menu->Choose();
                return;
            }
        ADD_FAILURE() << "no row " << value;
    }
    // Opens the main menu anew each time, so its rows reflect the state at that moment, then
    // chooses the row and pumps until the command has had its effect. Commands with a disabled or
    // absent row cannot be run this way; tests call RunMenuCommand for those.
    void RunCommand(int32_t command) {
        plugin_->ShowMainMenu();
        Choose(plugin_->GetMainMenu(), command);
        windows_.Pump();
    }
    // Each call opens another window, so settings changed beforehand show up in it, and a
    // reference from an earlier call should not be used afterwards. The check is an EXPECT because
    // an ASSERT cannot be used in a function that returns a value.
    Settings& OpenSettings() {
        RunCommand(20);
        Settings* window = plugin_->GetSettingsWindow();
        EXPECT_NE(window, nullptr);
        return *window;
    }
    // Posts the click to the window and pumps, so the control handles it like real input. If the
    // click opens a modal window, its loop runs inside this Pump; a NuModalScript that ends it has
    // to be set up before the call.
    void Click(NuWindow& window, NuControl* control) {
        ASSERT_NE(control, nullptr);
        NuModalScript::PostClick(window, *control);
        windows_.Pump();
    }
    // Tests take this number before a change and compare it afterwards to see whether the product
    // was initialised again. Without a product it is 0.
    int32_t InitCount() { return NuEffectTestProduct::last != nullptr ? NuEffectTestProduct::last->initCount : 0; }
    // The style file that the reset command deletes; the tests write it here and check whether it
    // is gone.
    NuString StylePath() {
        return NuFile::CombinePath(NuGetModuleInstance()->GetDataPathCopy(), NuString("Style.cfg"));
    }

    // Instances made with surround switched on.
    bool surround_ = false;
    // Records messages and questions and answers the latter with its answer member, so tests run
    // without anyone clicking. The lists grow over the whole test, which is why some tests compare
    // counts.
    RecordingDialogs dialogs_;
    NuEffectDialogs* previous_ = nullptr;
};

// One menu row reduced to what the order test compares: the caption without icon or help text, "-"
// for a separator, and the command value.
struct Row {
    std::string caption;
    const char* icon;
    int64_t value;
};

std::vector<Row> Rows(NuMenu& menu) {
    std::vector<Row> rows;
    for (int32_t i = 0; i < menu.GetCount(); ++i) {
        const std::string shown = Described(menu.GetItem(i)->content);
        Row row{"", "", menu.GetItem(i)->value};
        if (shown == "-") {
            row.caption = "-";
        } else {
            // Cuts the caption out from behind the icon up to the first "|". In
            // "[process]Settings|Displays...|" the "]" is at 8 and the "|" at 17, so 8 characters
            // from 9 give "Settings". Without an icon the caption starts at 0.
            const size_t b = shown.find(']') == std::string::npos ? 0 : shown.find(']') + 1;
            row.caption = shown.substr(b, shown.find('|') - b);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(MainMenuTest, TheSettingsButtonOpensTheMenuWithItsRowsInOrder) {
    ClickHeaderButton("settings");
    NuMenu* menu = plugin_->GetMainMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetIdentifier(), NuString("MixerModeMenu"));
    EXPECT_TRUE(menu->IsVisible());
    // The row for storing the editor size is there only for a resizable window, so the expectation
    // has to follow the window.
    const bool resizable = plugin_->GetEditorWindow()->IsResizableX() || plugin_->GetEditorWindow()->IsResizableY();
    std::vector<std::string> captions;
    std::vector<int64_t> values;
    for (const Row& row : Rows(*menu)) {
        captions.push_back(row.caption);
        // Separators are never chosen, so their values are left out. That makes the value list
        // shorter than the caption list: 14 against 17 entries.
        if (row.caption != "-")
            values.push_back(row.value);
    }
    std::vector<std::string> expected = {"Settings", "MIDI settings", "Style", "-", "Set default editor size",
                                         "Reset default editor size and style", "Set default settings", "-",
                                         "Sliders", "Knobs", "Buttons", "-", "Check for updates", "Home",
                                         "Audio tutorials", "Contact support", "Mail support"};
    std::vector<int64_t> expectedValues = {20, 0, 1, 21, 23, 22, 30, 31, 32, 15, 10, 13, 11, 12};
    if (!resizable) {
        // The same row has different places in the two lists. "Set default editor size" is caption
        // 4, but the separator before it has no entry among the values, so its 21 is at index 3.
        expected.erase(expected.begin() + 4);
        expectedValues.erase(expectedValues.begin() + 3);
    }
    EXPECT_EQ(captions, expected);
    EXPECT_EQ(values, expectedValues);
    // Closing without a choice runs nothing.
    menu->CancelMenu();
    windows_.Pump();
    EXPECT_TRUE(dialogs_.information.empty());
    EXPECT_TRUE(dialogs_.questions.empty());
    EXPECT_EQ(plugin_->GetSettingsWindow(), nullptr);
}

TEST_F(MainMenuTest, RowsShowIconsHelpAndTheCurrentEditorMode) {
    const struct {
        int32_t mode;
        bool resizable;
    } cases[] = {{0, true}, {1, false}, {2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // FillMainMenu is static, so the menu can be filled for any mode and resizability without
        // changing the instance or its window.
        NuMenu menu(nullptr, NuString("MixerModeMenu"));
        NuKorvellAudioEffectPlugin::FillMainMenu(menu, c.mode, c.resizable);
        EXPECT_EQ(menu.GetCount(), c.resizable ? 17 : 16);
        // The first editor mode row is at 8 and moves up to 7 when the size row is missing.
        const int32_t first = c.resizable ? 8 : 7;
        for (int32_t m = 0; m < 3; ++m) {
            const std::string markup = Described(menu.GetItem(first + m)->content);
            // Exactly the row of the current mode carries the checked icon; the other two must
            // show the unchecked one.
            EXPECT_TRUE(Contains(markup, m == c.mode ? "[checkboxon]" : "[checkboxoff]")) << markup;
            EXPECT_TRUE(Contains(markup, "Changes the editor mode for all instances of the plugin"));
        }
        EXPECT_EQ(Described(menu.GetItem(0)->content),
                  "[process]Settings|Displays plugin processing settings defining mostly audio quality and "
                  "performance.|");
        EXPECT_TRUE(Contains(Described(menu.GetItem(2)->content), "[eye]"));
        // Counting from the end keeps these checks independent of whether the size row is there.
        const int32_t last = menu.GetCount() - 1;
        EXPECT_TRUE(Contains(Described(menu.GetItem(last - 3)->content), "[www]"));
        EXPECT_TRUE(Contains(Described(menu.GetItem(last - 2)->content), "[www]"));
        EXPECT_TRUE(Contains(Described(menu.GetItem(last - 1)->content), "[pencil]"));
        EXPECT_TRUE(Contains(Described(menu.GetItem(last)->content), "[mail]"));
        EXPECT_EQ(menu.GetItem(3)->flags & NuListItemFlags::kEnabled, 0) << "a separator is never chosen";
    }
}

TEST_F(MainMenuTest, MIDISettingsAndTheSettingsWindowOpenOnce) {
    RunCommand(0);
    EXPECT_NE(plugin_->GetControllerEditor(), nullptr);
    Settings& first = OpenSettings();
    EXPECT_TRUE(first.IsVisible());
    EXPECT_EQ(first.GetIdentifier(), NuString("Settings"));
    Settings& second = OpenSettings();
    // Only the addresses are compared; nothing is read through first once the second window has
    // been opened.
    EXPECT_NE(&first, &second);
    EXPECT_TRUE(second.IsVisible());
}

TEST_F(MainMenuTest, StyleOpensTheStyleWindow) {
    NuInstallStyleConfiguration(true);
    {
        NuModalScript script;
        // The script has to be ready before the command runs: the style window has a modal loop,
        // and RunCommand comes back only after that loop has ended.
        script.End(NuString("NuBaseStyleConfiguration"), 2);
        RunCommand(1);
        EXPECT_TRUE(script.IsDone());
        EXPECT_EQ(script.GetLoopWindows().size(), 1u);
    }
    // Undone at the end, since the installed style configuration is not tied to this test's
    // instance.
    NuInstallStyleConfiguration(false);
    EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(MainMenuTest, DefaultsAreStoredWithTheirMessages) {
    RunCommand(22);
    NuXMLItem global;
    NuGlobalConfiguration::Load(global);
    EXPECT_NE(global.FindSubItem(NuString("DefaultSettings")), nullptr);
    ASSERT_EQ(dialogs_.information.size(), 1u);
    EXPECT_EQ(dialogs_.information[0], "Default settings have successfuly been set.");

    const std::string key = S(plugin_->GetDefaultSizeKey());
    // Puts a size in place so that the reset has something to remove; the assertion after it makes
    // sure that a later "-" really means removed.
    plugin_->SetDefaultEditorSize(500, 400);
    ASSERT_NE(Attribute(true, key.c_str()), "-");
    NuXMLItem style(NuString("StyleConfiguration"));
    style.SaveToFile(StylePath(), true);
    // "No" (the default button) keeps both.
    RunCommand(23);
    ASSERT_EQ(dialogs_.questions.size(), 1u);
    EXPECT_EQ(dialogs_.questions[0], "Are you sure you want to reset the default editor size and style?");
    // The question must have "No" as its default, because the reset cannot be taken back.
    EXPECT_FALSE(dialogs_.yesDefaults[0]);
    EXPECT_NE(Attribute(true, key.c_str()), "-");
    EXPECT_TRUE(NuFile::Exists(StylePath()));
    // Still just the message from command 22: a declined reset reports nothing.
    EXPECT_EQ(dialogs_.information.size(), 1u);

    const char* const reverted = "Default editor size and style has successfuly been reverted to original settings. "
                                 "Please restart your host for the changes to take effect.";
    // From here on the recorded dialogs answer questions with "Yes".
    dialogs_.answer = true;
    // The first pass removes both the stored size and the file. The second starts with neither and
    // must still report success, so having nothing to reset is no error.
    for (bool withFile : {true, false}) {
        SCOPED_TRACE(withFile);
        if (withFile)
            style.SaveToFile(StylePath(), true);
        RunCommand(23);
        EXPECT_EQ(Attribute(true, key.c_str()), "-");
        EXPECT_FALSE(NuFile::Exists(StylePath()));
        EXPECT_EQ(dialogs_.information.back(), reverted);
    }
    EXPECT_TRUE(dialogs_.errors.empty());
}

TEST_F(MainMenuTest, AFailingCommandShowsItsErrorAndNoSuccess) {
    // A folder where the configuration file goes: every save fails.
    NuFile::CreatePath(NuAudioPlugin::GetGlobalConfigurationPath());
    // Command 21 has a row only while the window is resizable; otherwise Choose would find nothing
    // to run.
    plugin_->GetEditorWindow()->SetResizable(true, true);
    // One command for each kind of store: the editor size, the default settings and an editor mode
    // (31 is "Knobs").
    for (int32_t command : {21, 22, 31}) {
        SCOPED_TRACE(command);
        const size_t errors = dialogs_.errors.size();
        // Rebuilding the editor creates a new button, so an unchanged pointer shows that no
        // rebuild took place.
        NuCaptionButton* before = plugin_->GetChannelModeButton();
        RunCommand(command);
        EXPECT_EQ(dialogs_.errors.size(), errors + 1);
        EXPECT_TRUE(dialogs_.information.empty());
        EXPECT_EQ(plugin_->GetChannelModeButton(), before) << "no rebuild after a failed store";
    }
}

TEST_F(MainMenuTest, AChosenCommandRunsOnceAlsoWhenTheEditorGoes) {
    RunCommand(22);
    plugin_->ShowChannelModeMenu();
    Choose(plugin_->GetChannelModeMenu(), 2);
    windows_.Pump();
    // Taken after both choices have been carried out. Destroying the editor and pumping again must
    // add neither a second message nor another initialisation.
    const int32_t inits = InitCount();
    plugin_->DestroyEditor();
    windows_.Pump();
    EXPECT_EQ(dialogs_.information.size(), 1u);
    EXPECT_EQ(InitCount(), inits);
}

TEST_F(MainMenuTest, SetDefaultEditorSizeStoresTheWindowsSize) {
    plugin_->GetEditorWindow()->SetResizable(true, true);
    RunCommand(21);
    NuXMLItem global;
    NuGlobalConfiguration::Load(global);
    // Only the presence of the key is checked, as the size depends on the window.
    EXPECT_TRUE(global.HasAttribute(plugin_->GetDefaultSizeKey()));
    ASSERT_EQ(dialogs_.information.size(), 1u);
    EXPECT_EQ(dialogs_.information[0], "Default editor size has successfuly been set.");
}

TEST_F(MainMenuTest, AnEditorModeIsStoredAndTheEditorRebuilt) {
    const char* const names[3] = {"Sliders", "Knobs", "Buttons"};
    // The last 0 repeats the current mode on purpose, to cover choosing what is already set.
    for (int32_t mode : {1, 2, 0, 0}) {
        SCOPED_TRACE(mode);
        NuCaptionButton* before = plugin_->GetChannelModeButton();
        // The mode rows have the values 30 to 32, so mode 1 runs command 31 and is stored as
        // "Knobs".
        RunCommand(30 + mode);
        EXPECT_EQ(Attribute(true, "EditorMode"), names[mode]);
        EXPECT_EQ(plugin_->GetEditorModeSetting(), mode);
        // Rebuilt even when the mode was current already.
        EXPECT_NE(plugin_->GetChannelModeButton(), nullptr);
        // The old pointer is only compared and never followed, since its button may be gone after
        // the rebuild.
        EXPECT_NE(plugin_->GetChannelModeButton(), before);
    }
    // The menu is opened again because the check marks are set when it is filled; the last mode
    // stored was 0, "Sliders".
    plugin_->ShowMainMenu();
    const std::vector<Row> rows = Rows(*plugin_->GetMainMenu());
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].caption == "Sliders") {
            // Rows adds one entry for each menu item, so an index into rows is also the item's
            // index.
            EXPECT_EQ(Described(plugin_->GetMainMenu()->GetItem(static_cast<int32_t>(i))->content),
                      "[checkboxon]Sliders|Changes the editor mode for all instances of the plugin, the change may "
                      "need restart of your host.|");
        }
}

TEST_F(MainMenuTest, WebPagesAndMailReachOnlyConfiguredAddresses) {
    // Records the targets that would be opened, so no browser or mail program is started.
    NuRecordingShell shell;
    // Their rows are disabled then; the commands themselves open nothing.
    for (const int32_t command : {10, 13, 12})
        plugin_->RunMenuCommand(command);
    windows_.Pump();
    EXPECT_TRUE(shell.calls.empty()) << "nothing configured";
    EXPECT_TRUE(dialogs_.information.empty());
    // The three addresses are, in order, the web site, the server and the mail address; the server
    // is left empty.
    NuMakerAddresses::SetForTesting(
        {NuString("http://127.0.0.1:8080"), NuString(), NuString("support@example.test")});
    for (const int32_t command : {10, 13, 12})
        RunCommand(command);
    // Asserted before the calls are indexed. They come in the order of the commands: 10, 13, 12.
    ASSERT_EQ(shell.calls.size(), 3u);
    // The page is asked for by the product's name without the edition, "Tonalign", unlike the mail
    // subject further down.
    EXPECT_EQ(S(shell.calls[0].target), "http://127.0.0.1:8080/plugins/product.php?id=Tonalign");
    EXPECT_EQ(S(shell.calls[1].target), "http://127.0.0.1:8080/audiotutorials/");
    // The edition's name, unchanged, as the subject.
    EXPECT_EQ(S(shell.calls[2].target), "mailto: support@example.test?subject=TonalignLinearPhase");
    EXPECT_TRUE(dialogs_.information.empty());
}

TEST_F(MainMenuTest, TheAddressRowsNameTheConfiguredAddresses) {
    NuMakerAddresses::SetForTesting(
        {NuString("http://site.example"), NuString(), NuString("support@example.test")});
    NuMenu menu(nullptr, NuString("MixerModeMenu"));
    NuKorvellAudioEffectPlugin::FillMainMenu(menu, 0, true);
    const int32_t last = menu.GetCount() - 1;
    EXPECT_EQ(Described(menu.GetItem(last)->content),
              "[mail]Mail support|Opens support@example.test in your mail client.|");
    // The help text names only the site's address, although the command opens the product's page
    // below it.
    EXPECT_EQ(Described(menu.GetItem(last - 3)->content), "[www]Home|Opens http://site.example|");
}

TEST_F(MainMenuTest, CheckForUpdatesWithoutAServerSaysThatNoneIsConfigured) {
    // Its row is disabled then: the command as another road reaches it.
    plugin_->RunMenuCommand(15);
    windows_.Pump();
    // Comparing the whole list also proves that there was one error and no more.
    EXPECT_EQ(dialogs_.errors, std::vector<std::string>{"No server or web site is configured for online services, "
                                                        "so nothing was sent."});
    EXPECT_TRUE(dialogs_.information.empty());
    EXPECT_TRUE(dialogs_.questions.empty());
}

TEST_F(MainMenuTest, RowsWhoseAddressIsNotConfiguredStayInPlaceDisabledAndSayWhy) {
    const std::string none = "Not available: no address is configured for it.";
    // Each case configures one address to show which rows depend on it: the site enables Home and
    // Audio tutorials, the server Check for updates and Contact support, and the mail address Mail
    // support.
    const struct {
        const char* what;
        NuMakerAddresses::Addresses addresses;
        // Check for updates, Home, Audio tutorials, Contact support, Mail support.
        bool enabled[5];
    } cases[] = {
        {"nothing", {}, {false, false, false, false, false}},
        {"a site", {NuString("http://site.example"), NuString(), NuString()}, {false, true, true, false, false}},
        {"a server", {NuString(), NuString("server.example"), NuString()}, {true, false, false, true, false}},
        {"a mail", {NuString(), NuString(), NuString("support@example.test")}, {false, false, false, false, true}},
    };
    const char* const captions[5] = {"Check for updates", "Home", "Audio tutorials", "Contact support",
                                     "Mail support"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        NuMakerAddresses::SetForTesting(c.addresses);
        NuMenu menu(nullptr, NuString("MixerModeMenu"));
        NuKorvellAudioEffectPlugin::FillMainMenu(menu, 0, true);
        ASSERT_EQ(menu.GetCount(), 17);
        for (int32_t row = 0; row < 5; ++row) {
            // The five rows close the menu: of 17 items they take the indices 12 to 16.
            const int32_t index = menu.GetCount() - 5 + row;
            const std::string described = Described(menu.GetItem(index)->content);
            // Works without an icon too: find then gives npos, and adding 1 wraps to 0, the start
            // of the text.
            EXPECT_EQ(described.substr(described.find(']') + 1, std::strlen(captions[row])), captions[row]);
            EXPECT_EQ((menu.GetItem(index)->flags & NuListItemFlags::kEnabled) != 0, c.enabled[row]) << captions[row];
            // The reason must be there exactly when the row is disabled, so an enabled row may not
            // show it either.
            EXPECT_EQ(described.find(none) != std::string::npos, !c.enabled[row]) << described;
        }
    }
}

// --- Settings window.

TEST_F(MainMenuTest, TheSettingsWindowShowsTheCurrentSettings) {
    // All of this is set before the window opens, because its boxes are filled from the settings
    // at that point.
    SetPluginKey("TabletMode", "0");
    plugin_->SetHighQualityUpsampling(false);
    plugin_->SetMaxLFOBlockSize(8);
    plugin_->SetRequestedChannelMode(5);
    Settings& w = OpenSettings();
    EXPECT_EQ(w.GetConfirmationsBox()->GetState(), 1) << "absent ConfirmationEnabled reads as on";
    EXPECT_EQ(w.GetExchangeBox()->GetState(), 0);
    EXPECT_EQ(w.GetHQUpsamplingBox()->GetState(), 0);
    EXPECT_EQ(w.GetTabletModeBox()->GetState(), 0);
    EXPECT_EQ(w.GetSurroundBox()->GetState(), 0);
    ASSERT_EQ(w.GetChannelModeGroup().GetCount(), 8);
    // The boxes stand in the order of the mode numbers, so mode 5 is the box at index 5, "Mid +
    // Side".
    EXPECT_EQ(w.GetChannelModeGroup().GetSelected(), w.GetChannelModeGroup().GetAt(5));
    EXPECT_EQ(Shown(w.GetChannelModeGroup().GetAt(5)),
              "Mid + Side|Processes mono & stereo contents separately.|");
    ASSERT_EQ(w.GetProtectionGroup().GetCount(), 5);
    // The protection boxes stand for block sizes, not for indices: the 8 set above belongs to
    // index 3. Index 0 stands for 2048 and index 4 for 1.
    EXPECT_EQ(w.GetProtectionGroup().GetSelected(), w.GetProtectionGroup().GetAt(3));
    EXPECT_EQ(Shown(w.GetProtectionGroup().GetAt(4)),
              "Extreme protection|Maximum quality, extreme CPU hit, artifacts caused only by digital audio "
              "limitations.|");
    EXPECT_EQ(Shown(w.GetHQUpsamplingBox()),
              "High-quality upsampling|Provides maximum quality when upsampling, but requires more CPU and "
              "induces latency.|");
    for (const char* panel : {"general", "Channel", "Modulator"})
        EXPECT_NE(NuModalScript::FindControl(w, NuString(panel)), nullptr) << panel;
    EXPECT_NE(NuModalScript::FindControl(w, NuString("onlinepresetexchangenow")), nullptr);
    // A capacity-2 instance offers no surround.
    EXPECT_FALSE(w.GetChannelModeGroup().GetAt(7)->IsEnabledFlag());
    EXPECT_EQ(w.GetSurroundSettingsButton(), nullptr);
    EXPECT_EQ(NuModalScript::FindControl(w, NuString("SurroundSettings")), nullptr);

    // A stored size of no level leaves every protection box off.
    plugin_->SetMaxLFOBlockSize(100);
    Settings& again = OpenSettings();
    for (int32_t i = 0; i < again.GetProtectionGroup().GetCount(); ++i)
        EXPECT_EQ(again.GetProtectionGroup().GetAt(i)->GetState(), 0) << i;
}

TEST_F(MainMenuTest, EachBoxWritesItsSettingWhenClicked) {
    Settings& w = OpenSettings();
    Click(w, w.GetConfirmationsBox());
    EXPECT_EQ(Attribute(false, "ConfirmationEnabled"), "0");
    Click(w, w.GetConfirmationsBox());
    EXPECT_EQ(Attribute(false, "ConfirmationEnabled"), "1");

    // The starting state is read and not assumed, so the test holds on systems with either
    // default.
    const bool tablet = NuGetTabletMode();
    Click(w, w.GetTabletModeBox());
    EXPECT_EQ(NuGetTabletMode(), !tablet);
    EXPECT_EQ(Attribute(false, "TabletMode"), tablet ? "0" : "1");
    // The second click also puts the process-wide tablet mode back as it was found.
    Click(w, w.GetTabletModeBox());
    EXPECT_EQ(NuGetTabletMode(), tablet);

    const bool hq = plugin_->GetHighQualityUpsampling();
    Click(w, w.GetHQUpsamplingBox());
    EXPECT_EQ(plugin_->GetHighQualityUpsampling(), !hq);

    Click(w, w.GetExchangeBox());
    EXPECT_EQ(Attribute(false, "OnlinePresetExchange"), "1");
    // The exchange box acts on the running instance too: switching it on gives the preset manager
    // the endpoint, and switching it off empties the address again.
    EXPECT_EQ(plugin_->GetPresetManager().GetExchangeAddress(), NuKorvellAudioEffectPlugin::GetExchangeEndpoint());
    Click(w, w.GetExchangeBox());
    EXPECT_EQ(Attribute(false, "OnlinePresetExchange"), "0");
    EXPECT_EQ(plugin_->GetPresetManager().GetExchangeAddress().GetLength(), 0);

    const int32_t channels = plugin_->GetChannelsPerBus();
    Click(w, w.GetSurroundBox());
    EXPECT_EQ(Attribute(false, "Surround"), "1");
    // A single message after all these clicks shows that only the surround box asks for a restart.
    ASSERT_EQ(dialogs_.information.size(), 1u);
    EXPECT_EQ(dialogs_.information[0], "Please restart your host for the settings to take effect. You may also need "
                                       "to make your host rescan the plugins.");
    EXPECT_EQ(plugin_->GetChannelsPerBus(), channels) << "the running instance keeps its buses";
}

TEST_F(MainMenuTest, ChannelModeAndProtectionApplyAtOnce) {
    Settings& w = OpenSettings();
    const int32_t inits = InitCount();
    Click(w, w.GetChannelModeGroup().GetAt(3));
    EXPECT_EQ(plugin_->GetRequestedChannelMode(), 3);
    // A new channel mode has to initialise the product again, not just store the number.
    EXPECT_GT(InitCount(), inits);
    EXPECT_EQ(w.GetChannelModeGroup().GetAt(0)->GetState(), 0);
    EXPECT_EQ(S(plugin_->GetChannelModeButtonCaption()), "M");

    Click(w, w.GetProtectionGroup().GetAt(4));
    EXPECT_EQ(plugin_->GetMaxLFOBlockSize(), 1);
    Click(w, w.GetProtectionGroup().GetAt(0));
    EXPECT_EQ(plugin_->GetMaxLFOBlockSize(), 2048);
}

TEST_F(MainMenuTest, ClosingTheSettingsWindowRefreshesTheChannelModeButton) {
    Settings& w = OpenSettings();
    plugin_->SetRequestedChannelMode(4);
    EXPECT_EQ(S(plugin_->GetChannelModeButtonCaption()), "L+R");
    // Setting the mode from code leaves the button at "L+R"; closing the window is what brings it
    // to "S", at once and without pumping.
    w.Close();
    EXPECT_EQ(S(plugin_->GetChannelModeButtonCaption()), "S");
}

// --- Channel-mode menu.

TEST_F(MainMenuTest, TheChannelModeButtonChoosesAMode) {
    ClickHeaderButton("ChannelMode");
    NuMenu* menu = plugin_->GetChannelModeMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetIdentifier(), NuString("ChannelModeMenu"));
    ASSERT_EQ(menu->GetCount(), 8);
    for (int32_t m = 0; m < 8; ++m) {
        EXPECT_EQ(menu->GetItem(m)->value, m);
        const char* const names[8] = {"Left + Right", "Left", "Right", "Mid", "Side", "Mid + Side",
                                      "Left + Right (neg)", "Surround"};
        // rfind with position 0 tests for a prefix. The "|" added to the name makes it match the
        // whole caption: "Left|" does not match the row "Left + Right|".
        EXPECT_EQ(Described(menu->GetItem(m)->content).rfind(std::string(names[m]) + "|", 0), 0u) << m;
    }
    EXPECT_EQ(Described(menu->GetItem(0)->content), "Left + Right|Default setting for stereo (or mono) processing.|");
    EXPECT_EQ(menu->GetItem(7)->flags & NuListItemFlags::kEnabled, 0) << "no surround channels here";
    const int32_t inits = InitCount();
    // Mode 6 is "Left + Right (neg)", which the header button shortens to "L+R-".
    Choose(menu, 6);
    windows_.Pump();
    EXPECT_EQ(plugin_->GetRequestedChannelMode(), 6);
    EXPECT_GT(InitCount(), inits);
    EXPECT_EQ(S(plugin_->GetChannelModeButtonCaption()), "L+R-");

    // Closed without a choice: nothing changes.
    ClickHeaderButton("ChannelMode");
    plugin_->GetChannelModeMenu()->CancelMenu();
    windows_.Pump();
    EXPECT_EQ(plugin_->GetRequestedChannelMode(), 6);
}

// --- Surround.

class SurroundTest : public MainMenuTest {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp, which stores the surround key ahead of making the
        // instance.
        surround_ = true;
        MainMenuTest::SetUp();
        // After a skip there is no instance to ask. The eight channels confirm that the stored key
        // took effect.
        if (!IsSkipped()) {
            ASSERT_EQ(plugin_->GetChannelsPerBus(), 8);
        }
    }
};

// Carries what the callback saw out of the modal loop, because the surround window is closed by
// the time the test checks it. Strings left empty mean that the callback did not run, as a missing
// control gives "(none)".
struct SurroundSeen {
    std::string channel7[3];
    std::string header;
    bool box1 = false;
};

// Called by the script while the surround window is open. The context is the test's SurroundSeen;
// the values are only copied here and compared later.
void LookAtSurround(NuWindow& window, void* context) {
    auto& seen = *static_cast<SurroundSeen*>(context);
    auto* surround = dynamic_cast<Surround*>(&window);
    ASSERT_NE(surround, nullptr);
    // Channel 7 has a control of its own in each layout; where a layout has no such channel, there
    // is no control and Shown gives "(none)".
    const char* const names[3] = {"517", "617", "717"};
    for (int32_t i = 0; i < 3; ++i) {
        NuControl* c = NuModalScript::FindControl(window, NuString(names[i]));
        seen.channel7[i] = Shown(c);
    }
    NuControl* header = NuModalScript::FindControl(window, NuString("Number"));
    seen.header = Shown(header);
    // The window counts its boxes from 1, while the plugin counts channels from 0. This is the
    // first channel's box, which stays on although the test switched off the plugin's channel 1.
    seen.box1 = surround->GetChannelBox(1) != nullptr && surround->GetChannelBox(1)->GetState() != 0;
}

TEST_F(SurroundTest, TheSurroundWindowShowsTheLayoutsAndSetsUpOnAChange) {
    Settings& w = OpenSettings();
    EXPECT_TRUE(w.GetChannelModeGroup().GetAt(7)->IsEnabledFlag());
    ASSERT_NE(w.GetSurroundSettingsButton(), nullptr);
    EXPECT_EQ(w.GetSurroundBox()->GetState(), 1);

    // Switched off first, so that the click on "check2" turns it on; "check2" is the plugin's
    // channel 1.
    plugin_->SetRequestedSurroundChannel(1, false);
    SurroundSeen seen;
    const int32_t inits = InitCount();
    {
        NuModalScript script;
        const NuString id("SurroundSettings");
        // The steps run in this order: look at the window as it opened, click the box, then end
        // the loop. They are queued before the click below, which does not return until the
        // surround window has closed.
        script.Call(id, LookAtSurround, &seen).Click(id, NuString("check2")).End(id, 1);
        Click(w, w.GetSurroundSettingsButton());
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_EQ(seen.channel7[0], "(none)");
    EXPECT_EQ(seen.channel7[1], "C surround");
    EXPECT_EQ(seen.channel7[2], "L center");
    EXPECT_EQ(seen.header, "Channel");
    EXPECT_TRUE(seen.box1);
    EXPECT_TRUE(plugin_->GetRequestedSurroundChannel(1)) << "the click switched channel 2 on";
    EXPECT_GT(InitCount(), inits);

    for (int32_t layout = 0; layout < 3; ++layout)
        EXPECT_EQ(S(Surround::GetChannelName(layout, 8)), layout == 2 ? "R center" : "");

    plugin_->ShowChannelModeMenu();
    // The same row is disabled for an instance without surround channels; here it can be chosen,
    // and mode 7 is accepted.
    EXPECT_NE(plugin_->GetChannelModeMenu()->GetItem(7)->flags & NuListItemFlags::kEnabled, 0);
    Choose(plugin_->GetChannelModeMenu(), 7);
    windows_.Pump();
    EXPECT_EQ(plugin_->GetRequestedChannelMode(), 7);
}

}  // namespace
