/*
 * Checks the prefilter gains, the second graph's colour, the level axis labels and the stored form
 * of the analyser's settings. Gains are computed directly from small test curves, while the
 * storage test writes settings to an XML item, loads them into an analyser, writes them again and
 * compares both items as text.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "audio/envelope/envelope.h"
#include "core/color_hsv.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_configuration.h"
#include "io/xml_item.h"

namespace {

// Builds a straight line between two points. X is a base-10 logarithm, running from log10(20),
// about 1.3, to log10(20000), about 4.3; y is in dB.
NuEnvelope Curve(double yLow, double yHigh) {
    NuEnvelope e;
    e.MinX = std::log10(20.0);
    e.MaxX = std::log10(20000.0);
    e.MinY = -90.0;
    e.MaxY = 20.0;
    e.Points.Add(new NuEnvelopePoint(e.MinX, yLow));
    e.Points.Add(new NuEnvelopePoint(e.MaxX, yHigh));
    return e;
}

} // namespace

TEST(AnalyserPrefilter, FlatCurveDepthAndGains) {
    float gains[1024];
    // False means there is nothing to apply: a flat 0 dB curve or one without points, at a depth
    // other than 0.
    EXPECT_FALSE(NuComputePrefilterGains(Curve(0.0, 0.0), 1.0, gains));
    NuEnvelope empty;
    EXPECT_FALSE(NuComputePrefilterGains(empty, 0.5, gains));

    // Depth 0: active whatever the curve, every gain exactly 1.
    ASSERT_TRUE(NuComputePrefilterGains(Curve(0.0, 0.0), 0.0, gains));
    for (float g : gains)
        EXPECT_EQ(g, 1.0f);
    ASSERT_TRUE(NuComputePrefilterGains(Curve(12.0, -30.0), 0.0, gains));
    for (float g : gains)
        EXPECT_EQ(g, 1.0f);

    // +6 dB at depth 1 halves the magnitude; +3 dB flat is not 0 dB flat.
    ASSERT_TRUE(NuComputePrefilterGains(Curve(6.0, 6.0), 1.0, gains));
    for (float g : gains)
        EXPECT_NEAR(g, std::pow(10.0, -6.0 / 20.0), 1e-5);
    ASSERT_TRUE(NuComputePrefilterGains(Curve(3.0, 3.0), 0.5, gains));
    // Depth scales the curve in dB before the conversion: 3 * 0.5 = 1.5 dB, a gain of about 0.841.
    EXPECT_NEAR(gains[500], std::pow(10.0, -1.5 / 20.0), 1e-5);
}

TEST(AnalyserGraphs, SecondGraphColourVariant) {
    NuColor dark = {0, 0, 100, 200}; // blue, green, red, alpha
    // Brightness moves by 64, up for dark colours and down for bright ones: 100 becomes 164, 200
    // becomes 136 and 255 becomes 191. Alpha is kept.
    NuColor v = NuAnalyzerVariantColor(dark);
    uint8_t h, s, value;
    NuRGBToHSV(v, h, s, value);
    EXPECT_EQ(v.alpha, 200);
    EXPECT_NEAR(value, 164, 1);
    NuColor bright = {0, 0, 200, 255};
    NuRGBToHSV(NuAnalyzerVariantColor(bright), h, s, value);
    EXPECT_NEAR(value, 136, 1);
    NuColor white = {255, 255, 255, 255};
    NuRGBToHSV(NuAnalyzerVariantColor(white), h, s, value);
    EXPECT_EQ(value, 191);
}

TEST(AnalyserGraphs, LevelAxisLabels) {
    const std::vector<NuString> labels = NuBuildLevelAxisLabels(-60.0, 0.0, 10.0);
    // Both ends are included, lowest first: 60 / 10 + 1 = 7.
    ASSERT_EQ(labels.size(), 7u);
    EXPECT_EQ(NuToStdString(labels.front()), "-60 dB");
    EXPECT_EQ(NuToStdString(labels.back()), "0 dB");
}

namespace {

// The whole item as text: name, attributes in order, text and children.
std::string Describe(const NuXMLItem& item) {
    std::string out = NuToStdString(item.GetName()) + "[";
    for (int32_t i = 0; i < item.GetAttributeCount(); ++i)
        out += NuToStdString(item.GetAttributes()[i]->name) + "=" + NuToStdString(item.GetAttributes()[i]->value) +
               ";";
    out += "]" + NuToStdString(item.GetText()) + "{";
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        out += Describe(*item.GetSubItemAt(i));
    return out + "}";
}

} // namespace

// The analyser's prefilter graph shows the stored curve, and the analyser
// writes back what it read, "Prefiltering" and all.
TEST(AnalyserPrefilter, TheEnvelopeGraphLoadsAndStoresTheSameForm) {
    NuSpectralAnalyzerSettings source;
    source.prefilter.Points.AddPoint(2.5, 6.0);
    // The new point lies between the curve's two initial ones; sorting puts it at index 1, where
    // the checks below look for it.
    source.prefilter.SortPoints();
    source.depth = 0.5;
    NuXMLItem stored(NuString("Analyzer"));
    // True in the store context writes to the item, false reads from it.
    NuStoreAnalyzerSettings(source, NuStoreContext(true, &stored));
    ASSERT_NE(stored.FindSubItem(NuString("Prefiltering")), nullptr);

    NuSpectralAnalyzerAdvanced analyzer;
    analyzer.StoreSettings(NuStoreContext(false, &stored));
    const NuEnvelope& shown = analyzer.prefilterGraph.GetEnvelope();
    // The graph shows the settings' own envelope, not a copy.
    EXPECT_EQ(&shown, &analyzer.settings.prefilter);
    ASSERT_EQ(shown.Points.GetCount(), 3);
    EXPECT_EQ(shown.Points[1]->y, 6.0);

    NuXMLItem again(NuString("Analyzer"));
    analyzer.StoreSettings(NuStoreContext(true, &again));
    EXPECT_EQ(Describe(again), Describe(stored));

    // The loaded depth is 0.5, so here it is the 6 dB point that makes the prefilter active.
    analyzer.Reconfigure(44100.0, false);
    EXPECT_TRUE(analyzer.prefilterActive);
    // Back to a flat 0 dB line: prefiltering is off again.
    analyzer.settings.prefilter.Points[1]->y = 0.0;
    analyzer.Reconfigure(44100.0, false);
    EXPECT_FALSE(analyzer.prefilterActive);
}
