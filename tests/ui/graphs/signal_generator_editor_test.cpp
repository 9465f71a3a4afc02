// The signal generator editor built in code: the shape name of "type",
// the mode pages, conversion, Randomize, its state and the adapters'
// interface.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio/signal_generator.h"
#include "core/event_processor.h"
#include "core/exception.h"
#include "io/xml_item.h"
#include "presets/preset_user_interface.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/controls/button.h"
#include "ui/controls/container.h"
#include "ui/controls/switcher.h"
#include "ui/controls/tracker.h"
#include "ui/graphs/graph_editor.h"
#include "ui/graphs/signal_generator_editor.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/signal_generator_viewer.h"
#include "ui/lists/menu.h"
#include "ui/lists/menu_item.h"
#include "ui/input/system_event.h"
#include "ui/window/window_system.h"

using namespace nu_graphs_test;

namespace {

// Keeps what an adapter would hear as pairs of event and index, in order of arrival. Comparing the
// whole list also catches an event too many or in the wrong place.
class Listener : public NuSpecialParameterEditor::ChangeListener {
public:
    void OnEditorChange(int32_t event, int32_t index) override { heard.emplace_back(event, index); }
    std::vector<std::pair<int32_t, int32_t>> heard;
};

// An editor with no outside generator, laid out at a fixed size and with its notifies counted.
// Each test builds its own, so no generator state passes between tests.
struct Rig {
    Rig() : editor(nullptr, NuString("Editor"), reference) {
        editor.SetSize(500, 300);
        editor.Layout();
        editor.notify.AddMethodHandler(&notifies, &NotifyCounter::OnNotify);
        // Building and layout may leave events in the queue. They are run first and the count is
        // then cleared, so a test counts only the notifies it causes itself.
        NuGetEventProcessor().ExecuteEvents();
        notifies.count = 0;
    }
    NuSignalGenerator& g() { return editor.GetGenerator(); }
    // Raises the button's click event directly, without mouse input or hit testing. The queue is
    // run afterwards so that posted work, such as the notify, is done before the test looks.
    void Click(NuButton* button) {
        NuOnClickParams record;
        record.sender = button;
        button->click.CallWith(record);
        NuGetEventProcessor().ExecuteEvents();
    }

    // Stands before the editor because members are built in the order of declaration and the
    // editor's constructor takes this reference.
    NuSignalGeneratorReference reference;
    NuSignalGeneratorEditor editor;
    NotifyCounter notifies;
};

std::string Std(const NuString& text) { return NuToStdString(text); }

// Records the error boxes the editor asks for.
class ShownErrors : public NuPresetUserInterface {
public:
    bool EditText(const NuString&, NuString&, NuControl*) override { return false; }
    // The owner is kept along with the text, so a test can also check which control the box would
    // belong to.
    void ShowErrorMessage(const NuString& message, NuControl* owner) override {
        messages.push_back(Std(message));
        owners.push_back(owner);
    }
    std::unique_ptr<NuPresetProgress> CreateProgress(const NuString&, NuControl*, double, double, bool) override {
        return nullptr;
    }
    void ProcessMessages() override {}
    void Relayout(NuControl*) override {}
    std::vector<std::string> messages;
    std::vector<NuControl*> owners;
};

// Returns the text of the NuException that f throws. When nothing is thrown it returns a marker,
// so a comparison with the expected message fails with a readable result. Exceptions of other
// types pass through.
std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const NuException& e) {
        return NuToStdString(e.GetMessageText());
    }
    return "<no exception>";
}

}  // namespace

