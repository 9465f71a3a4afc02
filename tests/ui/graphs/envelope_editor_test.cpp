/*
 * Drives the envelope editor window and its embeddable control through window events and scripted
 * modal steps, then compares the envelope with what it held before. Sample supplies the envelope
 * under edit, Stored turns one into comparable text, and EditInside runs as a script step while
 * ShowModal is still looping. The fixture skips a test where no windows can be made. Work area,
 * key state and preset bar maker are process-wide settings, so TearDown puts them back before the
 * next test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "io/xml_item.h"
#include "tests/presets/presets_test_support.h"
#include "tests/ui/graphs/envelope_rig.h"
#include "ui/graphs/envelope_editor.h"
#include "ui/graphs/envelope_graph_menu.h"

using envelope_test::Drain;

namespace {

NuString S(const char* text) { return NuString(text); }

std::vector<std::string> Labels(const NuAxisRendererPercents& axis) {
    std::vector<std::string> texts;
    for (int32_t i = 0; i < axis.GetLabelCount(); ++i)
        texts.push_back(NuToStdString(axis.GetLabel(i).content->GetText()));
    return texts;
}

// The whole envelope as text: points, ranges and every setting.
std::string Stored(const NuEnvelope& envelope) {
    // StoreRanges is forced to 1 on a copy so that the ranges get into the text whatever the
    // caller's flag says. That hides the flag itself, so its real value is appended at the end;
    // envelopes that differ in nothing else still compare unequal.
    NuEnvelope copy = envelope;
    copy.StoreRanges = 1;
    NuXMLItem element(S("envelope"));
    copy.Serialize(NuStoreContext(true, &element));
    std::string text = presets_test::Body(element);
    text += " store=" + std::to_string(envelope.StoreRanges);
    return text;
}

// A window test without the 400 x 200 editor of the editing tests.
class EnvelopeEditors : public ::testing::Test {
protected:
    EnvelopeEditors() : windows(textured_test::MakeDefaultStyle()) {}
    void SetUp() override {
        // Skipping here leaves out the test body, but GoogleTest still calls TearDown, so the
        // resets there have to work without the override below having been set.
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
        const NuRect area{0, 0, 1599, 899};
        NuWindowSystem::SetWorkAreaOverride(&area);
    }
    void TearDown() override {
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuSetKeyStateOverride(-1);
        NuSetEnvelopePresetBarMaker(nullptr);
    }

    // Members are built in this order and destroyed in reverse, so the fonts are there before the
    // windows and outlast them.
    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows;
};

// Three points: the two ends at MinX and MaxX, and one at (0.5, 0.1) with curvature 0.3. The count
// of 3 and the position of the middle point are relied on by the drag and the tests below.
NuEnvelope Sample() {
    NuEnvelope e;
    e.MinY = -0.5;
    e.MaxY = 0.5;
    e.OverrideUnitsX = 4;
    e.StoreRanges = 1;
    NuEnvelopeGraphBase::AddEndPoints(e, -0.25, 0.25);
    e.Points.InsertSorted(new NuEnvelopePoint(0.5, 0.1, 0.3));
    return e;
}

// Carries the editor into the script step and the result out. The flag is set on the last line of
// EditInside, so true means that the step ran to its end.
struct Edits {
    NuEnvelopeEditor* editor = nullptr;
    bool applied = false;
};

// Inside the window's loop: a drag of the middle point, a preset load,
// then a right click that opens the point menu (driven by the next steps).
void EditInside(NuWindow& window, void* context) {
    Edits& edits = *static_cast<Edits*>(context);
    NuEnvelopeEditor& editor = *edits.editor;
    NuGraphEditor& graphEditor = *editor.GetGraphEditor();
    NuEnvelopeGraph& graph = editor.GetGraph();
    // Takes a position in envelope values, so the steps don't depend on the window's size: the
    // graph converts it to its own pixels and the editor's position in the root window is added.
    // The key state override gets the same mask as the event, so code that asks for the current
    // keys sees the same buttons.
    auto send = [&](int32_t kind, double x, double y, uint8_t modifiers) {
        NuSystemEvent event;
        event.kind = kind;
        const NuPoint origin = graphEditor.GetPositionInRoot();
        event.x = origin.x + static_cast<int32_t>(graph.ValueToPixelX(x));
        event.y = origin.y + static_cast<int32_t>(graph.ValueToPixelY(y));
        event.modifiers = modifiers;
        NuSetKeyStateOverride(modifiers);
        NuWindow::ProcessEvent(window, event);
    };
    // The press lands exactly on Sample's middle point. The release carries no button, because by
    // then the button is up.
    send(NuSystemEvent::LeftDown, 0.5, 0.1, NuSystemEvent::kLeftButton);
    send(NuSystemEvent::MouseMove, 0.7, 0.3, NuSystemEvent::kLeftButton);
    send(NuSystemEvent::LeftUp, 0.7, 0.3, 0);
    // A preset of another shape.
    NuEnvelope other;
    // Without stored ranges the preset would not carry its MinX of -1, which is checked below. It
    // has a single point, so an envelope that keeps the preset ends with 1 point instead of 3.
    other.StoreRanges = 1;
    other.MinX = -1.0;
    other.Points.AddPoint(-0.5, 0.0);
    NuXMLItem preset(S("preset"));
    other.Serialize(NuStoreContext(true, &preset));
    editor.GetPresetManager().LoadPresetItem(preset, &editor);
    // The editor maps the preset's range at once.
    EXPECT_EQ(graph.minX, -1.0);
    send(NuSystemEvent::RightDown, 0.9, 0.45, NuSystemEvent::kRightButton);
    send(NuSystemEvent::RightUp, 0.9, 0.45, 0);
    edits.applied = true;
}

}  // namespace

// Six labels split each range into fifths: a Y range of -0.5 to 0.5 gives -50%, -30% and so on up
// to 50%. Without an envelope both axes fall back to 0% to 100%.
TEST(EnvelopeEditorAxes, PercentLabelsOverTheRangesRoundedHalfUp) {
    NuEnvelope e;
    e.MinY = -0.5;
    e.MaxY = 0.5;
    NuAxisRendererPercents x;
    NuAxisRendererPercents y;
    NuBuildEnvelopeAxes(&e, x, y);
    const std::vector<std::string> percents{"0%", "20%", "40%", "60%", "80%", "100%"};
    EXPECT_EQ(Labels(x), percents);
    EXPECT_EQ(Labels(y), (std::vector<std::string>{"-50%", "-30%", "-10%", "10%", "30%", "50%"}));
    // The first label now stands at 12.5%. The value 0.125 is exact in binary, so this is a true
    // tie, and 13% shows that it goes up and not to the even 12.
    e.MinX = 0.125;
    NuBuildEnvelopeAxes(&e, x, y);
    EXPECT_EQ(Labels(x).front(), "13%");
    NuBuildEnvelopeAxes(nullptr, x, y);
    EXPECT_EQ(Labels(x), percents);
    EXPECT_EQ(Labels(y), percents);
}

TEST_F(EnvelopeEditors, TheControlIsDisabledWithoutAnEnvelopeAndForwardsEveryEdit) {
    NuWindow owner(nullptr, S("owner"));
    NuWindow::Create(owner, nullptr, S("owner"), 0, 0, 0, 400, 300);
    owner.SetWindowFlag(NuControl::kAutoSaveState, false);
    auto* control = new NuEnvelopeEditorControl(&owner, S("envelope"), nullptr);
    (new NuLayoutClient(&owner, 0))->AddControl(control);
    owner.Open();
    EXPECT_FALSE(control->IsEnabledFlag());
    EXPECT_EQ(control->GetGraphEditor()->xRenderer, nullptr) << "the editor's own axes";
    NuEnvelope* own = &control->GetGraph().GetEnvelope();
    EXPECT_TRUE(control->GetGraph().HasGraphFlag(NuEnvelopeGraphBase::kOwnsEnvelope));

    NuEnvelope lent = Sample();
    control->SetEnvelope(&lent);
    EXPECT_TRUE(control->IsEnabledFlag());
    EXPECT_EQ(&control->GetGraph().GetEnvelope(), &lent);
    (void)own;

    int32_t notified = 0;
    struct Counter : NuEventTarget {
        int32_t* count = nullptr;
        void On(NuOnNotifyParams*) { ++*count; }
    } counter;
    counter.count = &notified;
    control->notify.AddMethodHandler(&counter, &Counter::On);
    // The change is only queued here; the handler runs in Drain, so the count must not be read
    // before it.
    control->GetGraph().NotifyChange();
    Drain();
    EXPECT_EQ(notified, 1);

    control->SetEnvelope(nullptr);
    EXPECT_FALSE(control->IsEnabledFlag());
    // Compared with the lent envelope and not with the first address: the graph has to own some
    // envelope again, but nothing requires it to be the same object.
    EXPECT_NE(&control->GetGraph().GetEnvelope(), &lent);
    EXPECT_TRUE(control->GetGraph().HasGraphFlag(NuEnvelopeGraphBase::kOwnsEnvelope));
    EXPECT_EQ(lent.Points.GetCount(), 3) << "the lent envelope is left alone";
    owner.Hide();
    Drain();
}

TEST_F(EnvelopeEditors, CancelRestoresPointsRangesAndSettingsExactlyAndOkKeepsThem) {
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "Cancel" : "OK");
        NuEnvelope envelope = Sample();
        const std::string before = Stored(envelope);
        {
            // The editor lives in an inner block so that the Cancel comparison runs after its
            // destructor and covers anything that does to the envelope as well.
            NuEnvelopeEditor editor(S("signalenvelopeeditor"), S("Edit signal shape"), envelope);
            editor.SetWindowFlag(NuControl::kAutoSaveState, false);
            Edits edits;
            edits.editor = &editor;
            NuModalScript script;
            // The order follows the windows: the right click in EditInside opens the point menu,
            // DrawingMode is switched there, Escape closes the menu, and only then can the
            // editor's own button end the modal loop.
            script.Call(S("signalenvelopeeditor"), &EditInside, &edits)
                .Click(S("EnvelopeMenu"), S("DrawingMode"))
                .Key(S("EnvelopeMenu"), NuModalScript::kEscape)
                .Click(S("signalenvelopeeditor"), S(cancel ? "cancelbutton" : "okbutton"));
            const int32_t result = editor.ShowModal();
            Drain();
            EXPECT_TRUE(edits.applied);
            EXPECT_EQ(result, cancel ? 2 : 1);
            EXPECT_TRUE(script.IsDone());
            if (!cancel) {
                EXPECT_EQ(envelope.DrawingMode, 1);
                EXPECT_EQ(envelope.MinX, -1.0) << "the preset's range";
                EXPECT_NE(Stored(envelope), before);
            }
        }
        if (cancel) {
            EXPECT_EQ(Stored(envelope), before);
        }
        // Cancel brings back Sample's three points; OK leaves the one point of the preset, since
        // loading it replaced the dragged ones.
        EXPECT_EQ(envelope.Points.GetCount(), cancel ? 3 : 1);
    }
}

TEST_F(EnvelopeEditors, ThePresetBarComesFromTheInstalledMaker) {
    // The maker below has no captures, so it reports through statics. They outlive a run of the
    // test, which is why they are reset before use when the test is repeated in one process.
    static int32_t made = 0;
    static NuControl* where = nullptr;
    made = 0;
    NuSetEnvelopePresetBarMaker([](NuEnvelopeGraphPresetManager& manager, NuControl& control) {
        ++made;
        where = &control;
        EXPECT_EQ(NuToStdString(manager.GetCategory()), "nuenvelope");
    });
    NuEnvelope envelope = Sample();
    NuEnvelopeEditor editor(S("signalenvelopeeditor"), S("Edit signal shape"), envelope);
    // The maker has already run although the window was never opened, so the bar is requested
    // during construction, once for each window or control.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(where, &editor);
    NuWindow owner(nullptr, S("owner"));
    auto* control = new NuEnvelopeEditorControl(&owner, S("Shape"), &envelope);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(where, control);
}

TEST_F(EnvelopeEditors, TheWindowOpensWithItsGraphFocusedSoArrowsMovePoints) {
    NuEnvelope envelope = Sample();
    NuEnvelopeEditor editor(S("signalenvelopeeditor"), S("Edit signal shape"), envelope);
    editor.GetFlags().autoSaveState = false;
    editor.Open();
    // Read straight after Open with no click in between, so the focus comes from opening the
    // window. Key presses themselves are not sent here.
    EXPECT_EQ(editor.GetFocus(), editor.GetGraphEditor());
    editor.Hide();
}
