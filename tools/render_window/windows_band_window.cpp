// The band window of the full linear-phase edition over the real product:
// a Peak band at +6 dB and a 12-dB low-pass of order 2, at the three style
// scales.
#include <memory>
#include <string>

#include "editor/band_window.h"
#include "editor/product_editor_contents.h"
#include "equalizer/filter_type.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/container.h"
#include "ui/style/textured_style.h"

namespace {

// The product with its page and the style, made before the window and gone
// after it.
struct BandWindowHost {
    BandWindowHost(double factor, int32_t band, int32_t type, int32_t order, double gain)
        : product(std::make_unique<TonalignAudioEffectPlugin>(NuEdition{10, true, true, true})),
          page(std::make_unique<NuContainer>(nullptr, NuString("UserControls"))),
          style(NuMakeBuiltInStyle(factor)) {
        product->InitProcessing(2, 48000.0);
        BandPoint& point = product->GetEqualizer().GetBands()[band];
        point.type = type;
        point.order = order;
        point.gain = gain;
        point.enabled = 1;
        NuCreateProductEditorContents(*product, *page);
        viewer = NuFindProductViewer(*page);
    }
    ~BandWindowHost() {
        page.reset();
        product.reset();
    }
    std::unique_ptr<TonalignAudioEffectPlugin> product;
    std::unique_ptr<NuContainer> page;
    std::unique_ptr<NuTexturedStyle> style;
    NuProductViewer* viewer = nullptr;
};

class RenderedBandWindow : private BandWindowHost, public NuBandWindow {
public:
    RenderedBandWindow(double factor, int32_t band, int32_t type, int32_t order, double gain)
        : BandWindowHost(factor, band, type, order, gain), NuBandWindow(*viewer, band) {
        SetStyle(style.get());
        SetWindowFlag(kMoveToScreenCenter | kCloseOnEscape, false);
        // The window was built in the default style: its icons again at this one.
        UpdateTypeButtons();
    }
    ~RenderedBandWindow() override { SetStyle(nullptr); }
};

struct Case {
    const char* name;
    int32_t band;
    int32_t type;
    int32_t order;
    double gain;
};

const Case kCases[] = {
    {"peak", 5, FilterType::Peak, 0, 6.0},
    {"lowpass", 3, FilterType::LowPass, 2, 0.0},
};

}  // namespace

void NuRegisterBandWindows(NuWindowCatalogue& catalogue) {
    for (const Case& c : kCases)
        for (double factor : {1.0, 1.5, 2.0}) {
            std::string name = std::string("editor.bandwindow.") + c.name;
            name = NuWindowCatalogue::NameAtScale(name, factor);
            // The product's page the window works on is made outside any
            // window, under the tool's default style, as before.
            catalogue
                .AddDialog(name.c_str(),
                           [c, factor]() -> std::unique_ptr<NuWindow> {
                               return std::make_unique<RenderedBandWindow>(factor, c.band, c.type, c.order, c.gain);
                           })
                .madeInItsStyle = false;
        }
}