// The name sets the shape position and is matched without regard to case, as "sine" and
// "EXPONENCIAL" show. An item without "type" leaves the position alone, and an unknown name throws
// before the position changes.
TEST(SignalGeneratorEditor, TypeNamesAFactoryShape) {
    const struct {
        const char* type;
        double position;
    } cases[] = {{"Saw", 12.0}, {"sine", 5.0}, {"EXPONENCIAL", 0.0}, {"Mess", 15.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Rig e;
        NuXMLItem item(NuString("signalgeneratoreditor"));
        item.SetAttribute(NuString("type"), NuString(c.type));
        e.editor.LoadFromXml(item);
        EXPECT_EQ(e.g().ShapePosition, c.position);
    }
    Rig e;
    // A position between two shapes, which none of the names tried above sets, so finding 7.5
    // afterwards shows that nothing was written.
    e.g().ShapePosition = 7.5;
    NuXMLItem plain(NuString("signalgeneratoreditor"));
    e.editor.LoadFromXml(plain);
    EXPECT_EQ(e.g().ShapePosition, 7.5);
    NuXMLItem unknown(NuString("signalgeneratoreditor"));
    unknown.SetAttribute(NuString("type"), NuString("Square"));
    EXPECT_EQ(Message([&] { e.editor.LoadFromXml(unknown); }), "Invalid caption type identifier to parse (Square).");
    EXPECT_EQ(e.g().ShapePosition, 7.5);
}

// The creator gets only a parent, so the editor must come up with style code 0 and a generator at
// the default shape.
TEST(SignalGeneratorEditor, TheLoadersCreatorMakesAnEditorOfItsOwnGenerator) {
    NuControl parent(nullptr, NuString("Parent"));
    auto* editor = dynamic_cast<NuSignalGeneratorEditor*>(NuCreateSignalGeneratorEditor(&parent));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->GetStyleCode(), 0u);
    EXPECT_EQ(editor->GetGenerator().ShapePosition, kNuSignalGeneratorDefaultShapePosition);
    // Deleted by hand while the parent is still alive, because parent is a local that ends after
    // this line.
    delete editor;
}

// A reference without a generator makes the editor work on one of its own, not on the value inside
// the reference. A reference to an outside generator makes it edit that object in place.
TEST(SignalGeneratorEditor, EditsItsOwnDefaultOrAnOutsideGenerator) {
    Rig e;
    EXPECT_NE(&e.g(), &e.reference.value);
    EXPECT_EQ(e.editor.GetShapeValue().GetDefault(), 5.0);
    EXPECT_EQ(e.editor.GetShapeValue().GetValue(), 5.0);
    EXPECT_EQ(NuToStdString(e.editor.GetShapeValue().ValueToText()), "Sine");
    // The row shows the mix of the two neighbouring shapes.
    e.editor.GetShapeValue().SetValue(6.4);
    // 6.4 lies 0.4 of the way from shape 6 to shape 7, so shape 6 has a share of 60% and shape 7
    // one of 40%.
    EXPECT_EQ(NuToStdString(e.editor.GetShapeValue().GetContent()->GetText()), "60% Harmonics, 40% More harmonics");
    e.editor.GetShapeValue().SetValue(5.0);
    NuSignalGenerator outside;
    outside.ShapePosition = 3.0;
    // Above the tracker's limit on purpose. Building the editor is enough to bring it down to 256
    // in the outside generator itself, with no edit by the user.
    outside.Harmonics.Count = 1000;
    NuSignalGeneratorReference reference(&outside);
    NuSignalGeneratorEditor editor(nullptr, NuString("E"), reference);
    EXPECT_EQ(&editor.GetGenerator(), &outside);
    EXPECT_EQ(editor.GetShapeValue().GetValue(), 3.0);
    // The count tracker's binding clamps the generator's count.
    EXPECT_EQ(outside.Harmonics.Count, 256);
    EXPECT_EQ(editor.GetViewer()->GetGenerator(), &outside);
    // The viewer gets the address of the phase inside the outside generator, so a drag there
    // writes straight to it. The generator must therefore outlive the editor, as the order of
    // these locals ensures.
    EXPECT_EQ(editor.GetViewer()->dragTarget, &outside.Operations.Phase);
}

