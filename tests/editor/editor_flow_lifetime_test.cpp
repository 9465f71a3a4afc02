// The editor's lifetime as a host drives it: opened, closed and destroyed
// again and again with state loads, analyser reconfigurations and
// automation in between, and sized below its minimum.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/editor/editor_flow_fixture.h"
#include "ui/window/window.h"

namespace nu_editor_flow {
namespace {

using nu_analysis_test::Sine;

class EditorFlowLifetime : public EditorFlowTest {
protected:
    // What the host and the audio do while the editor may or may not be
    // there; nothing of it may reach a control that is gone.
    void HostActivity(int32_t round, NuXMLItem& state) {
        TonalignAudioEffectPlugin& p = Product();
        LoadHostState(state);
        p.analyser.settings.fftSizePow = 11 + round;
        p.analyser.Reconfigure(48000.0, true);
        p.UpdateAnalysisState(true);
        for (int32_t index = 0; index < 3; ++index)
            plugin_->SetParameter(index, 0.25 * (round + 1));
        const std::vector<float> tone = Sine(400.0 * (round + 1), 48000.0, 4096);
        Feed(tone, tone);
        p.GetEqualizer().GetBands()[0].gain = 2.0 * round;
        p.GetEqualizer().OnBandsChanged();
        plugin_->ProcessUpdate();
        Pump();
    }
};

TEST_F(EditorFlowLifetime, ThreeOpeningsWithHostActivityInBetweenLeaveNothingBehind) {
    MakeInstance(0);
    std::unique_ptr<NuXMLItem> state = SaveHostState();
    for (int32_t round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        OpenEditor();
        TonalignAudioEffectPlugin& p = Product();
        EXPECT_EQ(p.GetEditor(), static_cast<NuProductEditor*>(&Viewer()));
        ExpectStates(false, false, false, false, false);
        Click(*Toolbar().sonogram);
        Click(*Panel().analyseTarget);
        ExpectStates(true, false, false, false, false);
        Click(*Panel().analyseTarget);

        // While it is open: a state load may rebuild the page.
        HostActivity(round, *state);
        FindViewer();
        ExpectStates(false, false, false, false, false);
        NuBitmap picture;
        EXPECT_TRUE(CaptureWindow(*window_, picture));

        // Closed, then changed behind its back, then shown again.
        CloseEditor();
        HostActivity(round, *state);
        OpenEditor();
        ExpectStates(false, false, false, false, false);

        DestroyEditor();
        EXPECT_EQ(p.GetEditor(), nullptr);
        EXPECT_EQ(p.analyser.graphEditor, nullptr);
        // After the release the periodic update and everything the host
        // does reach nothing.
        HostActivity(round, *state);
        p.ProcessUpdate();
        p.analyser.UpdateGraphs();
    }
}

TEST_F(EditorFlowLifetime, AHostSizingBelowTheMinimumGetsTheMinimumLayout) {
    for (int32_t edition : {0, 3}) {
        SCOPED_TRACE(edition);
        MakeInstance(edition);
        OpenEditor();
        const int32_t minimumWidth = window_->GetMinimalWidth();
        const int32_t minimumHeight = window_->GetMinimalHeight();
        ASSERT_GT(minimumWidth, 0);
        ASSERT_GT(minimumHeight, 0);
        auto rectangles = [&] {
            std::vector<NuControl*> controls = {&Viewer(), Panel().panel, Panel().analyseSource, Panel().analyseTarget,
                                                Panel().equalize, Panel().separate, Toolbar().analyzer, Toolbar().paste};
            std::vector<int32_t> all;
            for (NuControl* c : controls) {
                const NuPoint at = c->GetPositionInRoot();
                all.insert(all.end(), {at.x, at.y, c->GetEffectiveWidth(), c->GetEffectiveHeight()});
            }
            return all;
        };
        // The host's resize, as the VST 3 view passes it on.
        window_->Resize(minimumWidth, minimumHeight);
        Pump();
        const std::vector<int32_t> atMinimum = rectangles();
        window_->Resize(minimumWidth / 3, minimumHeight / 4);
        Pump();
        EXPECT_GE(window_->GetEffectiveWidth(), minimumWidth);
        EXPECT_GE(window_->GetEffectiveHeight(), minimumHeight);
        EXPECT_EQ(rectangles(), atMinimum);
        EXPECT_GE(Viewer().GetEffectiveWidth(), 360);
        EXPECT_GE(Viewer().GetEffectiveHeight(), 300);
        DestroyEditor();
    }
}

}  // namespace
}  // namespace nu_editor_flow
