// The analyser's prefiltering page in a plain window: the depth row over
// the curve's graph editor with its preset bar, a weighting curve drawn in,
// at the three style scales.
#include <memory>
#include <string>

#include "core/erw_lock.h"
#include "editor/analyser_prefilter_page.h"
#include "equalizer/analyser/advanced_analyzer.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/container.h"
#include "ui/window/layout.h"

namespace {

class PrefilterPageWindow : public NuStyledRoot {
public:
    static constexpr int32_t kWidth = 620;
    static constexpr int32_t kHeight = 420;

    explicit PrefilterPageWindow(double factor) : NuStyledRoot("editor.prefilterpage", factor) {
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        NuEnvelope& curve = analyser.settings.prefilter;
        curve.Points.DeleteAll();
        // Roughly the ear's weighting: deep in the bass, a little lift near 3 kHz.
        const double points[][2] = {{curve.MinX, -50.0}, {2.0, -19.0}, {2.7, -4.0}, {3.0, 0.0},
                                    {3.4, 1.2},          {4.0, -2.5},  {curve.MaxX, -9.0}};
        for (const auto& p : points)
            curve.Points.AddPoint(p[0], p[1]);
        analyser.settings.depth = 0.75;
        auto* container = new NuContainer(this, NuString("Prefilter"));
        container->SetControlType(kControlTypeEmpty);
        (new NuLayoutVertical(this))->AddControl(container);
        page = std::make_unique<NuAnalyzerPrefilterPage>(analyser, *container, *this);
    }
    ~PrefilterPageWindow() override {
        page.reset();
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

    NuSpectralAnalyzerAdvanced analyser;
    std::unique_ptr<NuAnalyzerPrefilterPage> page;
};

}  // namespace

void NuRegisterPrefilterPageWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        c.Add(("editor.prefilterpage" + suffix).c_str(), int32_t(PrefilterPageWindow::kWidth * factor),
              int32_t(PrefilterPageWindow::kHeight * factor),
              [factor] { return std::make_unique<PrefilterPageWindow>(factor); });
    }
}
