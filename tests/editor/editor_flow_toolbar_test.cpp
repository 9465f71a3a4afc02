// The analyser's toolbar in the editor a host opened, by posted clicks:
// the switches and their settings, reset, and a comparison copied in one
// instance and pasted in a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/clipboard.h"
#include "core/memory_block.h"
#include "tests/editor/editor_flow_checks.h"
#include "tests/editor/editor_flow_fixture.h"
#include "ui/window/native_window.h"
#include "ui/window/window_system.h"

namespace nu_editor_flow {
namespace {

using nu_analysis_test::Sine;

class EditorFlowToolbar : public EditorFlowTest {
protected:
    // A second instance with its editor open in a host window of its own
    // (an editor covered by another gets no paint); Swap makes it the one
    // the fixture drives, and back.
    struct Other {
        std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
        NuWindow* window = nullptr;
        NuProductViewer* viewer = nullptr;
        void* frame = nullptr;
    };
    void Swap(Other& other) {
        if (other.frame == nullptr)
            other.frame = NuNativeWindow::CreateFrame(NuString("second host"), 1200, 1000, true);
        std::swap(plugin_, other.plugin);
        std::swap(window_, other.window);
        std::swap(viewer_, other.viewer);
        std::swap(frame_, other.frame);
    }
    void TearDown() override {
        if (other_.frame != nullptr) {
            Swap(other_);
            if (plugin_) {
                DestroyEditor();
                plugin_->SetHostAdapter(nullptr);
                plugin_.reset();
            }
            Swap(other_);
            NuNativeWindow::DestroyFrame(other_.frame);
        }
        EditorFlowTest::TearDown();
    }
    // For each plot column, the topmost row where the window differs from a
    // paint without the comparison (-1 where none differs). The graph takes
    // its visibility from the analyser's record on every paint.
    std::vector<int32_t> ComparisonRows() {
        NuAnalyzerGraphDisplay& record = Product().analyser.comparisonGraph;
        NuBitmap with, without;
        const bool painted = CaptureWindow(*window_, with);
        const bool visible = record.visible;
        record.visible = false;
        const bool paintedWithout = CaptureWindow(*window_, without);
        record.visible = visible;
        if (!painted || !paintedWithout)
            return {};
        const NuRect plot = Viewer().GetGraphRect();
        const NuPoint o = Viewer().GetPositionInRoot();
        std::vector<int32_t> rows;
        for (int32_t c = plot.left; c <= plot.right; ++c) {
            int32_t top = -1;
            for (int32_t y = plot.top; y <= plot.bottom && top < 0; ++y)
                if (with.GetRow(o.y + y)[o.x + c] != without.GetRow(o.y + y)[o.x + c])
                    top = y;
            rows.push_back(top);
        }
        return rows;
    }
    // Only the analyser processor k runs.
    void OnlyProcessor(int32_t k) {
        TonalignAudioEffectPlugin& p = Product();
        for (int32_t i = 0; i < 4; ++i)
            p.analyser.settings.processors[i].enabled = i == k;
        p.UpdateAnalysisState(true);
        Pump();
    }

