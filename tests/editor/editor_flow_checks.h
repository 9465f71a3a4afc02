#pragma once
// Checks the panel, toolbar and flow tests share: the panel's rules for the
// analysis flags, the toolbar's switches with their settings, and the band
// records that decide the curve.

#include <gtest/gtest.h>

#include <vector>

#include "editor/analyser_toolbar.h"
#include "editor/auto_equalizer_panel.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"

namespace nu_editor_test {

// The flags as given (running, source running, drawing, target defined,
// source defined), the buttons' enabled and pressed states they make, and
// what the viewer is told to show.
inline void ExpectPanelStates(const TonalignAudioEffectPlugin& p, const NuAutoEqualizerButtons& b,
                              const NuProductElementStates& shown, bool r, bool s, bool d, bool t, bool q) {
    ASSERT_EQ(p.longTermRunning != 0, r);
    ASSERT_EQ(p.sourceAnalysisRunning != 0, s);
    ASSERT_EQ(p.drawingMode, d);
    ASSERT_EQ(p.targetAnalysisDefined != 0, t);
    ASSERT_EQ(p.sourceAnalysisDefined != 0, q);
    EXPECT_EQ(b.analyseTarget->IsEnabled(), (!r || !s) && !d);
    EXPECT_EQ(b.analyseSource->IsEnabled(), !r || s || d);
    EXPECT_EQ(b.analyseSource->IsSwitched(), r && s);
    EXPECT_EQ(b.equalize->IsEnabled(), !r && t && q && !d);
    EXPECT_EQ(b.separate->IsEnabled(), !r && t && q && !d);
    EXPECT_EQ(b.save->IsEnabled(), q && !r && !d);
    EXPECT_EQ(b.load->IsEnabled(), !r && !d);
    EXPECT_EQ(b.file->IsEnabled(), !r && !d);
    EXPECT_EQ(b.draw->IsEnabled(), !r);
    EXPECT_EQ(b.draw->IsSwitched(), d);
    EXPECT_EQ(p.analyser.settings.enabled, !r);
    EXPECT_EQ(shown.on[kProductBandGraph], !r && !d);
    EXPECT_EQ(shown.on[kProductRealTimeCurve], !r && !d);
    EXPECT_EQ(shown.on[kProductSourceEnvelopeGraph], d);
    EXPECT_EQ(shown.on[kProductTargetGraph], !r && t);
    EXPECT_EQ(shown.on[kProductSourceGraph], !r && q && !d);
    EXPECT_EQ(shown.on[kProductAccumulatorCurve], r);
    EXPECT_EQ(p.targetGraph.visible, !r && t);
    EXPECT_EQ(p.sourceGraph.visible, !r && q && !d);
    EXPECT_EQ(p.accumulator.display.visible, r);
}

// The toolbar's switches and the analyser settings they are bound to.
struct ToolbarSwitch {
    NuButton* button;
    bool* setting;
};

inline std::vector<ToolbarSwitch> ToolbarSwitches(const NuAnalyserToolbar& t, NuSpectralAnalyzerSettings& s) {
    return {{t.analyzer, &s.enabled},
            {t.fill, &s.processors[0].showColorValuesFill},
            {t.sonogram, &s.sonogramEnabled},
            {t.pause, &s.freeze},
            {t.normalize, &s.normalize}};
}

// Enabled, frequency, gain, Q and type of every band.
inline std::vector<double> BandRecords(TonalignAudioEffectPlugin& p) {
    std::vector<double> all;
    NuPullPointList<BandPoint>& list = p.GetEqualizer().GetBands();
    for (int32_t k = 0; k < list.GetCount(); ++k) {
        const BandPoint& band = list[k];
        all.insert(all.end(), {double(band.enabled), band.frequency, band.gain, band.q, double(band.type)});
    }
    return all;
}

}  // namespace nu_editor_test