// Mode and visible page go together: mode 0 shows page 0 and mode 1 shows page 1, with just the
// matching button switched on. Convert works from mode 0 only and ends in mode 1.
TEST(SignalGeneratorEditor, ModeButtonsSwitchPagesAndConvertMakesHarmonics) {
    Rig e;
    EXPECT_TRUE(e.editor.GetPage(0)->IsVisible());
    EXPECT_FALSE(e.editor.GetPage(1)->IsVisible());
    e.Click(e.editor.GetModeButton(0));
    EXPECT_EQ(e.g().Mode, 0u);
    EXPECT_TRUE(e.editor.GetModeButton(0)->IsSwitched());
    // Page 0 was already showing, yet a click on its button still notifies once.
    EXPECT_EQ(e.notifies.count, 1);

    e.Click(e.editor.GetModeButton(1));
    EXPECT_EQ(e.g().Mode, 1u);
    EXPECT_FALSE(e.editor.GetPage(0)->IsVisible());
    EXPECT_TRUE(e.editor.GetPage(1)->IsVisible());
    EXPECT_TRUE(e.editor.GetModeButton(1)->IsSwitched());
    EXPECT_FALSE(e.editor.GetModeButton(0)->IsSwitched());
    EXPECT_FALSE(e.editor.GetConvertButton()->IsEnabledFlag());

    // Convert is off in mode 1, so the test goes back to mode 0 before clicking it.
    e.Click(e.editor.GetModeButton(0));
    EXPECT_TRUE(e.editor.GetConvertButton()->IsEnabledFlag());
    e.Click(e.editor.GetConvertButton());
    EXPECT_EQ(e.g().Mode, 1u);
    EXPECT_TRUE(e.editor.GetPage(1)->IsVisible());
    // The generator still has its default shape, a sine, so the first harmonic, at index 0, comes
    // out at full level.
    EXPECT_NEAR(e.g().Harmonics.Magnitudes[0], 1.0f, 1e-6);
}

// Ctrl alone decides: with it the amount is 0.1, whatever else is held, and without it 1.0. The
// keys are bits in one byte, so the rows cover the combinations of Ctrl, Shift and Alt, and a
// mouse button as well.
TEST(SignalGeneratorEditor, RandomizeAmountFollowsTheModifierKeys) {
    const struct {
        uint8_t keys;
        double amount;
    } cases[] = {{0, 1.0},
                 {NuSystemEvent::kControl, 0.1},
                 {NuSystemEvent::kControl | NuSystemEvent::kShift, 0.1},
                 {NuSystemEvent::kControl | NuSystemEvent::kAlt, 0.1},
                 {NuSystemEvent::kControl | NuSystemEvent::kShift | NuSystemEvent::kAlt, 0.1},
                 {NuSystemEvent::kShift, 1.0},
                 {NuSystemEvent::kAlt, 1.0},
                 {NuSystemEvent::kShift | NuSystemEvent::kAlt, 1.0},
                 {NuSystemEvent::kLeftButton, 1.0}};
    // The keys are printed as int because a uint8_t would be streamed as a character.
    for (const auto& c : cases)
        EXPECT_EQ(NuSignalGeneratorRandomizeAmount(c.keys), c.amount) << int(c.keys);
}

TEST(SignalGeneratorEditor, RandomizeRedrawsTheHarmonicsAndNotifiesOnce) {
    Rig e;
    Listener listener;
    e.editor.ConnectChanges(&listener);
    e.g().Harmonics.Fullness = 0.5;
    // Stands in for a held Ctrl, which makes the amount 0.1. It is put back with -1 right after
    // the click, before the ASSERT below can leave the test early and let the override reach later
    // tests.
    NuSetKeyStateOverride(NuSystemEvent::kControl);
    const double before = e.g().Harmonics.Fullness;
    e.Click(e.editor.GetRandomButton());
    NuSetKeyStateOverride(-1);
    EXPECT_EQ(e.notifies.count, 1);
    // With an amount of 0.1 the fullness may move from 0.5 to anywhere between 0.4 and 0.6. The
    // 1e-12 leaves room for rounding.
    EXPECT_LE(std::abs(e.g().Harmonics.Fullness - before), 0.1 + 1e-12);
    // Many values are redrawn, but the adapters hear one event for the generator as a whole and
    // not one for each harmonic.
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].first, kNuGeneratorEventGeneratorSettings);
    e.editor.DisconnectChanges(&listener);
}

