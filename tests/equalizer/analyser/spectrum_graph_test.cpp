/*
 * Checks how a spectrum graph turns 1024 linear levels into pixels. Update copies the source
 * spectrum, Release applies decay, grouping, slope and gain to give current, and Paint maps that
 * to decibel heights and draws line, fill, peak labels and colour bars. Constant drives one graph
 * by hand from its own vector; SharedRig and Rig let NuAnalyzerSpectrumGraphs run both steps for
 * graphs bound to an analyser, so settings are made before its Update. Drawing goes to a recording
 * drawer whose lists grow with each paint, so a test that paints twice and counts calls Clear in
 * between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/exception.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "equalizer/analyser/analyser_spectrum_graphs.h"
#include "equalizer/analyser/spectrum_graph.h"
#include "tests/ui/graphs/graph_editor_fixture.h"
#include "ui/values/value_formats.h"

namespace {

using Analyzer = NuSpectralAnalyzerT<float, 1024>;
using Advanced = NuSpectralAnalyzerAdvanced;
using nu_graphs_test::Editor;
constexpr int32_t kPoints = 1024;

std::string Text(const NuString& s) { return NuToStdString(s); }

// An editor whose plotting area is width x height pixels.
struct Area : Editor {
    // The margins around the plotting area are read before resizing and then added to the wanted
    // size. This counts on the fixture starting at 400 x 200: with a plotting area 340 wide the
    // margin is 60, and a wanted width of 300 gives an editor of 360.
    Area(int32_t width, int32_t height) {
        const NuRect r = editor.GetGraphRect();
        Resize(width + 400 - (r.right - r.left), height + 200 - (r.bottom - r.top));
    }
    const NuRect& Rect() const { return editor.GetGraphRect(); }
};

// A constant graph over its own spectrum with no analyser.
struct Constant {
    // The graph keeps plain pointers to the vector's data and to normalize. A copied Constant
    // would still read the source object, and resizing spectrum would leave the graph with a dead
    // pointer; tests may only change the values in place.
    Constant() {
        graph.spectrum = spectrum.data();
        graph.normalize = &normalize;
        graph.decay = nullptr;
    }
    // Both halves are needed: Update alone leaves current as it was, and Release alone works again
    // on the spectrum copied before.
    float Step() {
        graph.Update();
        return graph.Release();
    }
    std::vector<float> spectrum = std::vector<float>(kPoints, 1.0f);
    bool normalize = false;
    NuSpectrumConstantGraph graph;
};

TEST(SpectrumGraph, DecayFallsBySquareRootPerPaint) {
    Constant c;
    double decay = 0.81;
    c.graph.decay = &decay;
    // Brings the held value up to 1.0 before the source falls silent; without it there would be
    // nothing to decay from.
    c.Step();
    std::fill(c.spectrum.begin(), c.spectrum.end(), 0.0f);
    for (int32_t paint = 1; paint <= 5; ++paint) {
        c.Step();
        // The factor per step is sqrt(0.81) = 0.9, so the held value runs 0.9, 0.81, 0.729 and
        // reaches about 0.59 at the fifth step.
        EXPECT_NEAR(c.graph.current[100], std::pow(0.9, paint), 1e-5) << paint;
    }
    // The analysis above the held value wins at once.
    c.spectrum[100] = 2.0f;
    c.Step();
    EXPECT_FLOAT_EQ(c.graph.current[100], 2.0f);
}

// Each case switches on one stage and leaves the others neutral, so a wrong value points to a
// single stage. A view type of 0 means no grouping.
TEST(SpectrumGraph, PostProcessing) {
    struct Case {
        const char* name;
        double slope;
        double gain;
        int32_t viewType;
    };
    const Case cases[] = {{"slope 3", 3.0, 0.0, 0}, {"gain 6", 0.0, 6.0, 0}, {"1 oct", 0.0, 0.0, 2},
                          {"1/3 oct", 0.0, 0.0, 1}};
    for (const Case& k : cases) {
        Constant c;
        double slope = k.slope, gain = k.gain;
        int32_t viewType = k.viewType;
        c.graph.slope = &slope;
        c.graph.gain = &gain;
        c.graph.viewType = &viewType;
        // For the grouped views a sawtooth from 1 to 7, so that a group's maximum differs from
        // most of its points; for slope and gain a flat 1.0, so that the result is the applied
        // factor itself.
        for (int32_t i = 0; i < kPoints; ++i)
            c.spectrum[i] = k.viewType != 0 ? float(i % 7 + 1) : 1.0f;
        c.Step();
        const float* v = c.graph.current;
        if (k.slope != 0.0) {
            // The axis covers three decades, which is 9.966 octaves; at 3 dB per octave the last
            // point lies 29.9 dB above the first. The first point is the pivot and keeps its
            // level.
            EXPECT_NEAR(20.0 * std::log10(v[1023] / v[0]), 29.9, 0.05) << k.name;
            EXPECT_FLOAT_EQ(v[0], 1.0f) << k.name;
        }
        if (k.gain != 0.0) {
            // 6 dB is a factor of 10^(6/20) = 1.995 on the linear level.
            EXPECT_NEAR(v[500], std::pow(10.0, 0.3), 1e-5) << k.name;
        }
        if (k.viewType != 0) {
            const int32_t bands = k.viewType == 2 ? 10 : 30;
            int32_t groups = 0;
            // The last group ends at point 1023.
            EXPECT_EQ(bands * kPoints / bands, kPoints);
            for (int32_t j = 0; j < bands; ++j) {
                // Integer division spreads the remainder: with ten bands the borders are 0, 102,
                // 204, 307 and so on, giving sizes of 102 or 103, with thirty bands 34 or 35.
                // Multiplying before dividing is what makes the last border exactly 1024; a fixed
                // size of 102 would leave four points over.
                const int32_t from = j * kPoints / bands, to = (j + 1) * kPoints / bands;
                const int32_t size = to - from;
                if (bands == 10) {
                    EXPECT_TRUE(size == 102 || size == 103) << size;
                }
                const float top = *std::max_element(c.spectrum.begin() + from, c.spectrum.begin() + to);
                for (int32_t i = from; i < to; ++i)
                    ASSERT_EQ(v[i], top) << k.name << " point " << i;
                ++groups;
            }
            EXPECT_EQ(groups, bands) << k.name;
        }
    }
}

// A single 1.0 in silence makes every output point show the kernel's weight at its distance. Plain
// averaging would divide the centre by the tap sum and flatten a lone peak; here it keeps its
// height. Half a radius away the weight is exp(-1) = 0.368, and distance 5 is outside the radius
// of 4, so it is exactly 0.
TEST(SpectrumGraph, MaximumSmoothingKeepsCentreWeightOne) {
    NuSmoothingKernel kernel;
    kernel.SetRadius(4.0);
    std::vector<float> in(kPoints, 0.0f), out(kPoints);
    in[500] = 1.0f;
    NuMaximumSmooth(out.data(), in.data(), kPoints, kernel.GetTaps().GetData(), kernel.GetRadius(),
                    kernel.GetTapSum());
    EXPECT_NEAR(out[500], 1.0, 1e-6);
    EXPECT_NEAR(out[502], std::exp(-1.0), 1e-6);
    EXPECT_EQ(out[505], 0.0f);
}

TEST(SpectrumGraph, SortPeaksLargestFirst) {
    // For no peaks the vector's data pointer may be null, so the sort must not touch it.
    for (int32_t n : {0, 1, 7, 8, 50, 300}) {
        std::vector<NuSpectrumPeak> peaks;
        // 7919 leaves 41 modulo 101, so the levels jump about as 0, 41, 82, 22, 63. They repeat
        // after 101 peaks, which puts ties into the run of 300; the check below therefore allows
        // equal neighbours.
        for (int32_t i = 0; i < n; ++i)
            peaks.push_back({i, float((i * 7919) % 101)});
        NuSortPeaks(peaks.data(), n);
        for (int32_t i = 1; i < n; ++i)
            ASSERT_GE(peaks[i - 1].level, peaks[i].level) << n;
    }
}

// Normalised graphs: the comparison at 0.25 and a further graph at 0.5,
// both bound to the analyser's shared maximum.
struct SharedRig {
    SharedRig() {
        analyser.settings.normalize = true;
        analyser.settings.slope = 0.0;
        analyser.settings.comparisonEnable = true;
        std::fill(analyser.settings.comparison, analyser.settings.comparison + kPoints, 0.25f);
        // Bind comes first, so that the spectrum set after it is the one that stays. The graph
        // list then holds the address of second, which ties this object to its place: it must not
        // be copied.
        NuAnalyzerSpectrumGraphs::Bind(second, analyser);
        second.spectrum = loud.data();
        graphs.further.push_back(&second);
    }
    void Paint(Area& area) {
        graphs.comparison.Paint(area.editor, area.drawer);
        second.Paint(area.editor, area.drawer);
    }
    Advanced analyser;
    NuAnalyzerSpectrumGraphs graphs{analyser};
    NuSpectrumConstantGraph second;
    std::vector<float> loud = std::vector<float>(kPoints, 0.5f);
};

TEST(SpectrumGraph, SharedNormalisationDividesByTheLargerMaximum) {
    SharedRig rig;
    // The maximum has to be known over both graphs before either is scaled: max(0.25, 0.5) = 0.5,
    // so the comparison shows 0.25 / 0.5 = 0.5 and the louder one 1.0. The quieter graph is
    // painted first and is already right.
    rig.graphs.Update();
    EXPECT_FLOAT_EQ(rig.analyser.normalisationMaximum, 0.5f);
    Area area(300, 100);
    rig.Paint(area);
    EXPECT_FLOAT_EQ(rig.graphs.comparison.current[10], 0.5f);
    EXPECT_FLOAT_EQ(rig.second.current[10], 1.0f);
}

TEST(SpectrumGraph, RepaintsWithoutAnUpdateShowTheSameSpectrum) {
    SharedRig rig;
    Area area(300, 100);
    for (int32_t round = 0; round < 2; ++round) {
        rig.graphs.Update();
        // Dividing again at each paint would move the comparison from 0.5 to 1.0 at the second
        // one. The second round also shows that an already scaled value does not enter the next
        // maximum.
        for (int32_t paint = 1; paint <= 3; ++paint) {
            rig.Paint(area);
            EXPECT_FLOAT_EQ(rig.graphs.comparison.current[10], 0.5f) << round << " " << paint;
            EXPECT_FLOAT_EQ(rig.second.current[10], 1.0f) << round << " " << paint;
            // A level of 1.0 is 0 dB, the top of the displayed range, hence a display height of 1.
            EXPECT_FLOAT_EQ(rig.second.display[10], 1.0f) << round << " " << paint;
        }
    }
}

TEST(SpectrumGraph, EvaluationModeFollowsPointsPerPixel) {
    struct Case {
        int32_t width;
        Analyzer::Interpolator::Function function;
        int32_t halfWidth;
    };
    // The choice follows 1024 / width: up to 1 point per pixel is interpolated, 2.56 takes the
    // larger of two points, 3.41 and 10.24 the maximum over a window. The half widths 1 and 5 are
    // half the points per pixel, rounded down, so narrow peaks between two columns are not lost.
    const Case cases[] = {{2048, &Analyzer::Interpolator::Linear, 0},
                          {1024, &Analyzer::Interpolator::Linear, 0},
                          {400, &Analyzer::Interpolator::MaxOfTwo, 0},
                          {300, &Analyzer::Interpolator::MaxOfWindow, 1},
                          {100, &Analyzer::Interpolator::MaxOfWindow, 5}};
    for (const Case& k : cases) {
        Constant c;
        Area area(k.width, 100);
        // The cases depend on the exact width, so a wrong margin in Area must stop the test here
        // instead of showing up as a wrong mode.
        ASSERT_EQ(area.Rect().right - area.Rect().left, k.width);
        c.Step();
        c.graph.Paint(area.editor, area.drawer);
        EXPECT_EQ(c.graph.evaluate, k.function) << k.width;
        if (k.function == &Analyzer::Interpolator::MaxOfWindow) {
            EXPECT_EQ(c.graph.halfWidth, k.halfWidth) << k.width;
        }
    }
}

TEST(SpectrumGraph, EvaluationFunctions) {
    std::vector<float> d(kPoints);
    for (int32_t i = 0; i < kPoints; ++i)
        d[i] = float(i % 10);
    // Position 12.5, between point 12 with value 2 and point 13 with value 3: interpolation gives
    // 2.5 and the larger of two gives 3. The window of half width 3 reaches back to point 9, whose
    // value is 9.
    const double p = 12.5 / 1023.0;
    EXPECT_NEAR(Analyzer::Interpolator::Linear(d.data(), p, 0), 2.5, 1e-4);
    EXPECT_EQ(Analyzer::Interpolator::MaxOfTwo(d.data(), p, 0), 3.0f);
    EXPECT_EQ(Analyzer::Interpolator::MaxOfWindow(d.data(), p, 3), 9.0f);
    // The ends clamp, also for positions outside 0..1 and NaN.
    EXPECT_EQ(Analyzer::Interpolator::Linear(d.data(), 1.0, 0), d[1023]);
    EXPECT_EQ(Analyzer::Interpolator::Linear(d.data(), -5.0, 0), d[0]);
    EXPECT_EQ(Analyzer::Interpolator::Linear(d.data(), std::nan(""), 0), d[0]);
    // Only points 1021 to 1023 are left of the window at the right end; their values are 1, 2 and
    // 3.
    EXPECT_EQ(Analyzer::Interpolator::MaxOfWindow(d.data(), 1.0, 2), 3.0f);
}

// The pixel row of the line at column x as the preparation and painting
// describe it: dB, mapped from [floor, 0], linear interpolation.
int32_t ModelRow(const std::vector<float>& s, const NuRect& r, int32_t x, double floor) {
    const double p = double(x - r.left) / double(r.right - r.left);
    const double pos = 1023.0 * p;
    // At the right column the position is exactly 1023. Limiting k to 1022 makes that f = 1
    // between the last two points, so k + 1 stays inside the spectrum.
    const int32_t k = std::clamp(int32_t(pos), 0, 1022);
    const double f = pos - k;
    auto unit = [&](int32_t i) {
        // The logarithm of 0 is minus infinity, which would turn the interpolation into NaN; -200
        // dB keeps it finite. For a level of 0.01 and a floor of -90 the height is (-40 + 90) / 90
        // = 0.556, about 100 rows up in an area 180 high.
        const double db = std::max(8.685889 * std::log(double(s[i])), -200.0);
        return (db - floor) / -floor;
    };
    // The limit to 0..1 comes after the interpolation, so a line between a point below the floor
    // and one above it keeps its true slope.
    const double v = std::clamp((1.0 - f) * unit(k) + f * unit(k + 1), 0.0, 1.0);
    return int32_t(std::floor(r.bottom - v * (r.bottom - r.top)));
}

TEST(SpectrumGraph, PaintingLineFillAndThick) {
    Constant c;
    // A slow wave between 10^-4 and 1, that is -80 to 0 dB. It stays above the -90 dB floor, so
    // each sampled column tests the mapping and not the limit.
    for (int32_t i = 0; i < kPoints; ++i)
        c.spectrum[i] = float(std::pow(10.0, -4.0 * (0.5 + 0.5 * std::sin(i * 0.01))));
    c.graph.SetOwnColor(NuColor{10, 20, 200, 201});
    c.Step();
    Area area(1100, 180);
    const NuRect r = area.Rect();
    c.graph.Paint(area.editor, area.drawer);
    const auto& lines = area.drawer.lines;
    // Every column of the inclusive area, the right one too.
    ASSERT_EQ(int32_t(lines.size()), r.right - r.left);
    for (int32_t x = r.left + 1; x <= r.right; x += 37) {
        // Each segment is recorded by its right end: the one ending in column x has index x - left
        // - 1. That is why there is one line fewer than there are columns, while the fill has one
        // rectangle for each column.
        const auto& l = lines[x - r.left - 1];
        ASSERT_EQ(int32_t(l.x1), x);
        EXPECT_NEAR(l.y1, ModelRow(c.spectrum, r, x, -90.0), 1.0) << x;
        EXPECT_EQ(l.color.alpha, 201);
    }
    ASSERT_EQ(int32_t(area.drawer.fills.size()), r.right - r.left + 1);
    EXPECT_EQ(area.drawer.fills[5].bottom, r.bottom);
    // One column wide, so no pixel is blended twice.
    EXPECT_EQ(area.drawer.fills[5].left, area.drawer.fills[5].right);
    // The fill takes 100/256 of the line's opacity: 202 * 100 / 256 = 78 in integers.
    EXPECT_EQ(area.drawer.fillColors[5].alpha, (201 + 1) * 100 / 256);

    c.graph.thick = true;
    area.drawer.Clear();
    c.graph.Paint(area.editor, area.drawer);
    ASSERT_EQ(int32_t(area.drawer.lines.size()), 4 * (r.right - r.left));
    // A thick line is four strokes per segment, so index 40 is the main stroke of segment 10. Its
    // three companions lie one row lower; the second of them starts one pixel earlier and the
    // third ends one pixel later.
    const auto& main = area.drawer.lines[40];
    for (int32_t j = 1; j <= 3; ++j) {
        EXPECT_EQ(area.drawer.lines[40 + j].y0, main.y0 + 1);
        EXPECT_EQ(area.drawer.lines[40 + j].y1, main.y1 + 1);
    }
    EXPECT_EQ(area.drawer.lines[42].x0, main.x0 - 1);
    EXPECT_EQ(area.drawer.lines[43].x1, main.x1 + 1);
}

TEST(SpectrumGraph, BadSpectraStayInsideTheArea) {
    const float inf = INFINITY, nan = NAN;
    // The mixed pattern puts zero, infinity, NaN and a negative level next to each other, so the
    // interpolation between unlike neighbours is covered as well as each value on its own.
    const std::vector<std::vector<float>> fills = {{0.0f}, {inf}, {nan}, {0.0f, inf, nan, 1.0f, -1.0f}};
    for (const auto& pattern : fills) {
        Constant c;
        for (int32_t i = 0; i < kPoints; ++i)
            c.spectrum[i] = pattern[i % pattern.size()];
        Area area(300, 100);
        const NuRect r = area.Rect();
        c.Step();
        c.graph.Paint(area.editor, area.drawer);
        for (const auto& l : area.drawer.lines) {
            ASSERT_TRUE(l.y1 >= r.top && l.y1 <= r.bottom) << l.y1;
        }
        for (const NuRect& f : area.drawer.fills)
            ASSERT_TRUE(f.top >= r.top && f.top <= r.bottom);
    }
    // Silence lies on the base line.
    Constant silent;
    std::fill(silent.spectrum.begin(), silent.spectrum.end(), 0.0f);
    Area area(300, 100);
    silent.Step();
    silent.graph.Paint(area.editor, area.drawer);
    for (const auto& l : area.drawer.lines)
        ASSERT_EQ(int32_t(l.y1), area.Rect().bottom);
}

TEST(SpectrumGraph, EmptyAreaPaintsNothing) {
    // The editor shrinks to 20 and 15 pixels, too narrow for a plotting area. The width is also
    // the divisor that maps a column to 0..1, so painting has to stop before that.
    for (int32_t w : {0, -5}) {
        Constant c;
        c.Step();
        Area area(300, 100);
        area.editor.SetSize(20 + w, 100);
        area.editor.Layout();
        c.graph.Paint(area.editor, area.drawer);
        EXPECT_TRUE(area.drawer.lines.empty());
        EXPECT_TRUE(area.drawer.fills.empty());
    }
}

// An analyser set up at 48 kHz, with graphs bound to it.
struct Rig {
    // With slope and normalisation off, current equals the comparison spectrum, so tests can
    // reason in the levels they write. Labels are on and colour bars off; the colour bar test
    // swaps the two.
    Rig() {
        analyser.Configure(48000.0, 4096, 20000, 0.0);
        analyser.displayFloor = -60.0;
        analyser.settings.slope = 0.0;
        analyser.settings.normalize = false;
        analyser.settings.comparisonEnable = true;
        analyser.comparisonGraph.peaks = true;
        analyser.comparisonGraph.colorValues = false;
        analyser.comparisonGraph.color = NuColor{0, 0, 220, 255};
        analyser.processorEnabledApplied[0] = false;
    }
    // The live source: what is written here reaches the graph only with the next Update.
    float* Spectrum() { return analyser.settings.comparison; }
    Advanced analyser;
    NuAnalyzerSpectrumGraphs graphs{analyser};
};

TEST(SpectrumGraph, PeakLabelsStrongestOnTop) {
    Rig rig;
    float* s = rig.Spectrum();
    // 0.001 is -60 dB, exactly the display floor set in Rig, so the background has no height.
    std::fill(s, s + kPoints, 0.001f);
    // Five peaks; the weakest is not labelled, 300 is exactly symmetric.
    const int32_t at[] = {100, 300, 500, 700, 900};
    const float level[] = {0.2f, 1.0f, 0.5f, 0.3f, 0.15f};
    for (int32_t j = 0; j < 5; ++j) {
        s[at[j]] = level[j];
        s[at[j] - 1] = level[j] * 0.5f;
        s[at[j] + 1] = level[j] * (at[j] == 300 ? 0.5f : 0.7f);
    }
    rig.graphs.Update();
    Area area(1024, 300);
    rig.graphs.comparison.line = false;
    rig.graphs.comparison.fill = false;
    rig.graphs.comparison.Paint(area.editor, area.drawer);
    const auto& texts = area.drawer.texts;
    ASSERT_EQ(texts.size(), 4u);
    const float* f = rig.analyser.GetSetup()->map.frequencies;
    // The strongest (300, symmetric: f[i-1]) is drawn last.
    const std::string top = Text(NuFrequencyToNoteName(f[299])) + "\n" + Text(NuFormatFrequency(f[299]));
    EXPECT_EQ(Text(texts.back().text), top);
    // The fourth strongest (point 100) first.
    const std::string name = Text(NuFrequencyToNoteName(f[100]));
    // Here the right neighbour is louder, 0.14 against 0.1, and the note is that of the peak's own
    // point; a tie gives that of the point before. Only the note name is compared, not the
    // frequency below it.
    EXPECT_EQ(Text(texts.front().text).substr(0, name.size()), name);
    ASSERT_EQ(area.drawer.frames.size(), 4u);
}

// The label's text is kept between paints until its peak moves.
TEST(SpectrumGraph, PeakLabelFollowsAMovedPeak) {
    Rig rig;
    rig.graphs.comparison.line = false;
    rig.graphs.comparison.fill = false;
    Area area(1024, 300);
    // The first pass creates the text, the second can reuse it for the same peak, and the third
    // has to replace it. Equal neighbours keep the expected frequency at the point before the
    // peak.
    for (int32_t at : {300, 300, 600}) {
        SCOPED_TRACE(at);
        float* s = rig.Spectrum();
        std::fill(s, s + kPoints, 0.001f);
        s[at] = 1.0f;
        s[at - 1] = s[at + 1] = 0.5f;
        rig.graphs.Update();
        area.drawer.Clear();
        rig.graphs.comparison.Paint(area.editor, area.drawer);
        const float* f = rig.analyser.GetSetup()->map.frequencies;
        ASSERT_EQ(area.drawer.texts.size(), 1u);
        EXPECT_EQ(Text(area.drawer.texts[0].text),
                  Text(NuFrequencyToNoteName(f[at - 1])) + "\n" + Text(NuFormatFrequency(f[at - 1])));
    }
}

// Labels are switched on in Rig, so the empty list comes from the flat spectrum and not from the
// setting.
TEST(SpectrumGraph, SilenceLabelsNoPeak) {
    Rig rig;
    std::fill(rig.Spectrum(), rig.Spectrum() + kPoints, 0.0f);
    rig.graphs.Update();
    Area area(600, 200);
    rig.graphs.comparison.Paint(area.editor, area.drawer);
    EXPECT_TRUE(area.drawer.texts.empty());
}

TEST(SpectrumGraph, ColourBarsSitInTheirRows) {
    Rig rig;
    rig.analyser.comparisonGraph.peaks = false;
    rig.analyser.comparisonGraph.colorValues = true;
    // The first component of NuColor is blue, as the check below reads it: the entries have blue
    // 0, 50, 100, 150 and 200.
    for (int32_t i = 0; i < 5; ++i)
        rig.analyser.colorMap[i] = NuColor{uint8_t(i * 50), 0, 0, 255};
    float* s = rig.Spectrum();
    std::fill(s, s + kPoints, 1.0f);
    for (uint32_t row : {0u, 2u}) {
        rig.analyser.comparisonGraph.colorBarRow = row;
        rig.graphs.Update();
        Area area(500, 200);
        rig.graphs.comparison.line = false;
        rig.graphs.comparison.fill = false;
        rig.graphs.comparison.Paint(area.editor, area.drawer);
        const NuRect r = area.Rect();
        ASSERT_EQ(int32_t(area.drawer.fills.size()), r.right - r.left + 1);
        const NuRect& bar = area.drawer.fills[7];
        // Rows are ten pixels high and count upwards: row 0 covers bottom - 9 to bottom, row 2
        // covers bottom - 29 to bottom - 20.
        EXPECT_EQ(bar.bottom, r.bottom - int32_t(row) * 10);
        // Ten rows and one column (inclusive), so bars never overlap.
        EXPECT_EQ(bar.top, bar.bottom - 9);
        EXPECT_EQ(bar.left, bar.right);
        // 0 dB (display 1) shows the last colour (weight 255 of 256).
        EXPECT_EQ(area.drawer.fillColors[7].blue, 200 * 255 / 256);
        EXPECT_EQ(area.drawer.fillColors[7].alpha, (255 * 255 / 256 + 1) * 255 / 256);
    }
}

class FailingLock : public NuSynchronizer {
public:
    // Any result other than 0 means the lock was not taken.
    int32_t Lock(int32_t) override { return 1; }
    void Unlock() override {}
};

// Notes what the graph shows at the moment the lock is let go.
class WatchingLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t) override { return 0; }
    // Runs inside Update, so graph must be set before the lock is handed to the analyser. The
    // starting value of -1 would remain if the lock were never released.
    void Unlock() override { seen = graph->current[3]; }
    const NuSpectrumConstantGraph* graph = nullptr;
    float seen = -1.0f;
};

TEST(SpectrumGraph, UnderTheLockTheUpdateOnlyCopies) {
    Rig rig;
    rig.analyser.settings.decay = 0.81;
    std::fill(rig.Spectrum(), rig.Spectrum() + kPoints, 0.5f);
    rig.graphs.Update();
    // 0.9 lies above the decayed 0.5 * 0.9 = 0.45, so the new level wins. The lock is installed
    // only now, which leaves 0.5 in current for it to see.
    std::fill(rig.Spectrum(), rig.Spectrum() + kPoints, 0.9f);
    WatchingLock lock;
    lock.graph = &rig.graphs.comparison;
    rig.analyser.lock = &lock;
    rig.graphs.Update();
    // Release and post-processing came after the lock.
    EXPECT_FLOAT_EQ(lock.seen, 0.5f);
    EXPECT_FLOAT_EQ(rig.graphs.comparison.current[3], 0.9f);
    // Changing the source after the update changes nothing until the next.
    std::fill(rig.Spectrum(), rig.Spectrum() + kPoints, 0.1f);
    // Reading the source again would give the decayed 0.9 * 0.9 = 0.81, since that is above 0.1.
    // The 0.9 shows that Release works on the copy.
    EXPECT_FLOAT_EQ(rig.graphs.comparison.Release(), 0.9f);
}

TEST(SpectrumGraph, LockThatFailsLeavesEveryGraphAsItWas) {
    Rig rig;
    std::fill(rig.Spectrum(), rig.Spectrum() + kPoints, 0.5f);
    rig.graphs.Update();
    std::fill(rig.Spectrum(), rig.Spectrum() + kPoints, 0.9f);
    FailingLock lock;
    rig.analyser.lock = &lock;
    try {
        rig.graphs.Update();
        FAIL() << "no exception";
    } catch (const NuException& e) {
        EXPECT_EQ(Text(e.GetMessageText()), "Could not acquire mutex.");
    }
    EXPECT_FLOAT_EQ(rig.graphs.comparison.current[3], 0.5f);
    // The maximum is kept up to date even with normalisation off, and a failed lock must leave it
    // matching the old graphs.
    EXPECT_FLOAT_EQ(rig.analyser.normalisationMaximum, 0.5f);
}

}  // namespace
