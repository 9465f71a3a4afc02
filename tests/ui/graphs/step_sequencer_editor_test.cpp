// The step sequencer window over the default style: its count, the
// "Base on 0%" switch with the bars' base and the axes, the random buttons,
// the type buttons, Cancel and OK through the modal loop, the presets and
// the preset bar's hook.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "core/global_objects.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tests/core/scratch_folder.h"
#include "tests/presets/presets_test_support.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "tools/fuzz/step_sequencer_fuzz_part.h"
#include "ui/controls/button.h"
#include "ui/controls/tracker.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/step_sequencer_editor.h"
#include "ui/window/caption_button.h"

namespace {

// The label texts in list order, so that a whole axis can be compared at once and a failure prints
// both lists.
std::vector<std::string> Labels(const NuAxisRendererList& list) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < list.GetLabelCount(); ++i)
        texts.push_back(NuToStdString(list.GetLabel(i).content->GetText()));
    return texts;
}

// Counts the window's notifications as they are delivered.
class Listener : public NuEventTarget {
public:
    void OnNotify() { ++count; }
    int32_t count = 0;
};

// Holds what the editors under test point at. An editor works on the count and values in place
// through pointers, so it has to be destroyed before the fixture; the tests keep theirs in locals
// for that.
class StepSequencerTest : public ::testing::Test {
protected:
    StepSequencerTest() : windows(textured_test::MakeDefaultStyle()) {
        // Fills all 32 values, not just the 8 that the count covers, because the count can grow to
        // 32 within a test.
        for (int32_t i = 0; i < 32; ++i)
            values[i] = 0.5f;
    }
    // A skip in SetUp keeps the test body from running, so the bodies can make windows without
    // asking again.
    void SetUp() override {
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
    }
    // The hook is set globally and would otherwise still be called for editors made by later
    // tests.
    void TearDown() override { NuSetStepSequencerPresetBarAdder(nullptr); }

    // An editor with neither a generator nor a change owner: it has no step types and no base
    // switch.
    std::unique_ptr<NuStepSequencerEditor> Plain() {
        return std::make_unique<NuStepSequencerEditor>(NuString("StepSequencerEditor"), NuString("Step sequencer"),
                                                       &count, values, nullptr, nullptr);
    }
    // Count and values are the generator's own fields, so edits in the window show in the
    // generator at once.
    std::unique_ptr<NuStepSequencerEditor> OfGenerator() {
        return std::make_unique<NuStepSequencerEditor>(NuString("StepSequencerEditor"), NuString("Step sequencer"),
                                                       &generator->StepCount, generator->StepValues, generator.get(),
                                                       nullptr);
    }
    // Runs the queued events. Notifications reach a Listener only when the queue is worked off, so
    // this or a pump of the windows comes before its count is checked.
    static void Deliver() { NuGetEventProcessor().ExecuteEvents(); }

    NuScratchFolder scratch;
    // Declared before the windows, so the fonts are made first and destroyed after them.
    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows;
    int32_t count = 8;
    float values[32];
    std::unique_ptr<NuSignalGenerator> generator = std::make_unique<NuSignalGenerator>();
};

}  // namespace

TEST_F(StepSequencerTest, CountsOutsideTwoToThirtyTwoAreBroughtInWhenTheWindowOpens) {
    const struct {
        int32_t given;
        int32_t kept;
    } cases[] = {{40, 32}, {0, 2}, {32, 32}, {2, 2}};
    for (const auto& c : cases) {
        // The editor gets the address of this field, and making it is enough to write the
        // corrected count back: 40 becomes 32 and 0 becomes 2.
        count = c.given;
        auto editor = Plain();
        EXPECT_EQ(count, c.kept) << c.given;
        // count + 1 labels, 0 to the count, at the boundaries of the bars.
        const NuAxisRendererList& labels = editor->GetStepLabels();
        // An assertion that stops the test, because the label at index kept is read next. With 32
        // steps there are 33 labels, and label 1 stands at 1 / 32.
        ASSERT_EQ(labels.GetLabelCount(), c.kept + 1) << c.given;
        EXPECT_EQ(NuToStdString(labels.GetLabel(c.kept).content->GetText()), std::to_string(c.kept));
        EXPECT_DOUBLE_EQ(labels.GetLabel(1).position, 1.0 / c.kept);
        EXPECT_EQ(editor->GetGraphEditor()->xRenderer, &labels);
    }
}