// Three loads into a second editor: a good state is taken over, a damaged one throws and leaves
// the shape as it was, and one without "value" resets the mode and the custom sample.
TEST(SignalGeneratorEditor, StateKeepsTheGeneratorAndADamagedOneChangesNothing) {
    Rig e;
    e.g().ShapePosition = 11.0;
    e.g().Smoothness = 0.25;
    NuXMLItem state(NuString("state"));
    EXPECT_TRUE(e.editor.SaveState(state));
    // Asserted because the damaged copy below is made by reaching into this item.
    ASSERT_NE(state.FindSubItem(NuString("value")), nullptr);

    Rig other;
    other.editor.LoadState(state);
    EXPECT_EQ(other.g().ShapePosition, 11.0);
    EXPECT_EQ(other.g().Smoothness, 0.25);

    // A damaged value throws, shows the storage's message and keeps the
    // generator.
    NuXMLItem damaged(state);
    damaged.FindSubItem(NuString("value"))->AddSubItem(NuString("CustomSample"));
    // Moved away from the saved 11, so the final check can tell a generator that was kept, at 2,
    // from one that was loaded again.
    other.g().ShapePosition = 2.0;
    ShownErrors shown;
    // The setter returns the interface in use before. It has to go back before shown ends, or the
    // program would keep a pointer to a dead local.
    NuPresetUserInterface* before = NuSetPresetUserInterface(&shown);
    EXPECT_EQ(Message([&] { other.editor.LoadState(damaged); }), "Value doesn't have correct format.");
    NuSetPresetUserInterface(before);
    EXPECT_EQ(shown.messages, std::vector<std::string>{"Value doesn't have correct format."});
    // The box belongs to the editor whose load failed.
    EXPECT_EQ(shown.owners, std::vector<NuControl*>{&other.editor});
    EXPECT_EQ(other.g().ShapePosition, 2.0);

    // Without "value" an empty one is read: mode 0, no custom sample.
    other.g().Mode = NuSignalGenerator::kModeHarmonics;
    // Mode and sample flag are both set away from zero first, so the zeros found afterwards can
    // only come from the load.
    other.g().CustomSamplePresent = 1;
    NuXMLItem bare(NuString("state"));
    other.editor.LoadState(bare);
    EXPECT_EQ(other.g().Mode, NuSignalGenerator::kModeNormal);
    EXPECT_EQ(other.g().CustomSamplePresent, 0);
}

// The events are raised directly on the editor's own event lists, to check which adapter event
// each one becomes and which index goes with it.
TEST(SignalGeneratorEditor, EditsReachTheAdaptersByPart) {
    Rig e;
    Listener listener;
    e.editor.ConnectChanges(&listener);
    // Connected twice on purpose. The expected list holds each event once, so the second
    // connection must not make the listener hear things double.
    e.editor.ConnectChanges(&listener);
    NuOnItemParams<int> step;
    step.item = 5;
    // The place in itemEvents decides the part: 0 is a step value, 2 a harmonic's level and 3 its
    // phase. The item passes through as the index, so step 5 arrives as 5.
    e.editor.itemEvents[0].CallWith(step);
    NuOnItemParams<int> level;
    level.item = 3;
    e.editor.itemEvents[2].CallWith(level);
    e.editor.itemEvents[3].CallWith(level);
    NuOnNotifyParams notify;
    // A notify carries no item, so the adapters get index 0 with it.
    e.editor.notifyEvents[2].CallWith(notify);
    const std::vector<std::pair<int32_t, int32_t>> expected = {{kNuGeneratorEventStepValue, 5},
                                                               {kNuGeneratorEventShapeHarmonicLevel, 3},
                                                               {kNuGeneratorEventShapeHarmonicPhase, 3},
                                                               {kNuGeneratorEventTransformations, 0}};
    EXPECT_EQ(listener.heard, expected);

    // A viewer drag moves the phase, recomputes and reaches the phase's adapter.
    listener.heard.clear();
    NuSignalGeneratorViewer& viewer = *e.editor.GetViewer();
    NuSystemEvent wheel;
    wheel.kind = NuSystemEvent::MouseWheel;
    // A wheel value of 120 moves the phase by 0.01, here from 0 to 0.01.
    wheel.value = 120;
    viewer.ProcessEvent(wheel);
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_NEAR(e.g().Operations.Phase, 0.01, 1e-15);
    // The counter was not cleared after the events raised above, so a single notify is all that
    // the whole test may bring.
    EXPECT_EQ(e.notifies.count, 1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].first, kNuGeneratorEventTransformationPhase);
    e.editor.DisconnectChanges(&listener);
}

