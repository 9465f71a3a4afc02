/*
 * Checks listening to a single point of the spectrum: while the left button is held on the plot,
 * one band-pass section replaces the equalizer's bands, with its frequency taken from the
 * pointer's x and its q from y. Events are sent to the page, and the effect is read back from the
 * equalizer as its list of filter sections. Other tests cover an editor closed in mid-press, the
 * conditions for starting, the hint text and the zoom.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/relaxed_access.h"
#include "editor/auto_listen_graph.h"
#include "equalizer/filter_type.h"
#include "tests/editor/equalizer_page.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/graph_editor.h"

namespace {

using nu_editor_test::EqualizerPage;

// Takes every left press it is offered, after all the viewer's graphs.
class PressTaker : public NuGraph {
public:
    bool ProcessEvent(NuGraphEditor&, const NuSystemEvent& event) override {
        if (event.kind != NuSystemEvent::LeftDown)
            return false;
        // A press counted here was left unused by the graphs before it; moves and releases are
        // refused, so they are not counted.
        ++presses;
        return true;
    }
    void Paint(NuGraphEditor&, NuDrawer&) override {}
    int presses = 0;
};

// Holds the plot rectangle and its middle, read once at construction. Zooming changes the values
// shown at these pixels, not the pixels.
struct ListenPage : EqualizerPage {
    ListenPage() {
        plot = viewer->GetGraphRect();
        midX = (plot.left + plot.right) / 2;
        midY = (plot.top + plot.bottom) / 2;
    }
    NuRect plot;
    int32_t midX = 0;
    int32_t midY = 0;
};

TEST(AutoListenGraphTest, ShiftPressAuditionsThePointUntilTheRelease) {
    ListenPage page;
    page.SetBands(6.0, true);
    double rate = 0.0, depth = 0.0;
    const std::vector<NuBiquadSection> before = page.Sections(rate, depth);
    // With no sections to begin with, the comparison after the release would check nothing.
    ASSERT_FALSE(before.empty());

    ASSERT_TRUE(page.Send(NuSystemEvent::LeftDown, page.midX, page.midY, NuSystemEvent::kShift));
    ASSERT_TRUE(page.Equalizer().IsFreeAutoListen());
    std::vector<NuBiquadSection> listening = page.Sections(rate, depth);
    ASSERT_EQ(listening.size(), 1u);
    EXPECT_EQ(listening[0].type, FilterType::BandPass);
    // The middle of the unzoomed plot: 10^(1.5 + log10 20), within a pixel.
    const double pixel = std::pow(10.0, 3.0 / (page.plot.right - page.plot.left));
    EXPECT_GT(listening[0].frequency, 632.456 / pixel);
    EXPECT_LT(listening[0].frequency, 632.456 * pixel);
    const double middleQ = listening[0].q;

    // Moving right raises the frequency; moving down narrows the band.
    ASSERT_TRUE(page.Send(NuSystemEvent::MouseMove, page.plot.right, page.plot.bottom));
    listening = page.Sections(rate, depth);
    ASSERT_EQ(listening.size(), 1u);
    // Both edges are held to the same relative precision: 1e-6 at 20000 Hz and 1e-9 at 20 Hz are
    // each 5e-11 of the value.
    EXPECT_NEAR(listening[0].frequency, 20000.0, 1e-6);
    EXPECT_GT(listening[0].q, middleQ);
    ASSERT_TRUE(page.Send(NuSystemEvent::MouseMove, page.plot.left, page.plot.top));
    listening = page.Sections(rate, depth);
    ASSERT_EQ(listening.size(), 1u);
    EXPECT_NEAR(listening[0].frequency, 20.0, 1e-9);
    EXPECT_LT(listening[0].q, middleQ);

    ASSERT_TRUE(page.Send(NuSystemEvent::LeftUp, page.plot.left, page.plot.top));
    EXPECT_FALSE(page.Equalizer().IsFreeAutoListen());
    const std::vector<NuBiquadSection> after = page.Sections(rate, depth);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].type, before[i].type) << i;
        // Exact equality is meant: listening must leave no trace in the bands or in their computed
        // coefficients.
        EXPECT_EQ(after[i].frequency, before[i].frequency) << i;
        EXPECT_EQ(after[i].gain, before[i].gain) << i;
        EXPECT_EQ(after[i].b0, before[i].b0) << i;
    }
    // Without a press neither a move nor a release is used.
    EXPECT_FALSE(page.viewer->GetAutoListenGraph()->ProcessEvent(*page.viewer, NuSystemEvent{}));
    NuSystemEvent move;
    move.kind = NuSystemEvent::MouseMove;
    move.x = page.midX;
    move.y = page.midY;
    // Asked of the graph directly, since a true from the viewer could come from another graph.
    EXPECT_FALSE(page.viewer->GetAutoListenGraph()->ProcessEvent(*page.viewer, move));
    move.kind = NuSystemEvent::LeftUp;
    EXPECT_FALSE(page.viewer->GetAutoListenGraph()->ProcessEvent(*page.viewer, move));
    EXPECT_FALSE(page.Equalizer().IsFreeAutoListen());
}

TEST(AutoListenGraphTest, AnEditorClosedDuringThePressGivesTheBandsBack) {
    ListenPage page;
    page.SetBands(6.0, true);
    double rate = 0.0, depth = 0.0;
    const size_t count = page.Sections(rate, depth).size();
    ASSERT_TRUE(page.Send(NuSystemEvent::LeftDown, page.midX, page.midY, NuSystemEvent::kShift));
    ASSERT_EQ(page.Sections(rate, depth).size(), 1u);
    // No release is sent, so tearing down the editor has to end the listening by itself; otherwise
    // the equalizer would stay on the single band-pass.
    page.container.DestroyChildren(0);
    EXPECT_FALSE(page.Equalizer().IsFreeAutoListen());
    EXPECT_EQ(page.Sections(rate, depth).size(), count);
}

TEST(AutoListenGraphTest, APressStartsItOnlyWithShiftOrTheModeAndInsideThePlot) {
    struct Case {
        const char* name;
        bool shift;
        bool mode;
        bool inside;
        bool listens;
    };
    // The last row has both Shift and the mode on, so that only the position can be what prevents
    // the start.
    const Case cases[] = {
        {"plain press, mode off", false, false, true, false},
        {"Shift held", true, false, true, true},
        {"mode on", false, true, true, true},
        {"Shift held outside the plot", true, true, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new page for each case, so that neither the mode flag nor a running audition carries
        // over.
        ListenPage page;
        PressTaker taker;
        page.viewer->AddGraph(&taker, false);
        NuStoreRelaxed(*page.Equalizer().GetAutoListenFlag(), static_cast<uint8_t>(k.mode ? 1 : 0));
        const int32_t x = k.inside ? page.midX : page.plot.left - 3;
        // Above the band points, which sit on the 0 dB row and take a
        // press on them first.
        const int32_t y = page.plot.top + (page.plot.bottom - page.plot.top) / 4;
        page.Send(NuSystemEvent::LeftDown, x, y, k.shift ? NuSystemEvent::kShift : 0);
        EXPECT_EQ(page.Equalizer().IsFreeAutoListen(), k.listens);
        // What the auto-listen graph leaves goes on to the graphs after it.
        EXPECT_EQ(taker.presses, k.listens ? 0 : 1);
        // Sent in every case, including those where listening never began; the flag must be off
        // afterwards in all of them.
        page.Send(NuSystemEvent::LeftUp, x, y);
        EXPECT_FALSE(page.Equalizer().IsFreeAutoListen());
    }
}

TEST(AutoListenGraphTest, HintShowsFrequencyAndNoteWhileListening) {
    ListenPage page;
    NuBitmap target;
    target.Create(NuSize{800, 400}, false);
    NuDrawerToNuBitmap drawer(&target);
    page.viewer->PaintContent(drawer);
    EXPECT_TRUE(page.viewer->GetStatusText().IsEmpty());

    // Set on the equalizer without any press: the hint follows the equalizer's state and is
    // refreshed by painting.
    page.Equalizer().SetFreeAutoListen(true, 1000.0, 0.5);
    page.viewer->PaintContent(drawer);
    // 1000 Hz lies 14.21 semitones above A4 at 440 Hz. The nearest note is 14 above, B5 at 987.77
    // Hz, which leaves 21 cents.
    EXPECT_EQ(NuToStdString(page.viewer->GetStatusText()), "1000 Hz\nB5 (+21 cents)");
    page.Equalizer().SetFreeAutoListen(true, 20.0, 0.5);
    page.viewer->PaintContent(drawer);
    // 20 Hz lies 53.51 semitones below A4, so the nearest note is 54 below, D#0 at 19.45 Hz, and
    // 49 cents remain. This is close to the 50 cents where the next note would take over.
    EXPECT_EQ(NuToStdString(page.viewer->GetStatusText()), "20.0 Hz\nD#0 (+49 cents)");
    page.Equalizer().SetFreeAutoListen(false, 20.0, 0.5);
    page.viewer->PaintContent(drawer);
    EXPECT_TRUE(page.viewer->GetStatusText().IsEmpty());
}

TEST(AutoListenGraphTest, TheFrequencyFollowsTheZoom) {
    ListenPage page;
    EXPECT_NEAR(NuAutoListenGraph::FrequencyAt(*page.viewer, page.plot.left), 20.0, 1e-9);
    page.viewer->ZoomInAt(page.plot.left, page.midY);
    // The left edge still shows 20 Hz; the middle now shows less than before.
    EXPECT_NEAR(NuAutoListenGraph::FrequencyAt(*page.viewer, page.plot.left), 20.0, 1e-9);
    // Unzoomed, the middle stands for about 632 Hz, so a value below 600 shows that the zoom is
    // taken into account.
    EXPECT_LT(NuAutoListenGraph::FrequencyAt(*page.viewer, page.midX), 600.0);
    EXPECT_DOUBLE_EQ(NuAutoListenGraph::RawQAt(*page.viewer, page.plot.bottom), 0.0);
    // Five pixels above the plot still gives 1, so the value is clamped at the edge. It runs from
    // 0 at the bottom to 1 at the top, opposite to the filter's q, which is highest at the bottom.
    EXPECT_DOUBLE_EQ(NuAutoListenGraph::RawQAt(*page.viewer, page.plot.top - 5), 1.0);
}

}  // namespace