TEST_F(StepSequencerTest, TheCountTrackerRebuildsTheLabelsAndNotifies) {
    auto editor = Plain();
    Listener listener;
    editor->notify.AddMethodHandler(&listener, &Listener::OnNotify);
    // Writes the count directly, as the tracker would, and then runs the handler that picks it up;
    // 5 steps give 6 labels.
    count = 5;
    editor->OnCountChange();
    Deliver();
    EXPECT_EQ(editor->GetStepLabels().GetLabelCount(), 6);
    EXPECT_EQ(listener.count, 1);
}

TEST_F(StepSequencerTest, BaseOnZeroPercentSwitchesTheBarsBaseAndTheAxis) {
    const std::vector<std::string> unipolar = {"0%", "20%", "40%", "60%", "80%", "100%"};
    const std::vector<std::string> bipolar = {"-100%", "-80%", "-60%", "-40%", "-20%", "0%",
                                              "20%",   "40%",  "60%",  "80%",  "100%"};
    // Set before the editor is made, because the base and the axis are already chosen from it on
    // construction.
    generator->StepBaseLowest = 1;
    auto editor = OfGenerator();
    EXPECT_DOUBLE_EQ(editor->Default, -1.0);
    // Base and lower bound move in opposite ways: with the switch on, the bars stand on -1 and the
    // graph's minimum reads 0, and with it off the bars stand on 0 and the minimum is -1.
    EXPECT_DOUBLE_EQ(editor->GetGraphEditor()->GetMinY(), 0.0);
    EXPECT_EQ(Labels(editor->GetPercentAxis()), unipolar);
    EXPECT_EQ(editor->GetGraphEditor()->yRenderer, &editor->GetPercentAxis());

    // The caption button writes the generator's switch, then its click runs.
    Listener listener;
    editor->notify.AddMethodHandler(&listener, &Listener::OnNotify);
    ASSERT_NE(editor->GetBaseButton(), nullptr);
    EXPECT_EQ(editor->GetBaseButton()->GetSwitchValue(), &generator->StepBaseLowest);
    // OnBaseChange takes no value and does not flip the switch itself; it reads what is in the
    // generator, so the field has to be written first.
    generator->StepBaseLowest = 0;
    editor->OnBaseChange();
    Deliver();
    EXPECT_DOUBLE_EQ(editor->Default, 0.0);
    EXPECT_DOUBLE_EQ(editor->GetGraphEditor()->GetMinY(), -1.0);
    EXPECT_EQ(Labels(editor->GetPercentAxis()), bipolar);
    EXPECT_EQ(listener.count, 1);

    // Without a step-type owner there is no switch: bipolar, from 0.
    auto plain = Plain();
    EXPECT_EQ(plain->GetBaseButton(), nullptr);
    EXPECT_DOUBLE_EQ(plain->Default, 0.0);
    EXPECT_EQ(Labels(plain->GetPercentAxis()), bipolar);
}