// The key name has to stand between a matching pair of control tags, with no stray closing tag of
// another name.
TEST(SignalGeneratorEditor, RandomizeHelpClosesItsControlTag) {
    Rig e;
    const std::string help = NuToStdString(e.editor.GetRandomButton()->GetHelp());
    EXPECT_NE(help.find("<control>Ctrl</control>"), std::string::npos);
    EXPECT_EQ(help.find("</ctrl>"), std::string::npos);
}

namespace {

// Chooses the menu entry at index as a click on it would.
void Choose(NuMenu& menu, int32_t index) {
    // The index is the place in the list, not the entry's value. The two agree for the shapes, at
    // 0 to 15, but the entry with value 100 stands at index 18.
    menu.SetCurrentIndex(index, false);
    menu.Choose();
    NuGetEventProcessor().ExecuteEvents();
}

}  // namespace

// The first showing draws one preview for each of the 16 shapes. The second must find them ready,
// so the count stays at 16 and the bitmap for shape 3 is the same object.
TEST(SignalTypeMenu, PreviewsAreDrawnOnceAndTheEntriesFollowTheShapes) {
    Rig e;
    e.editor.ShowSignalTypeMenu();
    NuMenu* first = e.editor.GetSignalTypeMenu();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(e.editor.GetPreviewsDrawn(), 16);
    const NuBitmap* preview = e.editor.GetShapePreview(3);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->GetWidth(), 54);
    EXPECT_EQ(preview->GetHeight(), 25);
    // (The column count, 2, is narrowed by the menu's sizing to what the
    // work area holds; without a window system that is one column.)
    auto& items = *first->GetItems();
    // Asserted because the checks below index up to 19. The first 16 entries carry their shape's
    // position as their value.
    ASSERT_EQ(items.GetCount(), 20);
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(items[i]->value, i);
    EXPECT_EQ(items[18]->value, 100);
    EXPECT_EQ(items[19]->value, 101);
    // The first menu is dismissed and the queue run, so that it is finished before the second is
    // shown. The pointer to it is not used after that.
    first->CancelMenu();
    NuGetEventProcessor().ExecuteEvents();

    e.editor.ShowSignalTypeMenu();
    EXPECT_EQ(e.editor.GetPreviewsDrawn(), 16);
    EXPECT_EQ(e.editor.GetShapePreview(3), preview);
}

TEST(SignalTypeMenu, AChosenShapeIsSetExactlyAndDismissingChangesNothing) {
    Rig e;
    // A position between shapes shows both halves of the test: dismissing must not round 11.4 to
    // 11, and choosing must give exactly 12.0 with no fraction left over.
    e.g().ShapePosition = 11.4;
    // The position was written straight into the generator, so the editor has to take it up before
    // the menu is shown.
    e.editor.Actualise();
    e.editor.ShowSignalTypeMenu();
    e.editor.GetSignalTypeMenu()->CancelMenu();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(e.g().ShapePosition, 11.4);
    EXPECT_EQ(e.notifies.count, 0);

    e.editor.ShowSignalTypeMenu();
    Choose(*e.editor.GetSignalTypeMenu(), 12);
    EXPECT_EQ(e.g().ShapePosition, 12.0);
    EXPECT_EQ(e.editor.GetShapeValue().GetValue(), 12.0);
    EXPECT_EQ(e.notifies.count, 1);
}

// Choosing the entry must call the opener with the editor's own generator, which is compared by
// address.
TEST(SignalTypeMenu, PresetsOpensThePresetWindowEvenWithoutACollection) {
    // Static so that the lambda can write to it without capturing anything.
    static NuSignalGenerator* opened = nullptr;
    NuSetSignalGeneratorPresetWindowOpener([](NuSignalGenerator& generator, NuControl*) { opened = &generator; });
    Rig e;
    e.editor.ShowSignalTypeMenu();
    Choose(*e.editor.GetSignalTypeMenu(), 18);
    // The opener is shared by the whole program, so it is taken out again before the check and
    // later tests do not call this one.
    NuSetSignalGeneratorPresetWindowOpener(nullptr);
    EXPECT_EQ(opened, &e.g());
}

