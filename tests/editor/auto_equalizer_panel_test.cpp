/*
 * Checks the analyse and equalize buttons against a live product: their layout and pictures, the
 * states they show while analyses run, file drops, saving and loading, and the fitting of bands.
 * The fixture builds the panel in the window's root and attaches it to the product, so a click
 * acts on the product and the tests read the outcome from the button states and the product's own
 * data. Most tests click a button directly; one opens the window and sends clicks and drops at
 * pixels, to cover hit testing as well. Dialogs are scripted, so an answer must be queued before
 * the click that asks for it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/array.h"
#include "editor/auto_equalizer_panel.h"
#include "editor/color_squares.h"
#include "tests/core/scratch_folder.h"
#include "ui/draw/drawer.h"
#include "ui/style/stml.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/editor_flow_checks.h"
#include "ui/window/caption_button.h"

namespace nu_editor_test {
namespace {

using nu_analysis_test::FloatWave;
using nu_analysis_test::Sine;

class AutoEqualizerPanelTest : public EditorWindowTest {
protected:
    AutoEqualizerPanelTest() {
        b = NuBuildAutoEqualizerPanel(root, client, *rig.product);
        editor.buttons = &b;
        rig.product->AttachEditor(&editor);
        // Comes last, when the buttons are built and the editor is attached, so that a test starts
        // from the product's idle state.
        rig.product->UpdateAnalysisState(true);
    }

    // The panel's rules for the analysis flags, written out.
    void ExpectStates(bool r, bool s, bool d, bool t, bool q) {
        // In order, the flags are: an analysis is running, the running one is of the source,
        // drawing is on, the target analysis is defined, the source analysis is defined. With a
        // target taken and the source running, for example, the call is (true, true, false, true,
        // false).
        ExpectPanelStates(*rig.product, b, editor.states, r, s, d, t, q);
    }

    NuAutoEqualizerButtons b;
};

std::string Id(const NuControl* c) { return NuToStdString(c->GetIdentifier()); }

TEST_F(AutoEqualizerPanelTest, ButtonsStandInTheirOrderWithTheirIdentifiersAndRoles) {
    EXPECT_EQ(Id(b.panel), "tonaq");
    EXPECT_EQ(b.panel->GetLayoutRatioY(), 0);
    EXPECT_TRUE(b.panel->GetFlags().collapsable);
    EXPECT_EQ(b.panel->GetPlacingLayout(), client);
    EXPECT_EQ(NuToStdString(b.settings->GetID()), "settings");

    const NuButton* large[] = {b.analyseSource, b.analyseTarget, b.equalize, b.separate};
    const char* largeIds[] = {"analyse", "analyse", "equalize", "equalize"};
    // Asserted rather than expected, because the loop below indexes the children up to 3.
    ASSERT_EQ(b.panel->GetChildCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.panel->GetChild(i), large[i]);
        EXPECT_EQ(Id(large[i]), largeIds[i]);
        EXPECT_EQ(large[i]->GetPlacingLayout(), b.panel->GetLayoutAt(0));
    }
    EXPECT_TRUE(b.analyseSource->isSource);
    EXPECT_FALSE(b.analyseTarget->isSource);
    for (NuButtonAnalyse* a : {b.analyseSource, b.analyseTarget}) {
        EXPECT_TRUE(a->IsSwitchable());
        EXPECT_TRUE(a->AcceptsFiles());
        EXPECT_EQ(a->GetMinClientHeight(), 40);
    }
    EXPECT_TRUE(root.AcceptsFiles());
    EXPECT_FALSE(b.equalize->IsSwitchable());

    // File above Draw in the first stacked column, Load above Save in the second.
    const NuButton* sub[] = {b.file, b.draw, b.load, b.save};
    // File carries the same identifier as the two large analyse buttons, so an identifier does not
    // single out a button; the pointer comparison does.
    const char* subIds[] = {"analyse", "DrawSourceAnalysis", "LoadSourceAnalysis", "SaveSourceAnalysis"};
    ASSERT_EQ(b.analyseSource->GetChildCount(), 4);
    ASSERT_EQ(b.analyseSource->GetLayoutCount(), 2);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b.analyseSource->GetChild(i), sub[i]);
        EXPECT_EQ(Id(sub[i]), subIds[i]);
        // i / 2 gives 0, 0, 1, 1: File and Draw belong to the first layout, Load and Save to the
        // second.
        EXPECT_EQ(sub[i]->GetPlacingLayout(), b.analyseSource->GetLayoutAt(i / 2));
    }
    EXPECT_TRUE(b.draw->IsSwitchable());

    // The large buttons show the squares: target blue, source orange.
    NuProductSquares& squares = NuProductColorSquares();
    // A null image1 means that the button's text holds a single picture, so looking up index 1
    // must find nothing.
    struct Images {
        NuButton* button;
        NuBitmap* image0;
        NuBitmap* image1;
    };
    NuDrawer drawer;
    for (const Images& c : {Images{b.analyseSource, &squares.source, nullptr},
                            Images{b.analyseTarget, &squares.target, nullptr},
                            Images{b.equalize, &squares.target, &squares.source},
                            Images{b.separate, &squares.target, &squares.source}}) {
        SCOPED_TRACE(Id(c.button));
        const NuSTML* document = c.button->GetContent()->GetSTML();
        ASSERT_NE(document, nullptr);
        EXPECT_EQ(document->FindImage(0, drawer), c.image0);
        EXPECT_EQ(document->FindImage(1, drawer), c.image1);
    }
    // Read as alpha, red, green and blue, the two values are the same with red and blue exchanged,
    // so swapped squares or a swapped channel order would fail here.
    EXPECT_EQ(squares.source.GetRow(5)[5], 0xFFAC4000u);
    EXPECT_EQ(squares.target.GetRow(5)[5], 0xFF0040ACu);

    struct Role {
        NuButton* button;
        int64_t tag;
    };
    for (const Role& r : {Role{b.equalize, 0}, Role{b.separate, 1}, Role{b.save, 0}}) {
        // Starts at -1, which no role uses, so a lookup that leaves it untouched cannot pass for
        // role 0. Equalize and Save both carry 0: the tag separates variants, not buttons.
        int64_t tag = -1;
        EXPECT_TRUE(r.button->GetAttachedData().GetInteger(kNuButtonRoleTag, tag));
        EXPECT_EQ(tag, r.tag);
    }
}

TEST_F(AutoEqualizerPanelTest, StatesFollowTheAnalysesStepByStep) {
    {
        SCOPED_TRACE("idle");
        ExpectStates(false, false, false, false, false);
    }
    Click(b.analyseTarget);
    {
        SCOPED_TRACE("target running");
        ExpectStates(true, false, false, false, false);
        EXPECT_TRUE(b.analyseTarget->IsSwitched());
        // Audio fed meanwhile changes none of it.
        const std::vector<float> tone = Sine(500.0, 48000.0, 12000);
        // 12000 samples at 48000 Hz are a quarter of a second of sound; the run must go on until
        // it is clicked off.
        rig.Play(tone, tone);
        ExpectStates(true, false, false, false, false);
    }
    // The disabled source button cannot start a second analysis.
    Click(b.analyseTarget);
    {
        SCOPED_TRACE("target taken");
        // The second click on the same button ends the run and keeps its result: running goes off
        // and the target becomes defined.
        ExpectStates(false, false, false, true, false);
        EXPECT_FALSE(b.analyseTarget->IsSwitched());
    }
    Click(b.analyseSource);
    {
        SCOPED_TRACE("source running");
        // The target's result must outlast the source's run, so its flag stays set from here to
        // the end.
        ExpectStates(true, true, false, true, false);
    }
    Click(b.analyseSource);
    {
        SCOPED_TRACE("both taken");
        ExpectStates(false, false, false, true, true);
    }
    Click(b.draw);
    {
        SCOPED_TRACE("drawing");
        ExpectStates(false, false, true, true, true);
    }
    Click(b.draw);
    {
        SCOPED_TRACE("drawn");
        ExpectStates(false, false, false, true, true);
    }
}

TEST_F(AutoEqualizerPanelTest, DrawingMarksTheSourceDefinedBeforeAnythingIsDrawn) {
    Click(b.draw);
    // The source counts as defined from the first click on, yet Save stays disabled until the
    // second click ends the drawing.
    ExpectStates(false, false, true, false, true);
    EXPECT_FALSE(b.save->IsEnabled());
    Click(b.draw);
    ExpectStates(false, false, false, false, true);
    EXPECT_TRUE(b.save->IsEnabled());
}

TEST_F(AutoEqualizerPanelTest, ADroppedFileIsAnalysedAsTheButtonsKind) {
    nu_analysis_test::ScriptedDialogs dialogs;
    NuArray<NuString> none;
    // An empty drop is refused and must not start or define anything.
    EXPECT_FALSE(b.analyseTarget->OnDropFiles(none));
    EXPECT_FALSE(b.analyseSource->OnDropFiles(none));
    ExpectStates(false, false, false, false, false);

    NuScratchFolder folder;
    const NuString path = folder / "drop.wav";
    NuWriteTestFile(path, FloatWave({Sine(1000.0, 48000.0, 48000)}, 48000));
    NuArray<NuString> files;
    files.Append(path);
    EXPECT_TRUE(b.analyseTarget->OnDropFiles(files));
    // The streamed text is evaluated only when the assertion fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    ExpectStates(false, false, false, true, false);
    // The same file now defines the source: the button decides the kind, not the file. No running
    // state is left behind, as the analysis is complete when the drop returns.
    EXPECT_TRUE(b.analyseSource->OnDropFiles(files));
    ExpectStates(false, false, false, true, true);
}

TEST_F(AutoEqualizerPanelTest, MouseClicksAndDropsReachTheProductThroughTheWindow) {
    nu_analysis_test::ScriptedDialogs dialogs;
    // The test style measures texts as empty; the sub-buttons get a size.
    for (NuButton* sub : {b.file, b.draw, b.load, b.save})
        sub->SetMinClientSize(30, 12);
    Open();
    ASSERT_GT(b.analyseTarget->GetEffectiveWidth(), 0);
    // Four large buttons side by side; two stacked columns at the source
    // button's right edge, the first column outermost.
    EXPECT_LT(b.analyseSource->GetX(), b.analyseTarget->GetX());
    EXPECT_LT(b.analyseTarget->GetX(), b.equalize->GetX());
    EXPECT_LT(b.equalize->GetX(), b.separate->GetX());
    EXPECT_EQ(b.file->GetX(), b.draw->GetX());
    EXPECT_LT(b.file->GetY(), b.draw->GetY());
    EXPECT_EQ(b.load->GetX(), b.save->GetX());
    EXPECT_LT(b.load->GetY(), b.save->GetY());
    EXPECT_LT(b.load->GetX(), b.file->GetX());
    // Keeps the source button's left edge free of Load, its leftmost sub-button, so that the point
    // (3, 3) used below hits the source button itself.
    EXPECT_GT(b.load->GetX(), 3);
    const NuPoint target = At(b.analyseTarget, 3, 3);
    // Checked before clicking, so that a layout fault shows up as a missed hit and not as a
    // puzzling wrong state.
    ASSERT_EQ(root.FindChildAt(target.x, target.y), b.analyseTarget);
    ClickAt(target);
    ExpectStates(true, false, false, false, false);
    ClickAt(target);
    ExpectStates(false, false, false, true, false);

    NuScratchFolder folder;
    const NuString path = folder / "source.wav";
    NuWriteTestFile(path, FloatWave({Sine(300.0, 48000.0, 48000)}, 48000));
    const NuPoint source = At(b.analyseSource, 3, 3);
    ASSERT_EQ(root.FindChildAt(source.x, source.y), b.analyseSource);
    EXPECT_TRUE(DropAt(source, {path}));
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    ExpectStates(false, false, false, true, true);

    // The sub-buttons sit inside "Analyse source" and take their own clicks.
    const NuPoint draw = At(b.draw, 2, 2);
    ASSERT_EQ(root.FindChildAt(draw.x, draw.y), b.draw);
    ClickAt(draw);
    ExpectStates(false, false, true, true, true);
}

TEST_F(AutoEqualizerPanelTest, SaveAndLoadCarryTheSourceAnalysisThroughTheirDialogs) {
    nu_analysis_test::ScriptedDialogs dialogs;
    NuScratchFolder folder;
    TonalignAudioEffectPlugin& p = *rig.product;
    // A rising ramp, 0.001, 0.002 and so on: neighbouring points differ and none is zero, so
    // shifted, reversed or cleared data cannot compare equal.
    for (int32_t i = 0; i < TonalignAudioEffectPlugin::kPoints; ++i)
        p.sourceSpectrum[i] = 0.001f * float(i + 1);
    p.sourceAnalysisDefined = 1;
    // The spectrum and its flag were written directly, without an analysis, so the states have to
    // be refreshed by hand before Save is clicked.
    p.UpdateAnalysisState(false);
    const std::vector<float> saved(p.sourceSpectrum, p.sourceSpectrum + TonalignAudioEffectPlugin::kPoints);
    dialogs.answers.push_back(folder / "source.xml");
    Click(b.save);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_TRUE(dialogs.requests[0].save);

    // Wiped, so that the values compared below can only have come from the file.
    std::fill(p.sourceSpectrum, p.sourceSpectrum + TonalignAudioEffectPlugin::kPoints, 0.0f);
    p.sourceAnalysisDefined = 0;
    p.UpdateAnalysisState(false);
    dialogs.answers.push_back(folder / "source.xml");
    Click(b.load);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    // Compared exactly: writing and reading the file must not lose a single bit of the floats.
    EXPECT_EQ(std::vector<float>(p.sourceSpectrum, p.sourceSpectrum + TonalignAudioEffectPlugin::kPoints), saved);
    ExpectStates(false, false, false, false, true);

    // A damaged file is refused with the product's message; nothing changes.
    const NuString damaged = folder / "damaged.xml";
    NuWriteTestFile(damaged, {'<', 'x', '>'});
    dialogs.answers.push_back(damaged);
    Click(b.load);
    // No error had been recorded before this load, so the one counted here belongs to the damaged
    // file.
    EXPECT_EQ(dialogs.errors.size(), 1u);
    EXPECT_EQ(std::vector<float>(p.sourceSpectrum, p.sourceSpectrum + TonalignAudioEffectPlugin::kPoints), saved);
}

TEST_F(AutoEqualizerPanelTest, EqualizeAndSeparateFitBandsThroughTheirTags) {
    nu_analysis_test::ScriptedDialogs dialogs;
    TonalignAudioEffectPlugin& p = *rig.product;
    DefineBumpAnalyses(p);
    p.UpdateAnalysisState(false);
    ASSERT_TRUE(b.equalize->IsEnabled());

    auto bands = [&] { return BandRecords(p); };
    // Each button's result is the product's own fit of its variant.
    Click(b.separate);
    ASSERT_TRUE(dialogs.errors.empty()) << dialogs.errors.front();
    const std::vector<double> separated = bands();
    p.Equalize(false);
    const std::vector<double> equalized = bands();
    // The two variants must give different bands; otherwise the comparisons below would hold
    // whichever button did the work.
    EXPECT_NE(separated, equalized);
    p.Equalize(true);
    // Fits the separate variant again, which confirms the button's result and also leaves the
    // other bands in place. Without this step the bands would already be the equalized ones, and a
    // click on Equalize that did nothing would pass.
    ASSERT_EQ(bands(), separated);
    Click(b.equalize);
    EXPECT_EQ(bands(), equalized);
    EXPECT_TRUE(dialogs.information.empty());
}

} // namespace
} // namespace nu_editor_test
