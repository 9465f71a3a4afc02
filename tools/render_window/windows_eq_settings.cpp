// The automatic equalization's settings window over the real product of
// the full linear-phase edition, with the curve's preset bar as the
// editions install it, at the three style scales.
#include <memory>
#include <string>

#include "editor/eq_settings_window.h"
#include "equalizer/product/tonalign_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/presets/envelope_preset_bar.h"
#include "ui/style/textured_style.h"

namespace {

// The product and the style, made before the window and gone after it.
struct EqSettingsHost {
    explicit EqSettingsHost(double factor)
        : product(std::make_unique<TonalignAudioEffectPlugin>(NuEdition{10, true, true, true})),
          style(NuMakeBuiltInStyle(factor)) {}
    std::unique_ptr<TonalignAudioEffectPlugin> product;
    std::unique_ptr<NuTexturedStyle> style;
};

class RenderedEqSettings : private EqSettingsHost, public NuEqSettingsWindow {
public:
    explicit RenderedEqSettings(double factor) : EqSettingsHost(factor), NuEqSettingsWindow(*product) {
        SetStyle(style.get());
        SetWindowFlag(kMoveToScreenCenter | kCloseOnEscape, false);
    }
    ~RenderedEqSettings() override { SetStyle(nullptr); }
};

}  // namespace

void NuRegisterEqSettingsWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0}) {
        std::string name = "editor.eqsettings";
        name = NuWindowCatalogue::NameAtScale(name, factor);
        catalogue.AddDialog(name.c_str(), [factor]() -> std::unique_ptr<NuWindow> {
            NuInstallEnvelopePresetBar(true);
            return std::make_unique<RenderedEqSettings>(factor);
        });
    }
}