namespace {

// Runs the edit with a fresh listener and returns just what that edit raised. The queue is run
// before disconnecting, or posted events would be missed. Disconnecting comes before the return
// because the listener is a local.
std::vector<std::pair<int32_t, int32_t>> Heard(Rig& e, const std::function<void()>& edit) {
    Listener listener;
    e.editor.ConnectChanges(&listener);
    edit();
    NuGetEventProcessor().ExecuteEvents();
    e.editor.DisconnectChanges(&listener);
    return listener.heard;
}

}  // namespace

TEST(SignalGeneratorEditor, TheAdvancedWindowsHarmonicTrackersRaiseTheirItemEvents) {
    Rig e;
    // Tags count level, phase, level, ... from harmonic 2: harmonic 5 is index 3.
    const struct {
        // An even tag is a level and an odd one a phase, and half the tag, rounded down, is the
        // index: 13 gives phase 6. A tag of -1 raises nothing.
        int32_t tag;
        std::vector<std::pair<int32_t, int32_t>> heard;
    } cases[] = {{6, {{kNuGeneratorEventShapeHarmonicLevel, 3}}},
                 {7, {{kNuGeneratorEventShapeHarmonicPhase, 3}}},
                 {0, {{kNuGeneratorEventShapeHarmonicLevel, 0}}},
                 {13, {{kNuGeneratorEventShapeHarmonicPhase, 6}}},
                 {-1, {}}};
    for (const auto& c : cases)
        EXPECT_EQ(Heard(e, [&] { e.editor.OnAdvancedHarmonicChange(c.tag); }), c.heard) << c.tag;
}

// Presses on the two bar graphs must write to the generator's arrays, and the adapters must hear
// which harmonic changed, counted from 0.
TEST(SignalGeneratorEditor, HarmonicsPageBarsEditTheGeneratorAndReachTheirAdapter) {
    Rig e;
    // With four harmonics each bar is a quarter of the graph's width, which the press positions
    // below are worked out from.
    e.g().Harmonics.Count = 4;
    e.Click(e.editor.GetModeButton(1));
    NuGraphEditor& magnitudes = *e.editor.GetHarmonicsEditor(0);
    NuGraphEditor& phases = *e.editor.GetHarmonicsEditor(1);
    // Laid out down to the graphs, as a window's layout walk would.
    for (NuControl* control : {static_cast<NuControl*>(&e.editor), static_cast<NuControl*>(e.editor.GetPage(1)),
                               static_cast<NuControl*>(&magnitudes), static_cast<NuControl*>(&phases)})
        control->Layout();
    // The click on the mode button has notified already, so the count starts again here.
    e.notifies.count = 0;
    EXPECT_EQ(Std(magnitudes.GetID()), "Magnitudes");
    EXPECT_EQ(Std(phases.GetID()), "Phases");
    EXPECT_FALSE(magnitudes.GetOptions().showZoomerX);
    EXPECT_FALSE(magnitudes.GetOptions().showXLabels);
    // Asserted because the press is placed by the graph's rectangle, which needs a finished
    // layout.
    ASSERT_TRUE(phases.HasPlottingArea());
    // The magnitudes stand above the phases.
    EXPECT_LT(magnitudes.GetY(), phases.GetY());

    // A left press at the top of the third bar of the phases sets it to 1.
    const NuRect area = phases.GetGraphRect();
    NuSystemEvent press;
    press.kind = NuSystemEvent::LeftDown;
    // Five eighths of the width is the middle of the third of four bars, which runs from 4/8 to
    // 6/8. The 1 is added because the right edge belongs to the graph: with edges 0 and 399 the
    // press falls at 250, inside 200 to 299.
    press.x = area.left + (area.right - area.left + 1) * 5 / 8;
    press.y = area.top;
    const std::vector<std::pair<int32_t, int32_t>> heard = Heard(e, [&] { phases.ProcessEvent(press); });
    EXPECT_EQ(e.g().Harmonics.Phases[2], 1.0f);
    EXPECT_EQ(heard, (std::vector<std::pair<int32_t, int32_t>>{{kNuGeneratorEventHarmonicPhase, 2}}));
    EXPECT_EQ(e.notifies.count, 1);

    // A right press puts the second magnitude back to its default 0.
    e.g().Harmonics.Magnitudes[1] = 0.5f;
    const NuRect top = magnitudes.GetGraphRect();
    NuSystemEvent reset;
    reset.kind = NuSystemEvent::RightDown;
    // Three eighths is the middle of the second bar, which runs from 2/8 to 4/8, hence index 1.
    reset.x = top.left + (top.right - top.left + 1) * 3 / 8;
    // The same height as the left press that gave 1. The result of 0 shows that a right press
    // resets the bar and takes no value from where it lands.
    reset.y = top.top;
    EXPECT_EQ(Heard(e, [&] { magnitudes.ProcessEvent(reset); }),
              (std::vector<std::pair<int32_t, int32_t>>{{kNuGeneratorEventHarmonicLevel, 1}}));
    EXPECT_EQ(e.g().Harmonics.Magnitudes[1], 0.0f);
}