TEST_F(StepSequencerTest, RandomButtonsRepaintTheGraphAndNotify) {
    auto editor = OfGenerator();
    editor->Open();
    // Lets the opening paints pass before the repaint count is taken as the starting point.
    windows.Pump();
    Listener listener;
    editor->notify.AddMethodHandler(&listener, &Listener::OnNotify);
    NuGraphEditor* graph = editor->GetGraphEditor();

    int32_t painted = graph->GetInvalidateCount();
    // A fixed seed makes the drawn values the same on each run, which the check for a nonzero
    // first value relies on.
    NuSetRandomState(1u);
    editor->OnRandomValues();
    windows.Pump();
    EXPECT_GT(graph->GetInvalidateCount(), painted);
    EXPECT_EQ(listener.count, 1);
    EXPECT_NE(generator->StepValues[0], 0.0f);

    painted = graph->GetInvalidateCount();
    editor->OnRandomShapes();
    windows.Pump();
    EXPECT_GT(graph->GetInvalidateCount(), painted);
    EXPECT_EQ(listener.count, 2);
    editor->Hide();

    // Without a generator Random shapes draws, repaints and tells nothing.
    auto plain = Plain();
    plain->Open();
    windows.Pump();
    Listener quiet;
    plain->notify.AddMethodHandler(&quiet, &Listener::OnNotify);
    painted = plain->GetGraphEditor()->GetInvalidateCount();
    NuSetRandomState(5u);
    plain->OnRandomShapes();
    windows.Pump();
    // From seed 5 the next state is 5 * 214013 + 2531011 = 3601076. Getting it here shows that the
    // handler took no random number; one draw would have moved the state on.
    EXPECT_EQ(NuRandomNextState(), 5u * 214013u + 2531011u);
    EXPECT_EQ(plain->GetGraphEditor()->GetInvalidateCount(), painted);
    EXPECT_EQ(quiet.count, 0);
    plain->Hide();
}

TEST_F(StepSequencerTest, TypeButtonsCarryTheirPicturesAndChooseTheType) {
    auto plain = Plain();
    EXPECT_EQ(plain->GetTypeButton(0), nullptr) << "types only for a generator";

    auto editor = OfGenerator();
    for (int32_t i = 0; i < NuStepSequencerEditor::kTypeCount; ++i) {
        ASSERT_NE(editor->GetTypeButton(i), nullptr) << i;
        EXPECT_EQ(NuToStdString(editor->GetTypeButton(i)->GetIdentifier()), "Type" + std::to_string(i));
        ASSERT_NE(editor->GetTypePicture(i), nullptr) << i;
        EXPECT_EQ(editor->GetTypePicture(i)->GetWidth(), 32);
    }
    // -1 means that no type is selected. The buttons act as a group: a click on another one moves
    // the selection, as from 5 to 9 below.
    EXPECT_EQ(editor->currentStepType, -1);
    editor->GetTypeButton(5)->OnClick(1, 1);
    Deliver();
    EXPECT_EQ(editor->currentStepType, 5);
    editor->GetTypeButton(9)->OnClick(1, 1);
    EXPECT_EQ(editor->currentStepType, 9);
    // A second click on the selected type lets go of it.
    editor->GetTypeButton(9)->OnClick(1, 1);
    EXPECT_EQ(editor->currentStepType, -1);

    // With a type selected, SetStep writes the type along with the value. The step's type is set
    // to 0 first so that the 7 can only come from that call.
    editor->GetTypeButton(7)->OnClick(1, 1);
    generator->StepTypes[3] = 0;
    editor->SetStep(3, 0.25);
    EXPECT_EQ(generator->StepTypes[3], 7);
    // 0.25 has an exact float form, so the exact comparison holds.
    EXPECT_EQ(generator->StepValues[3], 0.25f);
}

namespace {

// Carries the generator through the script's untyped context pointer.
struct Edits {
    NuSignalGenerator* generator;
};

// Runs inside the modal loop, between the opening of the window and the click on its button. It
// touches values, types, count and base switch, so the caller can see which of them Cancel takes
// back. The cast to a reference throws if the script hands over another kind of window.
void EditEverything(NuWindow& window, void* context) {
    auto& editor = dynamic_cast<NuStepSequencerEditor&>(window);
    NuSignalGenerator* generator = static_cast<Edits*>(context)->generator;
    editor.OnRandomValues();
    editor.OnRandomShapes();
    generator->StepCount = 20;
    editor.OnCountChange();
    // Flips the switch, so the caller has to set it to 0 beforehand to find 1 afterwards.
    generator->StepBaseLowest = generator->StepBaseLowest != 0 ? 0 : 1;
    editor.OnBaseChange();
    // Loaded last, so its entries win over the random edits and the count of 20: after OK the
    // count is 3, the first value 0.75 and the first type 11. It has no entry for the base switch,
    // so the flip above stays.
    NuXMLItem preset(NuString("preset"));
    preset.SetAttribute(NuString("Count"), NuString("3"));
    preset.SetAttribute(NuString("Item0"), NuString("0.75"));
    preset.SetAttribute(NuString("Types0"), NuString("11"));
    editor.GetPresetManager().LoadPresetItem(preset, &editor);
}

}  // namespace

