/*
 * Drives the analyser toolbar with simulated clicks and checks that its buttons, the analyser's
 * settings and the state the analyser has applied stay in step. The fixture builds the toolbar on
 * the product's own analyser, so a test can come from either side: click a button and read the
 * setting, or write the setting and read the button. Tests that need sound first choose a
 * processor, then call UpdateAnalysisState, then play a tone, and read the spectrum last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/clipboard.h"
#include "core/memory_block.h"

#include "editor/analyser_toolbar.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/editor_flow_checks.h"
#include "ui/controls/container.h"
#include "ui/values/enum_names.h"

namespace nu_editor_test {
namespace {

class AnalyserToolbarTest : public EditorWindowTest {
protected:
    AnalyserToolbarTest() {
        viewer = new NuContainer(&root, NuString("viewer"));
        client->AddControl(viewer);
        // The layout has to exist before the toolbar is built, because the buttons are expected to
        // land in the viewer's last layout.
        row = new NuLayoutTop(viewer);
        rig.product->AttachEditor(&editor);
        t = NuBuildAnalyserToolbar(*viewer, rig.product->analyser);
    }
    NuSpectralAnalyzerSettings& Settings() { return rig.product->analyser.settings; }

    NuContainer* viewer = nullptr;
    NuLayout* row = nullptr;
    NuAnalyserToolbar t;
};

TEST_F(AnalyserToolbarTest, ButtonsFollowInTheirOrderInTheViewersLastLayout) {
    NuButton* buttons[] = {t.analyzer, t.fill, t.sonogram, t.settings, t.pause,
                           t.normalize, t.reset, t.copy, t.paste};
    const char* ids[] = {"Analyzer", "Fill", "Sonogram", "Settings", "Pause", "Normalize", "Reset", "Copy", "Paste"};
    ASSERT_EQ(viewer->GetChildCount(), 9);
    for (int32_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(ids[i]);
        EXPECT_EQ(viewer->GetChild(i), buttons[i]);
        EXPECT_EQ(NuToStdString(buttons[i]->GetIdentifier()), ids[i]);
        EXPECT_EQ(buttons[i]->GetPlacingLayout(), row);
        EXPECT_EQ(buttons[i]->GetControlType(), kControlTypeNoBackground);
        // The icon buttons keep their natural width.
        EXPECT_EQ(buttons[i]->GetLayoutRatioX() == 0, i >= 4);
        // True for indexes 0, 1, 2, 4 and 5. Settings, Reset, Copy and Paste are plain push
        // buttons.
        EXPECT_EQ(buttons[i]->IsSwitchable(), i != 3 && i < 6);
    }
}

TEST_F(AnalyserToolbarTest, SwitchesShowAndFlipTheirSettings) {
    NuSpectralAnalyzerSettings& s = Settings();
    // A new analyser normalizes and runs; the rest start off.
    EXPECT_TRUE(t.normalize->IsSwitched());
    EXPECT_FALSE(t.pause->IsSwitched());
    EXPECT_TRUE(t.analyzer->IsSwitched());
    for (const ToolbarSwitch& c : ToolbarSwitches(t, s)) {
        SCOPED_TRACE(NuToStdString(c.button->GetIdentifier()));
        // The check works from whatever value the setting starts with, so switches that start on
        // and switches that start off share one path.
        const bool before = *c.setting;
        EXPECT_EQ(c.button->IsSwitched(), before);
        Click(c.button);
        EXPECT_EQ(*c.setting, !before);
        EXPECT_EQ(c.button->IsSwitched(), !before);
        // A change made elsewhere shows on the button.
        *c.setting = before;
        EXPECT_EQ(c.button->IsSwitched(), before);
    }
}

TEST_F(AnalyserToolbarTest, AnalyzerSwitchReconfiguresTheAnalyser) {
    NuSpectralAnalyzerAdvanced& a = rig.product->analyser;
    // Applies the settings first, so that enabledApplied is true and the click has something to
    // turn off. Checking it beside settings.enabled tells a click that reconfigures the analyser
    // from one that just writes the setting.
    a.Reconfigure(48000.0, true);
    ASSERT_TRUE(a.enabledApplied);
    Click(t.analyzer);
    EXPECT_FALSE(a.settings.enabled);
    EXPECT_FALSE(a.enabledApplied);
    Click(t.sonogram);
    EXPECT_TRUE(a.sonogramApplied);
    Click(t.sonogram);
    EXPECT_FALSE(a.sonogramApplied);
}

TEST_F(AnalyserToolbarTest, FillSwitchesTheAnalyserOnEitherWay) {
    NuSpectralAnalyzerAdvanced& a = rig.product->analyser;
    // Starting with fill on, the click turns the fill off and still has to switch the analyser on.
    for (bool fill : {false, true}) {
        SCOPED_TRACE(fill);
        a.settings.processors[0].showColorValuesFill = fill;
        a.settings.enabled = false;
        // Carries the switched-off setting into the applied state, so the enabledApplied seen
        // after the click comes from the click.
        a.Reconfigure(48000.0, true);
        ASSERT_FALSE(t.analyzer->IsSwitched());
        Click(t.fill);
        EXPECT_EQ(a.settings.processors[0].showColorValuesFill, !fill);
        EXPECT_TRUE(t.analyzer->IsSwitched());
        EXPECT_TRUE(a.enabledApplied);
    }
}

TEST_F(AnalyserToolbarTest, DuringALongTermAnalysisTheAnalyzerShowsReleased) {
    rig.product->UpdateAnalysisState(true);
    ASSERT_TRUE(t.analyzer->IsSwitched());
    rig.product->ToggleTargetAnalysis();
    EXPECT_FALSE(t.analyzer->IsSwitched());
    // The second toggle ends the analysis, and the button shows pressed again without a click.
    rig.product->ToggleTargetAnalysis();
    EXPECT_TRUE(t.analyzer->IsSwitched());
}

TEST_F(AnalyserToolbarTest, CopyAndPasteCarryTheSpectrumToASecondInstance) {
    // Two separate products, so the spectrum can reach the second one through the clipboard alone.
    nu_analysis_test::ProductRig second(nu_analysis_test::kEditions[0]);
    auto* otherViewer = new NuContainer(&root, NuString("viewer2"));
    new NuLayoutTop(otherViewer);
    const NuAnalyserToolbar other = NuBuildAnalyserToolbar(*otherViewer, second.product->analyser);

    TonalignAudioEffectPlugin& a = *rig.product;
    for (int32_t k = 0; k < 4; ++k)
        a.analyser.settings.processors[k].enabled = k == 2;
    a.UpdateAnalysisState(true);
    const std::vector<float> tone = nu_analysis_test::Sine(1000.0, 48000.0, 48000, 0.5);
    rig.Play(tone, tone);

    // Garbage on the clipboard is refused and the comparison stays.
    NuMemoryBlockRef junk(NuMemoryBlock::Create());
    junk->GetBuffer().Assign("not xml", 7);
    NuClipboard::SetData(NuClipboard::RegisterFormat(NuString("NuAnalyzerResults")), junk.Get());
    NuSpectralAnalyzerSettings& b = second.product->analyser.settings;
    // A marker that a refused paste must leave untouched; 0.25 is exact in binary, so it can be
    // compared with ==.
    b.comparison[5] = 0.25f;
    Click(other.paste);
    EXPECT_FALSE(b.comparisonEnable);
    EXPECT_EQ(b.comparison[5], 0.25f);

    Click(t.copy);
    Click(other.paste);
    EXPECT_TRUE(b.comparisonEnable);
    std::vector<float> expected(1024);
    // Reads processor 2, the one enabled above, with the source's own deharmonize setting; the
    // pasted values must equal this reading exactly.
    a.analyser.ReadSpectrum(a.analyser.channels[0], expected.data(), 2, a.analyser.settings.deharmonize);
    EXPECT_EQ(std::vector<float>(b.comparison, b.comparison + 1024), expected);
}

TEST_F(AnalyserToolbarTest, ResetRestartsTheAccumulatedAnalysis) {
    TonalignAudioEffectPlugin& a = *rig.product;
    for (int32_t k = 0; k < 4; ++k)
        a.analyser.settings.processors[k].enabled = k == 3;  // the infinite maximum
    a.UpdateAnalysisState(true);
    const std::vector<float> tone = nu_analysis_test::Sine(1000.0, 48000.0, 48000, 0.5);
    rig.Play(tone, tone);
    std::vector<float> before(1024), after(1024);
    a.analyser.ReadSpectrum(a.analyser.channels[0], before.data(), 3, 0.0);
    // Proves that the tone raised the spectrum; otherwise the check after the reset would pass on
    // an analyser that had heard nothing.
    ASSERT_GT(*std::max_element(before.begin(), before.end()), 1e-3f);
    Click(t.reset);
    // No audio is played between the click and this reading, so the drop is the work of the reset.
    a.analyser.ReadSpectrum(a.analyser.channels[0], after.data(), 3, 0.0);
    // Back at the display's floor.
    EXPECT_LT(*std::max_element(after.begin(), after.end()), 1e-9f);
}

} // namespace
} // namespace nu_editor_test