// A count of n gives n + 1 labels, numbered from 0 and placed at i / n. With 4 harmonics, label 3
// stands at 0.75.
TEST(SignalGeneratorEditor, HarmonicLabelsFollowTheCount) {
    Rig e;
    const struct {
        int32_t count;
        std::vector<std::pair<std::string, double>> labels;
    } cases[] = {{1, {{"0", 0.0}, {"1", 1.0}}}, {4, {{"0", 0.0}, {"1", 0.25}, {"2", 0.5}, {"3", 0.75}, {"4", 1.0}}}};
    for (const auto& c : cases) {
        e.g().Harmonics.Count = c.count;
        // Called by hand because the count was written straight into the generator and not through
        // its tracker.
        e.editor.OnHarmonicsCountChange();
        std::vector<std::pair<std::string, double>> labels;
        const NuAxisRendererList& list = e.editor.GetHarmonicLabels();
        for (int32_t i = 0; i < list.GetLabelCount(); ++i)
            labels.emplace_back(Std(list.GetLabel(i).content->GetText()), list.GetLabel(i).position);
        EXPECT_EQ(labels, c.labels) << c.count;
    }
    // Compared by address: the graph draws from the editor's own list, so refilling that list is
    // enough to change the labels.
    EXPECT_EQ(e.editor.GetHarmonicsEditor(0)->xRenderer, &e.editor.GetHarmonicLabels());
    // A count the host set shows after the editor is actualised.
    e.g().Harmonics.Count = 2;
    e.editor.Actualise();
    EXPECT_EQ(e.editor.GetHarmonicLabels().GetLabelCount(), 3);
}

// The two calls differ in one step. Both notify, but only ApplyViewerSettings first copies the
// value of the shape row into the generator.
TEST(SignalGeneratorEditor, RecomputeAndApplyViewerSettings) {
    Rig e;
    // Changes the row only. The generator stays at 5 until the settings are applied, which the
    // first check after the recompute relies on.
    e.editor.GetShapeValue().SetValue(12.0);
    e.g().Harmonics.Count = 3;
    // RecomputeAndNotify copies nothing: the shape stays until applied.
    e.editor.RecomputeAndNotify();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(e.g().ShapePosition, 5.0);
    EXPECT_EQ(e.notifies.count, 1);
    e.editor.ApplyViewerSettings();
    NuGetEventProcessor().ExecuteEvents();
    EXPECT_EQ(e.g().ShapePosition, 12.0);
    EXPECT_EQ(e.notifies.count, 2);
    // The table follows: it is a saw's now.
    NuSignalGenerator saw;
    saw.ShapePosition = 12.0;
    saw.ComputeWaveTable();
    // One entry is compared with that of a fresh generator at the same position, which shows that
    // applying also recomputed the table and did not just store the number.
    EXPECT_EQ(e.g().GetOutputTable()[100], saw.GetOutputTable()[100]);
}

