/*
 * Checks the equalizer page's graphs against the product that feeds them: where the response curve
 * lands, in what order the graphs are attached, how the axes are labelled and how the draw-mode
 * graph is wired. The curve tests set bands, paint the shape graph and compare pixel rows with
 * rows worked out from the page's reference response. They do this twice, once through a drawer
 * that records line ends and once through the raster drawer into a bitmap. Settings have to be in
 * place before the paint, since the rows are read from what that paint left behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "audio/biquad_section.h"
#include "editor/equalizer_graphs.h"
#include "editor/product_editor_contents.h"
#include "equalizer/band_filter_design.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "equalizer/filter_type.h"
#include "tests/editor/equalizer_page.h"
#include "ui/draw/bitmap_drawer.h"
#include "ui/graphics/bitmap.h"
#include "ui/graphs/axis_renderer.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/controls/container.h"

namespace {

using nu_graphs_test::RecordingDrawer;

TEST(BandColorTest, TheTenBandColours) {
    // Eight distinct colours in 0xAARRGGBB form, then a wrap: entries 8 and 9 repeat entries 0 and
    // 1, so the ninth band looks like the first.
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
        // Clearing first keeps lines of an earlier paint out of the map. The lines and fills of
        // this paint stay in the drawer, so a test can still look at the fills after calling this.
        drawer.Clear();
        shape->Paint(*viewer, drawer);
        std::map<int32_t, double> rows;
        for (const auto& l : drawer.lines)
            rows[static_cast<int32_t>(l.x1)] = l.y1;
        return rows;
    }

    // The curve painted into a black bitmap of the page's size by the
    // raster drawer, drawn white.
    void PaintReal(NuBitmap& target) {
        // The bitmap is filled with opaque black so that anything the graph draws shows up as a
        // non-zero colour. The white set on the shape stays on it after this call.
        target.Create(NuSize{800, 400}, false);
        target.Fill(NuColor{0, 0, 0, 255});
        shape->SetOwnColor(NuColor{255, 255, 255, 255});
        NuDrawerToNuBitmap real(&target);
        shape->Paint(*viewer, real);
    }
    // The brightest row of a column of the bitmap.
    static int32_t BrightestRow(const NuBitmap& image, int32_t column) {
        // A column with no green at all returns -1, which lies outside the bitmap and so fails a
        // comparison with a plot row.
        int32_t best = -1;
        uint32_t brightest = 0;
        for (int32_t row = 0; row < image.GetHeight(); ++row) {
            // Pixels are stored row after row, width entries per row, and green sits in bits 8 to
            // 15. With white on black, one channel is enough to rank brightness.
            const uint32_t green = (image.GetPixels()[row * image.GetWidth() + column] >> 8) & 0xFF;
            // The strict comparison keeps the topmost row when two are equally bright.
            if (green > brightest) {
                brightest = green;
                best = row;
            }
        }
        return best;
    }

    NuEqualizerShapeGraph* shape = nullptr;
    RecordingDrawer drawer;
};

// One band record.
struct Band {
    // Zero-based position in the equalizer's band array, so 9 is the tenth band.
    int32_t index;
    int32_t type;
    // Given in Hz for readability. The band itself stores the base-10 logarithm, so 1000 Hz is
    // written to it as 3.
    double frequencyHz;
    double gain;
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
        // The plot spans three decades, from log10(20) at the left edge to log10(20000) at the
        // right. A column halfway across is 1.5 decades up, about 632 Hz.
        const double x = std::log10(20.0) + (column - plot.left) * 3.0 / (plot.right - plot.left);
        // The reference may go past the plotted range, while the curve is expected to stop at the
        // edge, so the value is clamped before it is turned into a row.
        const double v = std::clamp(c.Reference(x), -24.0, 24.0);
        // Rows grow downwards, hence top minus bottom is negative. 24 dB gives the top row, -24 dB
        // the bottom row, 0 dB the middle, and 12 dB gives 36/48, three quarters of the way up.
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
    // With the bands off the response is 0 dB and the highest point is the middle row. A 30 dB
    // band exceeds the range, so its peak is expected at 24 dB, the top row.
    const Case cases[] = {{"every band off", 12.0, false, 0.0}, {"+30 dB band", 30.0, true, 24.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Curve c;
        c.SetBands(k.gain, k.enabled);
        const NuRect plot = c.viewer->GetGraphRect();
        const std::map<int32_t, double> rows = c.Rows();
        // Starts at the lowest row and shrinks, because a higher point has a smaller row number.
        // An empty map would leave it at the bottom and fail the check below.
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

TEST(EqualizerShapeGraphTest, RasterCurveRowsFollowTheResponse) {
    struct Case {
        const char* name;
        std::vector<Band> bands;
    };
    const Case cases[] = {
        {"peak +12 dB at 1 kHz", {{0, FilterType::Peak, 1000.0, 12.0}}},
        {"shelves", {{0, FilterType::LowShelf, 100.0, -9.0}, {9, FilterType::HighShelf, 5000.0, 6.0}}},
        {"notch and low-pass", {{2, FilterType::Notch, 300.0, 0.0}, {7, FilterType::LowPass, 8000.0, 0.0}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Curve c;
        NuProductEqualizer& eq = c.Equalizer();
        // Every band is switched off first, so that the response comes from the listed bands alone
        // and not from defaults.
        for (int32_t i = 0; i < eq.GetBandCount(); ++i)
            eq.GetBands()[i].enabled = 0;
        for (const Band& b : k.bands) {
            BandPoint& p = eq.GetBands()[b.index];
            p.enabled = 1;
            p.type = b.type;
            p.frequency = std::log10(b.frequencyHz);
            p.gain = b.gain;
        }
        // The fields above are written directly, so the equalizer is told once, after the last of
        // them and before painting.
        eq.OnBandsChanged();
        // With the area filled, lit pixels would also lie between the curve and the zero row.
        // Turning the fill off leaves the line as the brightest thing in a column.
        c.shape->fillArea = false;
        NuBitmap image;
        c.PaintReal(image);
        const NuRect plot = c.viewer->GetGraphRect();
        for (int32_t column = plot.left + 3; column < plot.right; column += 29) {
            const double x = std::log10(20.0) + (column - plot.left) * 3.0 / (plot.right - plot.left);
            const double v = std::clamp(c.Reference(x), -24.0, 24.0);
            const double row = plot.bottom + (v + 24.0) * (plot.top - plot.bottom) / 48.0;
            EXPECT_NEAR(Curve::BrightestRow(image, column), row, 1.0) << column;
        }
    }
}

TEST(EqualizerShapeGraphTest, RasterFlatAndClippedCurves) {
    struct Case {
        const char* name;
        double gain;
        bool enabled;
        double peak;  // dB of the highest lit row
    };
    const Case cases[] = {{"every band off", 12.0, false, 0.0}, {"+30 dB band", 30.0, true, 24.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Curve c;
        c.SetBands(k.gain, k.enabled);
        NuBitmap image;
        c.PaintReal(image);
        const NuRect plot = c.viewer->GetGraphRect();
        const double peakRow = plot.bottom + (k.peak + 24.0) * (plot.top - plot.bottom) / 48.0;
        const double zeroRow = (plot.top + plot.bottom) / 2.0;
        int32_t highest = plot.bottom;
        for (int32_t column = plot.left + 1; column <= plot.right; column += 13)
            for (int32_t row = 0; row < image.GetHeight(); ++row) {
                // The mask drops alpha. The background is opaque, so without it every black pixel
                // would count as lit.
                const uint32_t pixel = image.GetPixels()[row * image.GetWidth() + column] & 0xFFFFFF;
                if (pixel == 0)
                    continue;
                highest = std::min(highest, row);
                // Without bands the line and the fill keep to the zero row.
                if (!k.enabled) {
                    EXPECT_LE(std::fabs(row - zeroRow), 1.0) << column << " " << row;
                }
            }
        EXPECT_NEAR(highest, peakRow, 1.0);
        // The check above tolerates one row either way. This one is stricter at the top: a clipped
        // curve may not light a row above the plot.
        EXPECT_GE(highest, plot.top);
    }
}

TEST(EqualizerGraphsTest, AttachedInOrderWithTheirFlagsAndAxes) {
    Curve c;
    NuProductViewer& v = *c.viewer;
    int32_t at = -1;
    for (int32_t i = 0; i < v.GetGraphCount(); ++i)
        if (v.GetGraph(i) == v.GetAutoListenGraph())
            at = i;
    // Stays -1 if the auto-listen graph is not attached. The neighbours below are then looked up
    // relative to its position, so graphs added at the front do not disturb the test.
    ASSERT_GT(at, 0);
    // The band graph comes right before the auto-listen graph.
    EXPECT_EQ(v.GetGraph(at - 1), v.GetBandGraph());
    EXPECT_EQ(v.GetGraph(at - 2), v.GetAnalysisCurve(NuProductViewer::kSourceCurve));
    EXPECT_EQ(v.GetGraph(at + 1), v.GetShapeGraph(0));
    EXPECT_EQ(v.GetGraph(at + 2), v.GetShapeGraph(1));
    EXPECT_EQ(v.GetGraph(at + 3), v.GetAreasGraph());
    EXPECT_FALSE(v.GetAutoListenGraph()->HasGraphFlag(8));
    EXPECT_TRUE(v.GetAreasGraph()->HasGraphFlag(8));
    EXPECT_TRUE(v.GetShapeGraph(1)->HasGraphFlag(8));

    // The cast yields null for any other renderer type, and the assertions stop the test before
    // the pointers are used.
    auto* frequencies = dynamic_cast<NuAxisRendererFrequencyLog*>(v.xRenderer);
    auto* gains = dynamic_cast<NuAxisRendererVolumedBValues*>(v.yRenderer);
    ASSERT_NE(frequencies, nullptr);
    ASSERT_NE(gains, nullptr);
    EXPECT_EQ(NuToStdString(frequencies->GetLabel(0).content.Get()->GetText()), "20");
    EXPECT_EQ(NuToStdString(frequencies->GetLabel(frequencies->GetLabelCount() - 1).content.Get()->GetText()), "20k");
    ASSERT_EQ(gains->GetLabelCount(), 9);
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(NuToStdString(gains->GetLabel(i).content.Get()->GetText()), std::to_string(-24 + 6 * i)) << i;
        // Positions are fractions of the axis: label 0 is -24 at 0, label 4 is 0 at 0.5 and label
        // 8 is 24 at 1.
        EXPECT_DOUBLE_EQ(gains->GetLabel(i).position, i / 8.0) << i;
    }
    // A painted viewer lays its axes out from them.
    NuBitmap image;
    image.Create(NuSize{800, 400}, false);
    NuDrawerToNuBitmap real(&image);
    v.PaintContent(real);
    EXPECT_GE(v.GetGridPositionsY().size(), 9u);
}

TEST(EqualizerGraphsTest, DrawModeGraphEditsTheProductsSourceCurve) {
    Curve c;
    NuSourceEnvelopeGraph* draw = c.viewer->GetDrawModeGraph();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(c.viewer->GetGraph(0), draw);
    // Addresses are compared, not contents: the graph must work on the product's own envelope,
    // under the product's own mutex, rather than on a copy.
    EXPECT_EQ(&draw->GetEnvelope(), &c.product.sourceEnvelope);
    EXPECT_EQ(draw->GetLockPointer(), &c.product.GetProductMutex());
    EXPECT_FALSE(draw->IsVisibleGraph());
    double x0, x1, y0, y1;
    draw->GetRanges(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(x0, std::log10(20.0));
    EXPECT_DOUBLE_EQ(x1, std::log10(20000.0));
    EXPECT_DOUBLE_EQ(y0, -90.0);
    EXPECT_DOUBLE_EQ(y1, 0.0);

    // Entering the draw mode: the levels run from the analyser's resolution
    // to 0 dB, mapped onto the plot from the next paint on.
    c.product.analyser.settings.resolutiondB = -72;
    c.product.drawingMode = true;
    c.product.OnDrawSourceAnalysis();
    draw->GetRanges(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(y0, -72.0);
    EXPECT_DOUBLE_EQ(y1, 0.0);
    NuBitmap image;
    image.Create(NuSize{800, 400}, false);
    NuDrawerToNuBitmap real(&image);
    // The pixel positions are checked only after this paint, with 0 dB at the top of the plot and
    // -72 dB at the bottom.
    draw->Paint(*c.viewer, real);
    const NuRect plot = c.viewer->GetGraphRect();
    EXPECT_NEAR(draw->ValueToPixelY(0.0), plot.top, 1.0);
    EXPECT_NEAR(draw->ValueToPixelY(-72.0), plot.bottom, 1.0);

    // A viewer built while drawing shows it.
    NuContainer other(nullptr, NuString("UserControls"));
    NuCreateProductEditorContents(c.product, other);
    EXPECT_TRUE(NuFindProductViewer(other)->GetDrawModeGraph()->IsVisibleGraph());
}

TEST(EqualizerShapeGraphTest, SecondCurveHiddenAndBothMarked) {
    Curve c;
    EXPECT_TRUE(c.viewer->GetShapeGraph(0)->IsVisibleGraph());
    EXPECT_FALSE(c.viewer->GetShapeGraph(1)->IsVisibleGraph());
    EXPECT_TRUE(c.viewer->GetShapeGraph(0)->HasGraphFlag(8));
    // The curve tests above have these limits written into their formulas as 24 and 48, so a
    // changed range means changing those too.
    EXPECT_DOUBLE_EQ(c.viewer->GetMinY(), -24.0);
    EXPECT_DOUBLE_EQ(c.viewer->GetMaxY(), 24.0);
}

}  // namespace
