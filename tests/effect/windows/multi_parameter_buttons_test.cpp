// The multiparameter panels of the full edition's editor, driven through the
// window system: captions, the slider and the switch, the caption click, the
// smart learn menu with its reordering and the MIDI controller attachment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "effect/controller_editor.h"
#include "effect/multi_parameter_buttons.h"
#include "effect/multi_parameter_editor.h"
#include "tests/effect/windows/menu_pick.h"
#include "tests/effect/windows/window_fixture.h"
#include "tests/support/modal_script.h"
#include "ui/controls/button.h"
#include "ui/controls/control_content.h"
#include "ui/controls/control_value.h"
#include "ui/values/value.h"
#include "ui/files/message_dialog.h"
#include "ui/lists/menu.h"
#include "ui/window/message_loops.h"
#include "ui/window/window.h"
#include "ui/window/window_system.h"

namespace {

std::string S(const NuString& text) { return NuToStdString(text); }

// Two float parameters are enough here: the slider test looks up "Mix" by its ID as a target.
// SetUp assigns this function to NuEffectTestProduct::Configure before it builds the plug-in.
void DescribeProduct(NuEffectTestProduct& p) {
    p.Add(NuPluginParameterDefinition::kKindFloat, "Level", 0x01, 1);
    p.Add(NuPluginParameterDefinition::kKindFloat, "Mix", 0x01, 2);
}

// The layer's own host parameters on, as a shipped instance has them.
class LayerPlugin : public NuTestKorvellPlugin {
public:
    using NuTestKorvellPlugin::NuTestKorvellPlugin;

protected:
    // Both overrides name the adapter's own version explicitly, so whatever the test base class
    // does in its place is bypassed. HostIndex depends on this, because it looks up the host
    // parameters by ID.
    void CreateMultiParameterParameters() override {
        NuAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterParameters();
    }
    void CreateMIDIControllerParameters() override {
        NuAudioEffectPluginToAudioPluginAdapter::CreateMIDIControllerParameters();
    }
};

// Stand-in for the editor window: counts what the buttons ask of it.
struct EditorCalls {
    // Multiparameter indices in the order of the calls. The tests compare whole vectors, so an
    // unexpected extra call fails them as surely as a missing one.
    std::vector<int32_t> opened;
    std::vector<int32_t> closed;
    std::vector<int32_t> refreshed;
};
// Global because the hooks are lambdas that capture nothing and so have nowhere else to record. It
// outlives a single test, which is why SetUp resets it.
EditorCalls gCalls;

// Gives an empty string for a button without content, so a missing caption shows up as a failed
// comparison.
std::string Caption(NuButton* button) {
    NuContentDataRef content;
    button->GetContent(content);
    return content.IsNull() ? std::string() : S(content->GetText());
}

// Script step for a message box: copies the text of its "Info" control into the std::string that
// context points to. A failed assertion leaves only this function, and the string then stays as it
// was. The cast requires "Info" to be a NuControlContent.
void ReadMessage(NuWindow& window, void* context) {
    NuControl* info = NuModalScript::FindControl(window, NuString("Info"));
    ASSERT_NE(info, nullptr);
    NuContentDataRef content;
    static_cast<NuControlContent*>(info)->GetContent(content);
    *static_cast<std::string*>(context) = S(content->GetText());
}

// Each test starts with an initialised plug-in attached to host_, its editor window open and the
// recording hooks installed. Input is posted to the message queue and takes effect in Pump, so the
// helpers that click also pump before they return.
class MultiParameterButtonsTest : public NuEffectWindowTest {
protected:
    void SetUp() override {
        NuEffectWindowTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before anything is built on the fixture.
        if (IsSkipped())
            return;
        gCalls = EditorCalls();
        NuMultiParameterEditorHooks hooks;
        hooks.open = [](NuAudioEffectPluginToAudioPluginAdapter&, int32_t index) { gCalls.opened.push_back(index); };
        hooks.close = [](NuAudioEffectPluginToAudioPluginAdapter&, int32_t index) { gCalls.closed.push_back(index); };
        hooks.refresh = [](NuAudioEffectPluginToAudioPluginAdapter&, int32_t index) {
            gCalls.refreshed.push_back(index);
        };
        // The hooks are process-wide, not tied to one plug-in. They are installed before the
        // editor opens, and TearDown puts empty ones back so that nothing recorded here leaks into
        // other tests.
        NuSetMultiParameterEditorHooks(hooks);
        NuEffectTestProduct::Configure = DescribeProduct;
        plugin_ = std::make_unique<LayerPlugin>(FullEdition());
        plugin_->InitializeWith();
        ASSERT_NE(plugin_->GetProduct(), nullptr);
        PrepareStereo(*plugin_);
        plugin_->SetHostAdapter(&host_);
        OpenEditor();
    }
    // Also called in the middle of a test once the editor has been destroyed, so it fetches
    // window_ anew. Its assertions return only from this function; a caller that goes on
    // afterwards has to ask HasFatalFailure.
    void OpenEditor() {
        ASSERT_TRUE(plugin_->CreateEditor());
        plugin_->PrepareEditor();
        window_ = plugin_->GetEditorWindow();
        ASSERT_NE(window_, nullptr);
        window_->Open();
        windows_.Pump();
    }
    void TearDown() override {
        NuSetMultiParameterEditorHooks(NuMultiParameterEditorHooks());
        // plugin_ is null after a skipped SetUp, and also after the test that destroys the plug-in
        // inside the menu's loop.
        if (plugin_)
            plugin_->DestroyEditor();
        NuEffectWindowTest::TearDown();
    }
    NuMultiParameter& Multi(int32_t i) { return *plugin_->GetMultiParameter(i); }
    NuButton* CaptionButton(int32_t i) { return plugin_->GetMultiParameterCaption(i); }
    NuControl* Find(NuControl& parent, const char* id) { return NuModalScript::FindControl(parent, NuString(id)); }
    // A menu or message box opened by the click runs its loop inside Pump. The call therefore
    // returns once that loop has ended, and the results can be checked straight away.
    void Click(NuControl& control) {
        NuModalScript::PostClick(*window_, control);
        windows_.Pump();
    }
    // A press and release (left or right) near the top left corner of a
    // control: a caption button's own face, beside the pencil and above the
    // slider.
    void ClickCorner(NuControl& control, bool right = false) {
        NuMessageQueue* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
        ASSERT_NE(queue, nullptr);
        const NuPoint o = control.GetWindowOffset();
        // Mouse position packed as the window messages expect it: y in the high 16 bits, x in the
        // low 16. A control at (10, 20) is pressed at (13, 23), giving 23 << 16 | 13 = 1507341.
        // The unsigned casts and masks keep a negative coordinate from spilling into the other
        // half.
        const intptr_t at = static_cast<intptr_t>((static_cast<uint32_t>(o.y + 3) & 0xFFFF) << 16 |
                                                  (static_cast<uint32_t>(o.x + 3) & 0xFFFF));
        // 0x204 and 0x205 are the right button's down and up messages, 0x201 and 0x202 the left's.
        // The third argument is the mask of buttons held: 2 for right, 1 for left, and 0 once
        // released.
        queue->Post(window_->GetNativeHandle(), right ? 0x204 : 0x201, right ? 2 : 1, at);
        queue->Post(window_->GetNativeHandle(), right ? 0x205 : 0x202, 0, at);
        windows_.Pump();
    }
    // The pencil of a panel, with the menu's loop scripted.
    NuMenuPick Menu(int32_t index, int64_t choose) {
        // The script keeps a pointer to pick, so pick is declared first and outlives it. Pass -1
        // to close the menu without a choice. Do not use this while the multiparameter is
        // learning: the click then opens no menu, the step never runs and the IsDone check fails.
        NuMenuPick pick;
        pick.choose = choose;
        NuModalScript script;
        script.Call(NuString("LearnMenu"), NuPickMenuItem, &pick);
        Click(*Find(*CaptionButton(index), "Menu"));
        EXPECT_TRUE(script.IsDone());
        return pick;
    }
    int32_t HostIndex(int32_t multi) {
        // Host IDs count from 1 and have a capital P: index 0 is "MultiParameter 1", while the
        // default caption reads "Multiparameter 1".
        const NuString name = NuString::Concat(NuString("MultiParameter "), NuString::FromInteger(multi + 1));
        return plugin_->FindParameterByID(name);
    }
    // host_.automation holds pairs of parameter index and value. The values for one parameter are
    // returned in the order they were sent, so back() is the latest.
    std::vector<double> SentFor(int32_t index) {
        std::vector<double> values;
        for (const auto& sent : host_.automation)
            if (sent.first == index)
                values.push_back(sent.second);
        return values;
    }