    Other other_;
};

TEST_F(EditorFlowToolbar, EverySwitchShowsAndFlipsItsSetting) {
    MakeInstance(0);
    OpenEditor();
    NuSpectralAnalyzerSettings& s = Product().analyser.settings;
    const NuAnalyserToolbar& t = Toolbar();
    EXPECT_TRUE(t.normalize->IsSwitched());
    EXPECT_TRUE(s.normalize);
    for (const nu_editor_test::ToolbarSwitch& c : nu_editor_test::ToolbarSwitches(t, s)) {
        SCOPED_TRACE(NuToStdString(c.button->GetIdentifier()));
        for (int32_t press = 0; press < 2; ++press) {
            const bool before = *c.setting;
            ASSERT_EQ(c.button->IsSwitched(), before);
            Click(*c.button);
            EXPECT_EQ(*c.setting, !before);
            EXPECT_EQ(c.button->IsSwitched(), !before);
        }
    }

    // Fill while the analyser is off switches it on.
    Click(*t.analyzer);
    ASSERT_FALSE(s.enabled);
    Click(*t.fill);
    EXPECT_TRUE(s.enabled);
    EXPECT_TRUE(t.analyzer->IsSwitched());
    EXPECT_TRUE(Product().analyser.enabledApplied);
}

TEST_F(EditorFlowToolbar, ResetRestartsTheInfiniteMaximum) {
    MakeInstance(0);
    OpenEditor();
    TonalignAudioEffectPlugin& p = Product();
    OnlyProcessor(3);
    const std::vector<float> tone = Sine(1000.0, 48000.0, 48000);
    Feed(tone, tone);
    std::vector<float> spectrum(1024);
    p.analyser.ReadSpectrum(p.analyser.channels[0], spectrum.data(), 3, 0.0);
    ASSERT_GT(*std::max_element(spectrum.begin(), spectrum.end()), 1e-3f);
    Click(*Toolbar().reset);
    p.analyser.ReadSpectrum(p.analyser.channels[0], spectrum.data(), 3, 0.0);
    EXPECT_LT(*std::max_element(spectrum.begin(), spectrum.end()), 1e-9f);
}

TEST_F(EditorFlowToolbar, ACopyPastedInASecondInstanceShowsTheSameCurve) {
    MakeInstance(0);
    OpenEditor();
    OnlyProcessor(2);
    const std::vector<float> tone = Sine(1000.0, 48000.0, 48000);
    Feed(tone, tone);
    TonalignAudioEffectPlugin& a = Product();
    std::vector<float> copied(1024);
    a.analyser.ReadSpectrum(a.analyser.channels[0], copied.data(), 2, a.analyser.settings.deharmonize);
    Click(*Toolbar().copy);

    Swap(other_);
    MakeInstance(2);
    OpenEditor();
    NuSpectralAnalyzerSettings& b = Product().analyser.settings;
    ASSERT_EQ(b.decay, 0.0);
    ASSERT_FALSE(b.comparisonEnable);
    Click(*Toolbar().paste);
    EXPECT_TRUE(b.comparisonEnable);
    EXPECT_EQ(std::vector<float>(b.comparison, b.comparison + 1024), copied);
    const std::vector<int32_t> pasted = ComparisonRows();
    ASSERT_FALSE(pasted.empty());
    EXPECT_GT(std::count_if(pasted.begin(), pasted.end(), [](int32_t row) { return row >= 0; }),
              std::ptrdiff_t(pasted.size() / 2));

    // Pasted back into the first instance, it draws there as it does here.
    Swap(other_);
    Click(*Toolbar().paste);
    EXPECT_EQ(ComparisonRows(), pasted);
}

TEST_F(EditorFlowToolbar, AnEmptyOrForeignClipboardChangesNothing) {
    MakeInstance(0);
    OpenEditor();
    NuSpectralAnalyzerSettings& s = Product().analyser.settings;
    s.comparison[7] = 0.5f;
    struct Case {
        const char* name;
        void (*fill)();
    };
    // Setting a block of one format empties the clipboard of every other.
    const Case cases[] = {
        {"another format", [] {
             NuMemoryBlockRef curve(NuMemoryBlock::Create());
             curve->GetBuffer().Assign("<Curve/>", 8);
             NuClipboard::SetData(NuClipboard::RegisterFormat(NuString("NuEqualizerCurve")), curve.Get());
         }},
        {"one byte", [] {
             NuMemoryBlockRef tiny(NuMemoryBlock::Create());
             tiny->GetBuffer().Assign("<", 1);
             NuClipboard::SetData(NuClipboard::RegisterFormat(NuString(NuClipboard::kAnalyzerResultsFormat)),
                                  tiny.Get());
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.fill();
        const std::vector<float> before(s.comparison, s.comparison + 1024);
        Click(*Toolbar().paste);
        EXPECT_FALSE(s.comparisonEnable);
        EXPECT_EQ(std::vector<float>(s.comparison, s.comparison + 1024), before);
        EXPECT_TRUE(dialogs_.errors.empty());
    }
}

}  // namespace
}  // namespace nu_editor_flow