// An editor that ends must clear the slot it was given, but only while the slot still points to
// itself.
TEST(SignalGeneratorEditor, ItsEndLeavesTheAdaptersAndEmptiesTheirSlot) {
    // Declared outside the block so that it outlives the editor it is connected to. The test does
    // not disconnect it; the editor ends with the connection still in place.
    Listener listener;
    NuSpecialParameterEditor* slot = nullptr;
    {
        Rig e;
        slot = &e.editor;
        e.editor.SetEditorSlot(&slot);
        e.editor.ConnectChanges(&listener);
    }
    EXPECT_EQ(slot, nullptr);
    // Another editor in the slot stays.
    NuSignalGeneratorReference reference;
    NuSignalGeneratorEditor other(nullptr, NuString("Other"), reference);
    slot = &other;
    {
        Rig e;
        // The slot holds the other editor at this point, so when this one ends it must find that
        // the pointer is not its own and leave it.
        e.editor.SetEditorSlot(&slot);
    }
    EXPECT_EQ(slot, &other);
}

// The code changes only the kind of control. For each code the same four rows must be there in the
// same order, with their labels and their links to the generator.
TEST(SignalGeneratorEditor, TheStyleCodeChoosesTheValueRows) {
    // 0 and 1 give trackers, 2 value buttons; a code naming no value
    // control still gives every row, as a tracker.
    struct Case {
        uint32_t code;
        bool buttons;
    };
    const char* const ids[4] = {"Shape", "EnvelopeDepth", "StepDepth", "Smoothness"};
    for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{7, false}}) {
        SCOPED_TRACE(c.code);
        NuSignalGeneratorReference reference;
        NuSignalGeneratorEditor editor(nullptr, NuString("E"), reference, c.code);
        editor.SetSize(500, 300);
        editor.Layout();
        int32_t trackers = 0;
        int32_t buttons = 0;
        for (int32_t r = 0; r < 4; ++r) {
            NuControlValue* row = editor.GetRow(r);
            // Asserted because the row is used on the next line, and row 0 again below to find the
            // parent.
            ASSERT_NE(row, nullptr) << r;
            EXPECT_EQ(Std(row->GetIdentifier()), ids[r]);
        }
        // The rows and their labels share one parent, so counting its children by type also shows
        // that no row was made twice or as both kinds.
        NuControl* rows = editor.GetRow(0)->GetParent();
        int32_t labels = 0;
        for (int32_t i = 0; i < rows->GetChildCount(); ++i) {
            NuControl* child = rows->GetChild(i);
            trackers += dynamic_cast<NuTracker*>(child) != nullptr ? 1 : 0;
            buttons += dynamic_cast<NuValueButton*>(child) != nullptr ? 1 : 0;
            for (const char* id : ids)
                labels += Std(child->GetIdentifier()) == std::string(id) + "Label" ? 1 : 0;
        }
        EXPECT_EQ(labels, 4);
        EXPECT_EQ(trackers, c.buttons ? 0 : 4);
        EXPECT_EQ(buttons, c.buttons ? 4 : 0);
        // The shape's mix text is not typed back; the others are.
        EXPECT_FALSE(editor.GetRow(0)->IsTextEntryAllowed());
        EXPECT_TRUE(editor.GetRow(2)->IsTextEntryAllowed());

        // Each row edits its field of the generator and notifies.
        NotifyCounter notifies;
        editor.notify.AddMethodHandler(&notifies, &NotifyCounter::OnNotify);
        const double before = editor.GetGenerator().StepDepth;
        // Sets the row by its share of the range, from 0 to 1. Row 2 is StepDepth, so that field
        // must move away from its old value.
        editor.GetRow(2)->SetValue01(0.75);
        NuGetEventProcessor().ExecuteEvents();
        EXPECT_NE(editor.GetGenerator().StepDepth, before);
        // Read back as a share of the range, with a small tolerance for the rounding on the way to
        // the field's own range and back.
        EXPECT_NEAR(editor.GetRow(2)->GetValue()->GetNormalised(), 0.75, 1e-9);
        EXPECT_GE(notifies.count, 1);
    }
}