    // Borrowed from the plug-in, not owned. It is stale once the editor is destroyed, until
    // OpenEditor runs again.
    NuWindow* window_ = nullptr;
};

TEST_F(MultiParameterButtonsTest, FourPanelsSideBySideWithTheirCaptionsAndControls) {
    NuControl* panel = Find(*plugin_->GetEditor(), "MultiParameters");
    ASSERT_NE(panel, nullptr);
    // Holds the last pixel column of the previous panel. Starting at -1 lets the first panel sit
    // at x = 0; with a width of 100 the value becomes 99, so a neighbour starting at 100 still
    // passes.
    int32_t previousRight = -1;
    for (int32_t i = 0; i < 4; ++i) {
        const std::string id = "multiparam" + std::to_string(i);
        NuButton* caption = CaptionButton(i);
        ASSERT_NE(caption, nullptr) << i;
        EXPECT_EQ(S(caption->GetID()), id);
        EXPECT_EQ(caption->GetParent(), panel);
        EXPECT_EQ(Caption(caption), "Multiparameter " + std::to_string(i + 1));
        NuControl* pencil = Find(*caption, "Menu");
        ASSERT_NE(pencil, nullptr);
        // The caption shows the link pointer, its pencil the plain one.
        EXPECT_EQ(caption->GetCursor(1, 1), 4) << i;
        EXPECT_EQ(pencil->GetCursor(1, 1), 0) << i;
        NuControl* editors = Find(*caption, "Editors");
        ASSERT_NE(editors, nullptr);
        // The IDs "value" and "switch" repeat in all four panels, so the search has to start
        // inside this panel's own caption.
        NuControl* slider = Find(*editors, "value");
        NuControl* switchButton = Find(*editors, "switch");
        ASSERT_EQ(slider, plugin_->GetMultiParameterSlider(i));
        ASSERT_EQ(switchButton, plugin_->GetMultiParameterSwitch(i));
        // Both controls exist in every panel, and the mode decides which one is visible. Normal
        // and banks mode show the slider, switch mode shows the switch.
        EXPECT_TRUE(slider->IsVisible());
        EXPECT_FALSE(switchButton->IsVisible());
        // Side by side: each right of the one before, on one row.
        const NuPoint at = caption->GetWindowOffset();
        EXPECT_GT(at.x, previousRight) << i;
        EXPECT_EQ(at.y, CaptionButton(0)->GetWindowOffset().y) << i;
        EXPECT_GT(caption->GetWidth(), 0);
        previousRight = at.x + caption->GetWidth() - 1;
    }

    Multi(1).SetName(NuString("Drive"));
    Multi(2).SetMode(kMultiParameterSwitch);
    Multi(3).SetMode(kMultiParameterBanks);
    Multi(0).StartLearn(false);
    windows_.Pump();
    EXPECT_EQ(Caption(CaptionButton(0)), "REC");
    EXPECT_EQ(Caption(CaptionButton(1)), "Drive");
    EXPECT_FALSE(plugin_->GetMultiParameterSlider(2)->IsVisible());
    EXPECT_TRUE(plugin_->GetMultiParameterSwitch(2)->IsVisible());
    EXPECT_TRUE(plugin_->GetMultiParameterSlider(3)->IsVisible());
    EXPECT_FALSE(plugin_->GetMultiParameterSwitch(3)->IsVisible());
    // Learning closed the multiparameter's editor first.
    EXPECT_EQ(gCalls.closed, std::vector<int32_t>{0});
    Multi(0).FinishLearn();
    EXPECT_EQ(Caption(CaptionButton(0)), "Multiparameter 1");
}

TEST_F(MultiParameterButtonsTest, TheSliderAppliesTheMultiparameterAndTheHostHearsIt) {
    // A negative index means the ID was not found.
    const int32_t mix = plugin_->FindParameterByID(NuString("Mix"));
    ASSERT_GE(mix, 0);
    {
        // A reference into the multiparameter, so these writes set up the real entry. With the
        // full range, the value reaches Mix unscaled, which the last check relies on.
        NuMultiParameterEntry& first = Multi(0).GetFirstEntry();
        first.parameterIndex = mix;
        first.parameterName = NuString("Mix");
        first.enabled = true;
        first.rangeMode = kRangeFullRange;
    }
    NuControl* slider = plugin_->GetMultiParameterSlider(0);
    // The press lands 2 pixels in from the left edge, so the slider needs enough width for the
    // drag to have somewhere to go.
    ASSERT_GT(slider->GetWidth(), 8);
    const NuPoint o = slider->GetWindowOffset();
    // A press at the left end, dragged to the right end.
    NuMessageQueue* queue = dynamic_cast<NuMessageQueue*>(NuWindowSystem::GetInstalled());
    ASSERT_NE(queue, nullptr);
    auto point = [](int32_t x, int32_t y) {
        return static_cast<intptr_t>((static_cast<uint32_t>(y) & 0xFFFF) << 16 | (static_cast<uint32_t>(x) & 0xFFFF));
    };
    const int32_t y = o.y + slider->GetHeight() / 2;
    queue->Post(window_->GetNativeHandle(), 0x201, 1, point(o.x + 2, y));
    queue->Post(window_->GetNativeHandle(), 0x200, 1, point(o.x + slider->GetWidth() / 2, y));
    // 20 pixels past the right edge: the slider has to keep following the mouse outside its own
    // bounds while the button is held.
    queue->Post(window_->GetNativeHandle(), 0x200, 1, point(o.x + slider->GetWidth() + 20, y));
    queue->Post(window_->GetNativeHandle(), 0x202, 0, point(o.x + slider->GetWidth() + 20, y));
    windows_.Pump();
    EXPECT_GT(Multi(0).GetValue(), 0.9);
    const std::vector<double> sent = SentFor(HostIndex(0));
    ASSERT_FALSE(sent.empty());
    // A drag may send several values on the way, so only the last one is compared with the final
    // state.
    EXPECT_DOUBLE_EQ(sent.back(), Multi(0).GetValue());
    // Applied: the target follows the value.
    EXPECT_NEAR(plugin_->GetParameter(mix), Multi(0).GetValue(), 1e-9);
}

TEST_F(MultiParameterButtonsTest, HostWritesReachTheSliderTheSwitchAndTheEditor) {
    auto* slider = dynamic_cast<NuControlValue*>(plugin_->GetMultiParameterSlider(0));
    ASSERT_NE(slider, nullptr);
    // As the editor's update thread asks for the display work.
    plugin_->SetParameter(HostIndex(0), 0.8, false);
    // The host's write alone is not expected to change the display. The request followed by Pump
    // brings the slider and the open editor up to date.
    plugin_->OnAutomationUpdateRequest();
    windows_.Pump();
    EXPECT_NEAR(slider->GetValue()->GetNormalised(), 0.8, 1e-9);
    EXPECT_EQ(S(slider->GetValue()->GetDisplayText()), S(Multi(0).CurrentValueText()));
    EXPECT_EQ(gCalls.refreshed, std::vector<int32_t>{0});

    Multi(3).SetMode(kMultiParameterSwitch);
    // Brings the captions and the visible controls in line with the multiparameters after direct
    // changes to them.
    plugin_->UpdateMultiParameterNames();
    NuButton* switchButton = plugin_->GetMultiParameterSwitch(3);
    EXPECT_FALSE(switchButton->IsSwitched());
    Multi(3).ToggleSwitch();
    plugin_->SetParameter(HostIndex(3), 1.0, false);
    plugin_->OnAutomationUpdateRequest();
    windows_.Pump();
    EXPECT_TRUE(switchButton->IsSwitched());
}

TEST_F(MultiParameterButtonsTest, ALoadedStateShowsOnTheUserInterfaceThread) {
    // Used multiparameters: only those are stored.
    for (int32_t i : {0, 1})
        Multi(i).GetFirstEntry().enabled = true;
    Multi(0).SetName(NuString("Loaded"));
    Multi(1).SetMode(kMultiParameterSwitch);
    NuXMLItem settings(NuString("settings"));
    NuStoreContext save(true, &settings);
    plugin_->Store(save);
    // Moves the live state away from the stored one; otherwise the checks after loading would pass
    // even if the load did nothing. An empty name makes the caption fall back to its default text.
    Multi(0).SetName(NuString());
    Multi(1).SetMode(kMultiParameterNormal);
    plugin_->UpdateMultiParameterNames();
    ASSERT_EQ(Caption(CaptionButton(0)), "Multiparameter 1");

    LoadState(*plugin_, settings);
#ifndef _WIN32
    // No control is touched inside the load, under the plug-in's locks: the
    // refresh waits in the queue (on Windows the window system's own thread
    // may run it at once, so only the outcome is checked there).
    EXPECT_EQ(Caption(CaptionButton(0)), "Multiparameter 1");
#endif
    windows_.Pump();
    EXPECT_EQ(S(Multi(0).GetName()), "Loaded");
    EXPECT_EQ(Caption(CaptionButton(0)), "Loaded");
    EXPECT_TRUE(plugin_->GetMultiParameterSwitch(1)->IsVisible());
    EXPECT_FALSE(plugin_->GetMultiParameterSlider(1)->IsVisible());
}

TEST_F(MultiParameterButtonsTest, ASwitchClickSendsOneThenZero) {
    Multi(1).SetMode(kMultiParameterSwitch);
    plugin_->UpdateMultiParameterNames();
    windows_.Pump();
    NuButton* switchButton = plugin_->GetMultiParameterSwitch(1);
    ASSERT_TRUE(switchButton->IsVisible());
    Click(*switchButton);
    Click(*switchButton);
    // The whole list is compared: one value per click, with nothing extra sent on press or
    // release.
    EXPECT_EQ(SentFor(HostIndex(1)), (std::vector<double>{1.0, 0.0}));
}

TEST_F(MultiParameterButtonsTest, ACaptionClickOpensTheEditorOrFinishesLearning) {
    // A script without steps serves as a detector: it lists the modal loops that ran while it was
    // alive, so an empty list means that no menu opened.
    NuModalScript noMenu;
    ClickCorner(*CaptionButton(2));
    EXPECT_EQ(gCalls.opened, std::vector<int32_t>{2});
    Multi(2).StartLearn(false);
    windows_.Pump();
    ClickCorner(*CaptionButton(2));
    EXPECT_TRUE(noMenu.GetLoopWindows().empty());
    EXPECT_FALSE(Multi(2).IsLearning());
    EXPECT_EQ(gCalls.opened, std::vector<int32_t>{2}) << "learning ends without the editor";
    EXPECT_EQ(Caption(CaptionButton(2)), "Multiparameter 3");
}

// The editor window the libraries install: a caption click opens it, and
// learning closes it again.
TEST_F(MultiParameterButtonsTest, TheInstalledEditorOpensFromTheCaptionAndClosesWhenLearningStarts) {
    // Replaces the recording hooks from SetUp, so gCalls stays empty in this test and the plug-in
    // itself is asked which editors exist.
    NuInstallMultiParameterEditor(true);
    ClickCorner(*CaptionButton(1));
    ASSERT_NE(plugin_->GetMultiParameterEditor(1), nullptr);
    EXPECT_EQ(plugin_->GetMultiParameterEditor(0), nullptr);
    const NuMenuPick pick = Menu(1, NuEffectMultiParameter::kLearn);
    EXPECT_TRUE(Multi(1).IsLearning());
    EXPECT_EQ(plugin_->GetMultiParameterEditor(1), nullptr);
    ClickCorner(*CaptionButton(1));
    EXPECT_FALSE(Multi(1).IsLearning());
    EXPECT_EQ(plugin_->GetMultiParameterEditor(1), nullptr) << "finishing learning opens nothing";
}

TEST_F(MultiParameterButtonsTest, TheMenuLearnsAndAPencilClickWhileLearningFinishes) {
    const NuMenuPick pick = Menu(1, NuEffectMultiParameter::kLearn);
    ASSERT_EQ(pick.values.size(), 8u);
    // Index 3 is the separator, whose value is left unchecked; the -1 in the table only fills its
    // place. The last four items are the positions to move to, so for panel 1 the disabled own
    // position is at index 4 + 1 = 5.
    for (size_t i : {0, 1, 2, 4, 5, 6, 7})
        EXPECT_EQ(pick.values[i], (std::vector<int64_t>{0, 1, 10, -1, 20, 21, 22, 23})[i]) << i;
    // The own position cannot be chosen; the separator neither.
    EXPECT_EQ(pick.enabled, (std::vector<bool>{true, true, true, false, true, false, true, true}));
    EXPECT_TRUE(Multi(1).IsLearning());
    EXPECT_EQ(Caption(CaptionButton(1)), "REC");
    EXPECT_TRUE(gCalls.opened.empty()) << "the pencil's click is not the caption's";

    // While learning no menu opens: the click finishes.
    NuModalScript none;
    // Clicks directly instead of calling Menu, which would fail because it expects a menu to open.
    Click(*Find(*CaptionButton(1), "Menu"));
    EXPECT_FALSE(Multi(1).IsLearning());
    EXPECT_TRUE(none.GetLoopWindows().empty());
    EXPECT_EQ(Caption(CaptionButton(1)), "Multiparameter 2");

    // Closed without a choice: nothing.
    Menu(1, -1);
    // NuPickMenuItem compares values only when choose is at least 0, so -1 cannot match any item
    // and the menu is cancelled.
    EXPECT_FALSE(Multi(1).IsLearning());
}

TEST_F(MultiParameterButtonsTest, ARightClickOnTheCaptionShowsTheMenu) {
    NuMenuPick pick;
    pick.choose = NuEffectMultiParameter::kClearAndLearn;
    {
        // The block ends this script before the empty one below is created, so the two never
        // overlap.
        NuModalScript script;
        script.Call(NuString("LearnMenu"), NuPickMenuItem, &pick);
        ClickCorner(*CaptionButton(3), true);
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_TRUE(Multi(3).IsLearning());
    EXPECT_TRUE(gCalls.opened.empty());
    // Again while learning: finished, no menu.
    NuModalScript none;
    ClickCorner(*CaptionButton(3), true);
    EXPECT_FALSE(Multi(3).IsLearning());
    EXPECT_TRUE(none.GetLoopWindows().empty());
}

TEST_F(MultiParameterButtonsTest, ReorderMovesTheStoredContent) {
    const char* names[4] = {"A", "B", "C", "D"};
    for (int32_t i = 0; i < 4; ++i)
        Multi(i).SetName(NuString(names[i]));
    // A mode other than the default on "A" shows that the whole content travels, not just the
    // name.
    Multi(0).SetMode(kMultiParameterSwitch);
    NuMultiParameterHostParameter* hosts[4];
    for (int32_t i = 0; i < 4; ++i)
        hosts[i] = Multi(i).GetHostParameter();
    // Moves "A" from position 0 to position 2. "B" and "C" each step one place forward and "D"
    // stays: B, C, A, D.
    Menu(0, NuEffectMultiParameter::kReorderFirst + 2);
    const char* expected[4] = {"B", "C", "A", "D"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(S(Multi(i).GetName()), expected[i]) << i;
        EXPECT_EQ(Caption(CaptionButton(i)), expected[i]) << i;
        EXPECT_EQ(Multi(i).GetHostParameter(), hosts[i]) << "each keeps its host parameters";
    }
    EXPECT_EQ(Multi(2).GetMode(), kMultiParameterSwitch);
    EXPECT_EQ(Multi(0).GetMode(), kMultiParameterNormal);
    EXPECT_TRUE(plugin_->GetMultiParameterSwitch(2)->IsVisible());

    // The other way: the last to the front.
    Menu(3, NuEffectMultiParameter::kReorderFirst);
    // "D" goes from position 3 to 0 and the three before it step one place back.
    const char* back[4] = {"D", "B", "C", "A"};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(S(Multi(i).GetName()), back[i]) << i;
}

TEST_F(MultiParameterButtonsTest, AttachingAControllerOpensTheMIDISettingsOnItsRecord) {
    const int32_t target = HostIndex(0);
    ASSERT_GE(target, 0);
    Menu(0, NuEffectMultiParameter::kAttachController);
    ASSERT_NE(plugin_->GetControllerEditor(), nullptr);
    NuMIDIControllers& records = plugin_->GetMIDIControllers();
    // Collects the enabled records that point at the target. It captures by reference and reads
    // afresh on each call, so it can be repeated after every change.
    auto bound = [&]() {
        std::vector<int32_t> found;
        for (int32_t k = 0; k < NuMIDIControllers::kRecordCount; ++k)
            if (records.GetController(k).parameterIndex.load() == target && records.GetController(k).enabled.load())
                found.push_back(k);
        return found;
    };
    ASSERT_EQ(bound().size(), 1u);
    EXPECT_TRUE(plugin_->GetControllerEditor()->GetControllerLearnFlag(bound()[0]));
    const NuControllerRecord& record = records.GetController(bound()[0]);
    EXPECT_DOUBLE_EQ(record.value.load(), 0.0);
    EXPECT_DOUBLE_EQ(record.maxValue.load(), 1.0);
    EXPECT_EQ(record.rangeMode.load(), kRangeInterval);
    EXPECT_EQ(record.channel.load(), 0);
    EXPECT_EQ(record.controller.load(), 1);
    // Again: the same record.
    Menu(0, NuEffectMultiParameter::kAttachController);
    // Attaching a second time finds the existing record instead of taking up another.
    EXPECT_EQ(bound().size(), 1u);

    // Every record in use: the error box, nothing changed.
    for (int32_t k = 0; k < NuMIDIControllers::kRecordCount; ++k)
        records.GetController(k).enabled.store(true);
    std::string message;
    {
        NuMenuPick pick;
        pick.choose = NuEffectMultiParameter::kAttachController;
        NuModalScript script;
        // The steps run in order across two loops: the menu's, then the error box's. The text has
        // to be read before End closes the box.
        script.Call(NuString("LearnMenu"), NuPickMenuItem, &pick)
            .Call(NuString("Error"), ReadMessage, &message)
            .End(NuString("Error"), 1);
        Click(*Find(*CaptionButton(3), "Menu"));
        EXPECT_TRUE(script.IsDone());
    }
    EXPECT_EQ(message, "Sorry, all controllers are already in use.");
    // Only the enabled flags were changed above, so a record pointing at panel 3 could only come
    // from the refused attachment.
    for (int32_t k = 0; k < NuMIDIControllers::kRecordCount; ++k)
        EXPECT_NE(records.GetController(k).parameterIndex.load(), HostIndex(3)) << k;
}

// The host closes the plug-in's editor or destroys the plug-in while the
// learn menu shows: the item chosen inside the menu's loop runs nothing.
TEST_F(MultiParameterButtonsTest, TheLearnMenuRunsNothingOnceItsOwnerWentInsideTheLoop) {
    // Destroying comes last because no plug-in is left afterwards to run another round.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "plug-in destroyed" : "editor closed");
        // Takes the address of the fixture's unique_ptr, not of the plug-in. The reset inside the
        // loop thus leaves plugin_ null, and TearDown can tell.
        NuMenuPickThenClose context{NuMenuPick(), &plugin_, destroy};
        context.pick.choose = NuEffectMultiParameter::kLearn;
        {
            NuModalScript script;
            script.Call(NuString("LearnMenu"), NuPickMenuItemThenClose, &context);
            Click(*Find(*CaptionButton(1), "Menu"));
            EXPECT_TRUE(script.IsDone());
        }
        // Shows that the menu really opened and was read before its owner went; without this, the
        // later checks could pass with no menu at all.
        EXPECT_FALSE(context.pick.values.empty());
        // The plug-in is gone, so nothing below may touch it. In this round the test is that the
        // click returned normally.
        if (destroy)
            break;
        EXPECT_FALSE(Multi(1).IsLearning());
        // Each round starts from the menu, not from a learn to finish.
        if (Multi(1).IsLearning())
            Multi(1).FinishLearn();
        auto* multi = dynamic_cast<NuEffectMultiParameter*>(&Multi(1));
        ASSERT_NE(multi, nullptr);
        // The multiparameter must not keep a pointer to a menu whose loop has ended.
        EXPECT_EQ(multi->GetLearnMenu(), nullptr);
        // The editor again, for the second round.
        OpenEditor();
        ASSERT_FALSE(HasFatalFailure());
    }
}

}  // namespace
