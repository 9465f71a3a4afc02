// The analyser's sonogram: 200 rows of a generated logarithmic sweep from
// 20 Hz to 20 kHz, the newest at the bottom, in a graph editor of the
// analyser view's size, at the three style scales.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/erw_lock.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "tools/render_window/analyser_spectrum_window.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphs/graph_editor.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kRows = 200;

// Feeds the sweep once the first paint has built the ring, then paints the
// rows it queued.
class SweptSonogram : public NuGraph {
public:
    SweptSonogram() {
        analyzer.settings.sonogramEnabled = true;
        analyzer.settings.enabled = false;
        analyzer.Reconfigure(44100.0, true);
        analyzer.displayFloor = analyzer.settings.resolutiondB;
    }
    void Paint(NuGraphEditor& editor, NuDrawer& drawer) override {
        analyzer.sonogram.Paint(editor, drawer);
        if (!fed_ && analyzer.sonogram.GetRingSize() > 0) {
            fed_ = true;
            // One row per hop of 1024 samples (FFT 4096, overlap 4x).
            const int32_t n = 4096 + (kRows - 1) * 1024;
            std::vector<float> sweep(n);
            const double rate = 44100.0, ratio = std::log(1000.0);
            double phase = 0.0;
            for (int32_t i = 0; i < n; ++i) {
                phase += 2 * kPi * 20.0 * std::exp(ratio * i / n) / rate;
                sweep[i] = float(0.5 * std::sin(phase));
            }
            analyzer.FeedBlock(analyzer.channels[0], sweep.data(), n);
            analyzer.sonogram.Paint(editor, drawer);
        }
    }

    NuSpectralAnalyzerAdvanced analyzer;

private:
    bool fed_ = false;
};

class SonogramWindow : public NuStyledRoot {
public:
    explicit SonogramWindow(double factor) : NuStyledRoot("analysersonogram", factor) {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        editor = new NuGraphEditor(this, NuString("Analyser"));
        SetClientControl(editor);
        axes.Apply(*editor, sonogram.analyzer.settings.resolutiondB);
        editor->AddGraph(&sonogram, false);
    }
    ~SonogramWindow() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

    NuGraphEditor* editor;
    SweptSonogram sonogram;
    NuAnalyserViewAxes axes;
};

}  // namespace

void NuRegisterAnalyserSonogramWindows(NuWindowCatalogue& c) {
    // Key pixels: the newest row, at the bottom of the area, is red where
    // the sweep ended near 20 kHz; 60 rows up that column is background.
    struct Scale {
        double factor;
        const char* suffix;
        int32_t x, bottom;
    };
    const NuColor red{0, 0, 252, 255}, background{31, 28, 27, 255};
    for (const Scale& s : {Scale{1.0, "", 750, 234}, Scale{1.5, " x1.5", 1131, 358}, Scale{2.0, " x2", 1510, 481}}) {
        const double factor = s.factor;
        // The first paint feeds the sweep and paints the sonogram over its
        // empty rows once more: later paints show the rows alone.
        c.Add((std::string("analyser.sonogram") + s.suffix).c_str(), int32_t(800 * factor), int32_t(280 * factor),
              [factor] { return std::make_unique<SonogramWindow>(factor); },
              {{s.x, s.bottom, red}, {s.x, s.bottom - 60, background}})
            .firstPaintStep = true;
    }
}