TEST_F(StepSequencerTest, CancelRestoresValuesCountAndTypesButNotTheSwitchAndOkKeepsThem) {
    for (int32_t i = 0; i < 32; ++i) {
        // Values from 0 to 0.775, different for each step, show a restore that puts a value at the
        // wrong step or stops at the count of 6.
        generator->StepValues[i] = static_cast<float>(i) / 40.0f;
        generator->StepTypes[i] = static_cast<uint8_t>(i % 4);
    }
    generator->StepCount = 6;
    generator->StepBaseLowest = 0;
    Edits edits{generator.get()};
    // The window after every edit and a click on the button.
    auto run = [&](const char* button, int32_t& result) {
        auto editor = OfGenerator();
        NuModalScript script;
        // The script is set up before ShowModal, which does not return until the window is closed
        // by the scripted click.
        script.Call(NuString("Step sequencer"), EditEverything, &edits)
            .Click(NuString("Step sequencer"), NuString(button));
        result = editor->ShowModal(nullptr);
        // Hands the closed editor back so that its labels and base can still be inspected.
        return editor;
    };
    int32_t result = 0;
    auto cancelled = run("cancelbutton", result);
    // The modal result is 2 for Cancel and 1 for OK.
    EXPECT_EQ(result, 2);
    EXPECT_EQ(generator->StepCount, 6);
    EXPECT_EQ(generator->StepBaseLowest, 1) << "the switch keeps its edit";
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(generator->StepValues[i], static_cast<float>(i) / 40.0f) << i;
        EXPECT_EQ(generator->StepTypes[i], i % 4) << i;
    }
    // The restored count shows, and the switch as it was left.
    EXPECT_EQ(cancelled->GetStepLabels().GetLabelCount(), 7);
    EXPECT_DOUBLE_EQ(cancelled->Default, -1.0);
    // Destroys the first window before the second run, since the script finds its window by the
    // caption that both share.
    cancelled.reset();

    // Cancel left the switch at 1, so it goes back to 0 for the flip to end at 1 again. Count,
    // values and types need no reset, as Cancel restored them.
    generator->StepBaseLowest = 0;
    run("okbutton", result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(generator->StepCount, 3);
    EXPECT_EQ(generator->StepValues[0], 0.75f);
    EXPECT_EQ(generator->StepTypes[0], 11);
    EXPECT_EQ(generator->StepBaseLowest, 1);
}

