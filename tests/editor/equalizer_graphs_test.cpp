#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "audio/biquad_section.h"
#include "editor/equalizer_graphs.h"
#include "editor/product_editor_contents.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "tests/editor/equalizer_page.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/controls/container.h"

namespace {

using nu_graphs_test::RecordingDrawer;

TEST(BandColorTest, TheTenBandColours) {
    const uint32_t expected[10] = {0xFF784949u, 0xFF3C3624u, 0xFF617849u, 0xFF243C2Au, 0xFF497878u,
                                   0xFF242B3Cu, 0xFF5F4978u, 0xFF3C2437u, 0xFF784949u, 0xFF3C3624u};
    for (int32_t band = 0; band < 10; ++band)
        EXPECT_EQ(NuBandColor(band).ToPixel(), expected[band]) << band + 1;
}

// The page with the shape graph's recorded line ends at each column.
struct Curve : nu_editor_test::EqualizerPage {
    Curve() { shape = viewer->GetShapeGraph(0); }
    // The last line end at each column the curve drew.
    std::map<int32_t, double> Rows() {
        drawer.Clear();
        shape->Paint(*viewer, drawer);
        std::map<int32_t, double> rows;
        for (const auto& l : drawer.lines)
            rows[static_cast<int32_t>(l.x1)] = l.y1;
        return rows;
    }

    NuEqualizerShapeGraph* shape = nullptr;
    RecordingDrawer drawer;
};

TEST(EqualizerShapeGraphTest, CurveRowsFollowTheResponse) {
    Curve c;
    ASSERT_NE(c.shape, nullptr);
    ASSERT_TRUE(c.viewer->HasPlottingArea());
    c.SetBands(12.0, true);
    const std::map<int32_t, double> rows = c.Rows();
    const NuRect plot = c.viewer->GetGraphRect();
    ASSERT_FALSE(rows.empty());
    double top = plot.bottom;
    for (int32_t column = plot.left + 1; column <= plot.right; column += 37) {
        ASSERT_TRUE(rows.count(column)) << column;
        const double x = std::log10(20.0) + (column - plot.left) * 3.0 / (plot.right - plot.left);
        const double v = std::clamp(c.Reference(x), -24.0, 24.0);
        const double row = plot.bottom + (v + 24.0) * (plot.top - plot.bottom) / 48.0;
        EXPECT_NEAR(rows.at(column), row, 1.0) << column;
        top = std::min(top, rows.at(column));
    }
    // The band lifts the curve well above the middle.
    EXPECT_LT(top, (plot.top + plot.bottom) / 2.0 - 20.0);
}

TEST(EqualizerShapeGraphTest, FlatAndClippedCurves) {
    struct Case {
        const char* name;
        double gain;
        bool enabled;
        double peak;  // dB the highest point sits at
    };
    const Case cases[] = {{"every band off", 12.0, false, 0.0}, {"+30 dB band", 30.0, true, 24.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Curve c;
        c.SetBands(k.gain, k.enabled);
        const NuRect plot = c.viewer->GetGraphRect();
        const std::map<int32_t, double> rows = c.Rows();
        double highest = plot.bottom;
        for (const auto& r : rows)
            highest = std::min(highest, r.second);
        const double expected = plot.bottom + (k.peak + 24.0) * (plot.top - plot.bottom) / 48.0;
        EXPECT_NEAR(highest, expected, 1.0);
        if (!k.enabled) {
            // The fill covers only the zero row.
            for (const NuRect& f : c.drawer.fills)
                EXPECT_EQ(f.top, f.bottom);
        }
    }
}

TEST(EqualizerShapeGraphTest, SecondCurveHiddenAndBothMarked) {
    Curve c;
    EXPECT_TRUE(c.viewer->GetShapeGraph(0)->IsVisibleGraph());
    EXPECT_FALSE(c.viewer->GetShapeGraph(1)->IsVisibleGraph());
    EXPECT_TRUE(c.viewer->GetShapeGraph(0)->HasGraphFlag(8));
    EXPECT_DOUBLE_EQ(c.viewer->GetMinY(), -24.0);
    EXPECT_DOUBLE_EQ(c.viewer->GetMaxY(), 24.0);
}

}  // namespace
