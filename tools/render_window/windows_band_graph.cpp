// The spectrum viewer with the band points after an Equalize of a coloured
// target towards a flat source: the fitted bands drawn with their images
// and width handles over the response, at the three style scales.
#include <cmath>
#include <memory>
#include <string>

#include "core/erw_lock.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"

namespace {

class BandGraphWindow : public NuStyledRoot {
public:
    static constexpr int32_t kWidth = 800;
    static constexpr int32_t kHeight = 560;

    explicit BandGraphWindow(double factor)
        : NuStyledRoot("editor.bands", factor), product(NuEdition{10, true, true, true}) {
        product.InitProcessing(2, 48000.0);
        product.Reset();
        constexpr int32_t kBins = TonalignAudioEffectPlugin::kPoints;
        // Two broad bumps and a tilt against a flat source.
        for (int32_t i = 0; i < kBins; ++i) {
            const double db = -6.0 * i / 1023.0 + 8.0 * std::exp(-std::pow((i - 300) / 60.0, 2.0)) -
                              6.0 * std::exp(-std::pow((i - 780) / 80.0, 2.0));
            product.targetSpectrum[i] = static_cast<float>(std::pow(10.0, db / 20.0));
            product.sourceSpectrum[i] = 0.25f;
        }
        product.targetAnalysisDefined = 1;
        product.sourceAnalysisDefined = 1;
        product.Equalize(false);
        NuSyncLocker lock(GetLock(), NuERWLock::kWrite, kNuWaitForever);
        NuCreateProductEditorContents(product, *this);
    }
    ~BandGraphWindow() override {
        while (GetChildCount() > 0)
            delete GetChild(GetChildCount() - 1);
    }

    TonalignAudioEffectPlugin product;
};

}  // namespace

void NuRegisterBandGraphWindows(NuWindowCatalogue& c) {
    for (const double factor : {1.0, 1.5, 2.0}) {
        const std::string suffix = NuWindowCatalogue::NameAtScale("", factor);
        c.Add(("editor.bands" + suffix).c_str(), int32_t(BandGraphWindow::kWidth * factor),
              int32_t(BandGraphWindow::kHeight * factor), [factor] { return std::make_unique<BandGraphWindow>(factor); });
    }
}