TEST_F(StepSequencerTest, PresetsStoreAllItemsTypesBelowTheCountAndClampAStoredCount) {
    generator->StepCount = 4;
    for (uint8_t& t : generator->StepTypes)
        t = 2;
    auto editor = OfGenerator();
    NuXMLItem stored(NuString("preset"));
    ASSERT_TRUE(editor->SaveToPreset(stored, 0, nullptr, true));
    EXPECT_EQ(NuToStdString(stored.GetAttribute(NuString("Count"), NuString())), "4");
    for (int32_t i = 0; i < 32; ++i) {
        EXPECT_TRUE(stored.HasAttribute(NuString("Item") + NuString::FromInteger(i))) << i;
        // With a count of 4 only Types0 to Types3 are written, whereas the items are stored for
        // all 32 steps.
        EXPECT_EQ(stored.HasAttribute(NuString("Types") + NuString::FromInteger(i)), i < 4) << i;
    }

    Listener listener;
    editor->notify.AddMethodHandler(&listener, &Listener::OnNotify);
    NuXMLItem many(NuString("preset"));
    // Both the count and the Types entries go past the 32 steps that exist.
    many.SetAttribute(NuString("Count"), NuString("40"));
    for (int32_t i = 0; i < 40; ++i)
        many.SetAttribute(NuString("Types") + NuString::FromInteger(i), NuString("6"));
    EXPECT_TRUE(editor->GetPresetManager().LoadPresetItem(many, editor.get()));
    Deliver();
    EXPECT_EQ(generator->StepCount, 32);
    // The last step takes its type although the count was 4 before the load, so the types are read
    // against the new, clamped count.
    EXPECT_EQ(generator->StepTypes[31], 6);
    EXPECT_EQ(editor->GetStepLabels().GetLabelCount(), 33);
    // A lower bound only, as the number of notifications for one load is not fixed here.
    EXPECT_GE(listener.count, 1);

    // A damaged body keeps the steps and says why.
    NuXMLItem damaged(NuString("preset"));
    damaged.SetAttribute(NuString("Count"), NuString("3"));
    // Item2 comes as a sub-item without a value, which makes the load throw with a message that
    // mentions the value.
    damaged.AddSubItem(NuString("Item2"));
    try {
        editor->GetPresetManager().LoadPresetItem(damaged, editor.get());
        ADD_FAILURE() << "no exception";
    } catch (const NuException& e) {
        EXPECT_NE(e.GetMessageText().FindNoCase(NuString("value"), 0), -1);
    }
    // The damaged body names a count of 3, yet 32 stays: the count is not taken over before the
    // bad item is found.
    EXPECT_EQ(generator->StepCount, 32);
}

TEST_F(StepSequencerTest, ThePresetBarComesThroughItsHook) {
    // Static so that the lambda can reach it without a capture; a lambda with captures does not
    // convert to a plain function pointer. The assignment that follows clears it when the test is
    // repeated in one process.
    static NuStepSequencerEditor* seen = nullptr;
    seen = nullptr;
    NuSetStepSequencerPresetBarAdder([](NuStepSequencerEditor& editor) { seen = &editor; });
    auto editor = Plain();
    // The hook has already run when the constructor returns.
    EXPECT_EQ(seen, editor.get());
    NuSetStepSequencerPresetBarAdder(nullptr);
    auto bare = Plain();
    // Still the first editor, because the second was made after the hook was taken away.
    EXPECT_EQ(seen, editor.get());
}

TEST_F(StepSequencerTest, TheEnvelopesRunnerEditsInPlaceWithItsRangeAndBase) {
    // Filled while the window is modal, since the runner returns only the result and the caller
    // never gets hold of the editor.
    struct Seen {
        double min = 0.0, max = 0.0, base = 0.0;
        std::string caption;
    } seen;
    count = 40;
    NuWindow owner(nullptr, NuString("owner"));
    NuWindow::Create(owner, nullptr, NuString("owner"), 0, 0, 0, 200, 100);
    NuModalScript script;
    script
        .Call(NuString("Step sequencer"),
              [](NuWindow& window, void* context) {
                  auto& editor = dynamic_cast<NuStepSequencerEditor&>(window);
                  auto* s = static_cast<Seen*>(context);
                  s->min = editor.Min;
                  s->max = editor.Max;
                  s->base = editor.Default;
                  s->caption = NuToStdString(editor.GetCaption());
                  // Changes the values so that the check after Cancel has something to prove.
                  editor.OnRandomValues();
              },
              &seen)
        .Click(NuString("Step sequencer"), NuString("cancelbutton"));
    EXPECT_EQ(NuRunEnvelopeStepSequencer(owner, count, values, -2.0, 3.0, 0.5), 2);
    EXPECT_DOUBLE_EQ(seen.min, -2.0);
    EXPECT_DOUBLE_EQ(seen.max, 3.0);
    EXPECT_DOUBLE_EQ(seen.base, 0.5);
    EXPECT_EQ(seen.caption, "Step sequencer");
    // Cancel does not bring back the 40: the count stays at the 32 it was corrected to, while the
    // values return to 0.5.
    EXPECT_EQ(count, 32);
    for (float v : values)
        EXPECT_EQ(v, 0.5f);
}

