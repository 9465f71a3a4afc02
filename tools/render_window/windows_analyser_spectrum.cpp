// The analyser's spectrum graphs, fed with a generated signal, at the three
// style scales.
#include <cmath>
#include <string>
#include <vector>

#include "core/erw_lock.h"
#include "tools/render_window/analyser_spectrum_window.h"
#include "ui/graphs/line_graph.h"
#include "ui/values/graph_value_texts.h"

namespace {

constexpr double kPi = 3.14159265358979323846;  // M_PI is not standard (mingw lacks it)

// Tones over a little noise, one second at 48 kHz.
std::vector<float> Signal() {
    std::vector<float> x(48000);
    // A fixed seed gives the same noise on every run, so the picture can be compared exactly.
    uint32_t seed = 1;
    for (size_t i = 0; i < x.size(); ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which this generator relies on; a signed type
        // would overflow.
        seed = seed * 1664525u + 1013904223u;
        // The top 24 bits become a fraction in [0, 1), then a value within 0.001 of zero. The
        // first step gives seed 1015568748, shifted to 3967065, a fraction of about 0.2365 and
        // noise of about -0.0005.
        const double noise = (double(seed >> 8) / double(1u << 24) - 0.5) * 0.002;
        const double t = double(i) / 48000.0;
        // The amplitudes add up to 0.85, so even with the noise no sample reaches 1.0.
        x[i] = float(0.5 * std::sin(2 * kPi * 440.0 * t) + 0.2 * std::sin(2 * kPi * 1000.0 * t) +
                     0.1 * std::sin(2 * kPi * 110.0 * t) + 0.05 * std::sin(2 * kPi * 5000.0 * t) + noise);
    }
    return x;
}

}  // namespace

NuAnalyserViewAxes::NuAnalyserViewAxes()
    : frequencies(NuLineGraphVerticalLogFrequency::kLogMinimum, NuLineGraphVerticalLogFrequency::kLogMaximum) {}

void NuAnalyserViewAxes::Apply(NuGraphEditor& editor, int32_t floor) {
    editor.SetRangeX(NuLineGraphVerticalLogFrequency::kLogMinimum, NuLineGraphVerticalLogFrequency::kLogMaximum);
    editor.SetRangeY(double(floor), 0.0);
    editor.SetXValueToText(&NuFormatLogFrequency);
    editor.SetYValueToText(&NuFormatSignedDecibels);
    // The editor gets the addresses of this object's members, so the axes must outlive every paint
    // of the editor.
    editor.xRenderer = &frequencies;
    levels.BuildLabels(double(floor), 0.0, 10, false);
    editor.yRenderer = &levels;
}

NuAnalyserSpectrumWindow::NuAnalyserSpectrumWindow(double factor, bool colorValues)
    : NuStyledRoot("analyser.spectrum", factor) {
    NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
    NuSpectralAnalyzerSettings& s = analyser.settings;
    const NuColor colors[4] = {{0x20, 0x40, 0xE0, 255}, {0x30, 0xC0, 0x30, 255}, {0xE0, 0x80, 0x20, 255},
                               {0xC0, 0x30, 0xC0, 255}};
    for (int32_t k = 0; k < 4; ++k) {
        NuAnalyzerGraphSettings& p = s.processors[k];
        p.enabled = true;
        p.fill = true;
        p.peaks = true;
        p.showColorValues = colorValues;
        p.overrideColor = true;
        p.color = colors[k];
    }
    s.comparisonEnable = true;
    // A falling curve: 0.02 at point 0, about 0.0074 at point 400.
    for (int32_t i = 0; i < NuSpectralAnalyzerSettings::kPoints; ++i)
        s.comparison[i] = float(0.02 * std::exp(-i / 400.0));
    s.comparisonGraph.fill = false;
    s.comparisonGraph.color = NuColor{0xE0, 0xE0, 0xE0, 255};
    editor = new NuGraphEditor(this, NuString("Analyser"));
    SetClientControl(editor);
    axes.Apply(*editor, s.resolutiondB);
    graphs = std::make_unique<NuAnalyzerSpectrumGraphs>(analyser);
    analyser.graphEditor = nullptr;
    // The rate matches the one Signal() computes its samples for, which keeps the tones at their
    // stated frequencies. The analyser is configured before any samples are fed.
    analyser.Reconfigure(48000.0, true);
    analyser.UpdateGraphs();
    // The same floor the axes were given, so the levels and the scale share their lower end.
    analyser.displayFloor = double(s.resolutiondB);
    const std::vector<float> x = Signal();
    analyser.FeedBlock(analyser.channels[0], x.data(), int32_t(x.size()));
    // Updated after the feed, so the graphs are computed from the signal rather than from an empty
    // analyser.
    graphs->Update();
    graphs->AddTo(*editor);
}

// The editor points into axes and shows the graphs, all members that are destroyed after this body
// but before the base class. Deleting the children here, last one first, removes the editor while
// they still exist. The loop ends because a deleted child leaves its parent's list.
NuAnalyserSpectrumWindow::~NuAnalyserSpectrumWindow() {
    while (GetChildCount() > 0)
        delete GetChild(GetChildCount() - 1);
}

void NuRegisterAnalyserSpectrumWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        // An empty base leaves just the scale's spelling: nothing at 1.0, " x1.5" at 1.5.
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        c.Add(("analyser.spectrum" + suffix).c_str(), int32_t(NuAnalyserSpectrumWindow::kWidth * factor),
              int32_t(NuAnalyserSpectrumWindow::kHeight * factor),
              [factor] { return std::make_unique<NuAnalyserSpectrumWindow>(factor, true); });
    }
}
