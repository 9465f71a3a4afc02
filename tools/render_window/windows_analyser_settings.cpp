// The analyser settings window over the real product, on its "Settings"
// page and on its "Prefiltering" page, at the three style scales.
#include <memory>
#include <string>

#include "editor/analyser_settings_window.h"
#include "editor/product_editor_contents.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/container.h"
#include "ui/controls/tab_set.h"
#include "ui/style/textured_style.h"

namespace {

// The product with its page and the style, made before the window and gone
// after it.
struct AnalyserSettingsHost {
    // The initialisers run in the order the members are declared, product first and style last,
    // whatever order this list has.
    explicit AnalyserSettingsHost(double factor)
        : product(std::make_unique<TonalignAudioEffectPlugin>(NuEdition{10, true, true, true})),
          page(std::make_unique<NuContainer>(nullptr, NuString("UserControls"))),
          style(NuMakeBuiltInStyle(factor)) {
        product->InitProcessing(2, 48000.0);
        NuCreateProductEditorContents(*product, *page);
    }
    // Left to themselves the members would go in reverse order, the style first. The explicit
    // resets take the page down before the product its contents were built from, and both while
    // the style still exists.
    ~AnalyserSettingsHost() {
        page.reset();
        product.reset();
    }
    std::unique_ptr<TonalignAudioEffectPlugin> product;
    std::unique_ptr<NuContainer> page;
    std::unique_ptr<NuTexturedStyle> style;
};

// The host has to stay the first base: bases are built in the order listed, so product is already
// set when the window's constructor is handed product->analyser, and on the way out the window
// base is gone before the host frees the product.
class RenderedAnalyserSettings : private AnalyserSettingsHost, public NuAnalyzerSettingsWindow {
public:
    RenderedAnalyserSettings(double factor, int32_t tab)
        : AnalyserSettingsHost(factor), NuAnalyzerSettingsWindow(NuString("AnalyzerSettings"), product->analyser) {
        SetStyle(style.get());
        SetWindowFlag(kMoveToScreenCenter | kCloseOnEscape, false);
        GetTabSet()->Select(tab, false);
    }
    // Runs before either base is destroyed, so the window lets go of the style while the host
    // still owns it.
    ~RenderedAnalyserSettings() override { SetStyle(nullptr); }
};

}  // namespace

void NuRegisterAnalyserSettingsWindows(NuWindowCatalogue& catalogue) {
    const struct {
        const char* name;
        int32_t tab;
    } pages[] = {{"editor.analysersettings", 0}, {"editor.analysersettings.prefilter", 1}};
    for (const auto& p : pages)
        for (double factor : {1.0, 1.5, 2.0}) {
            std::string name = p.name;
            name = NuWindowCatalogue::NameAtScale(name, factor);
            // The maker is kept and called after this function has returned, when pages no longer
            // exists. It therefore captures plain copies of the tab and the factor, never p.
            const int32_t tab = p.tab;
            catalogue.AddDialog(name.c_str(), [tab, factor]() -> std::unique_ptr<NuWindow> {
                return std::make_unique<RenderedAnalyserSettings>(factor, tab);
            });
        }
}