namespace {

// The change owner's two events, as the signal generator editor would
// forward them.
class ChangeOwner : public NuEventTarget {
public:
    ChangeOwner() {
        stepChanged.AddMethodHandler(this, &ChangeOwner::OnStep);
        typeChanged.AddMethodHandler(this, &ChangeOwner::OnType);
    }
    void OnStep(NuOnItemParams<int>* params) { steps.push_back(params->item); }
    void OnType(NuOnItemParams<int>* params) { types.push_back(params->item); }
    NuBarItemEvent stepChanged;
    NuBarItemEvent typeChanged;
    std::vector<int> steps;
    std::vector<int> types;
};

}  // namespace

TEST_F(StepSequencerTest, ABarEditReachesTheWindowAndTheChangeOwner) {
    ChangeOwner owner;
    NuStepSequencerChangeOwner record{&owner.stepChanged, &owner.typeChanged};
    generator->StepCount = 4;
    for (float& v : generator->StepValues)
        v = 0.0f;
    auto editor = std::make_unique<NuStepSequencerEditor>(NuString("StepSequencerEditor"), NuString("Step sequencer"),
                                                          &generator->StepCount, generator->StepValues,
                                                          generator.get(), &record);
    editor->Open();
    windows.Pump();
    Listener listener;
    editor->notify.AddMethodHandler(&listener, &Listener::OnNotify);
    // Selects a type first, so that the bar edit changes the step's type as well and both events
    // are raised.
    editor->GetTypeButton(3)->OnClick(1, 1);
    windows.Pump();
    // Taken after the pump, so a notification from choosing the type is not counted as one from
    // the bar edit.
    const int32_t before = listener.count;
    // A click in the middle of the graph control: the step under it.
    const NuRect& area = editor->GetGraphEditor()->GetGraphRect();
    // The click lands in the middle of the control, which need not be the middle of the plotting
    // area. With a control 280 wide and an area from 40 to 239, it is (140 - 40) * 4 / 200 = 2.
    const int32_t step = (editor->GetGraphEditor()->GetWidth() / 2 - area.left) * 4 / (area.right - area.left + 1);
    NuModalScript::PostClick(*editor, NuString("graph"));
    windows.Pump();
    // Exactly one entry in each list: a single click must not report the step twice or name a
    // neighbour.
    EXPECT_EQ(owner.steps, std::vector<int>({step}));
    EXPECT_EQ(owner.types, std::vector<int>({step}));
    EXPECT_EQ(generator->StepTypes[step], 3);
    EXPECT_GT(listener.count, before);
    editor->Hide();
}

TEST_F(StepSequencerTest, TheFuzzPartTakesSoundDamagedAndOutOfRangeBodies) {
    // One sound body, then a count beyond 32 bits with a value beyond float and a type beyond a
    // byte, a step index past 31 with a value that is not a number, and two bodies whose sub-items
    // have no value.
    const char* bodies[] = {
        "<preset Count=\"4\" Item0=\"0.5\" Types0=\"3\"/>",
        "<preset Count=\"-99999999999\" Item31=\"1e308\" Types1=\"300\"/>",
        "<preset Count=\"40\"><Types39 value=\"1\"/><item3 value=\"nan\"/></preset>",
        "<preset Count=\"3\"><Item1/></preset>",
        "<preset><Types0/></preset>",
    };
    for (const char* text : bodies) {
        // Nothing is compared here: a body passes if both loaders return, as an exception that
        // gets out of them fails the test.
        NuXMLItem body = presets_test::Parse(text);
        NuStepSequencerFuzz::LoadSteps(body);
        NuStepSequencerFuzz::LoadIntoWindow(body);
    }
    // Lets go of the window in the test body, while the fixture's window support still exists.
    NuStepSequencerFuzz::ReleaseWindow();
}
