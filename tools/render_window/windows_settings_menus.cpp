// The main menu, the channel-mode menu, the settings window and the
// surround window of the effect layer, in the built-in default style at
// the three style scales, over a wrapper of a four-level test product: the
// settings window once for a stereo instance and once for one with
// surround channels. The instance keeps its files in a temporary folder.

#include <memory>
#include <string>

#include "effect/korvell_audio_effect_plugin.h"
#include "effect/settings_window.h"
#include "plugin/edition.h"
#include "tests/effect/plain_state_product.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/graphics/bitmap.h"
#include "ui/draw/drawer.h"
#include "ui/graphics/color_op.h"
#include "ui/lists/menu.h"
#include "ui/style/textured_style.h"
#include "ui/window/window_system.h"

namespace {

// Made before the window and gone after it: its style and its plug-in.
struct Parts {
    Parts(double factor, bool surround) : style(NuMakeBuiltInStyle(factor)), edition{10, false, true, true} {
        NuUseRenderPresetData();
        NuPlainStateProduct::parameterCount = 4;
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"),
                           &NuDispatchTestProduct<NuPlainStateProduct>,
                           NuKorvellAudioEffectPlugin::GetEditionEditorSize(true));
        plugin->SetChannelNames(1, surround);
        if (surround)
            plugin->SetRequestedChannelMode(7);
    }
    std::unique_ptr<NuTexturedStyle> style;
    NuEdition edition;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
};

template <typename W>
class Picture : private Parts, public W {
public:
    Picture(double factor, bool surround) : Parts(factor, surround), W(*plugin) { this->SetStyle(style.get()); }
    // The controls go while the plug-in, which they show, is whole.
    ~Picture() override {
        NuSyncLocker gui(&this->GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        while (this->GetChildCount() > 0)
            delete this->GetChild(0);
    }
};

// A menu is a window of its own: the picture shows it as the window system
// rendered it.
class MenuPicture : public NuWindow {
public:
    MenuPicture(double factor, bool main) : NuWindow(nullptr, NuString("MenuPicture")) {
        Parts parts(factor, false);
        NuWindowSystem* system = NuWindowSystem::GetInstalled();
        NuMenu menu(nullptr, NuString(main ? "MixerModeMenu" : "ChannelModeMenu"));
        menu.SetStyle(parts.style.get());
        if (main)
            NuKorvellAudioEffectPlugin::FillMainMenu(menu, 1, true);
        else
            parts.plugin->FillChannelModeMenu(menu);
        if (system != nullptr) {
            menu.Show(nullptr);
            menu.SetCurrentIndex(main ? 1 : 3, false);
            system->RenderToBitmap(menu, shot_);
            menu.CancelMenu();
            menu.Hide();
        }
        const int32_t width = shot_.IsEmpty() ? 10 : shot_.GetWidth();
        const int32_t height = shot_.IsEmpty() ? 10 : shot_.GetHeight();
        NuWindow::Create(*this, nullptr, NuString("menu"), 0, 0, 0, width, height);
        SetCaptionType(0);
        SetWindowSizeSet(true);
        GetFlags().adaptSize = false;
        SetSize(width, height);
    }
    void Paint(NuDrawer& drawer) override {
        drawer.FillRectangle(GetOwnRect(), NuWindowCatalogue::kBackground, kNuColorOpCopy);
        if (!shot_.IsEmpty())
            drawer.BitBlt(NuRect{0, 0, shot_.GetWidth() - 1, shot_.GetHeight() - 1}, &shot_, NuPoint{0, 0}, 255,
                          kNuColorOpCopy);
    }

private:
    NuBitmap shot_;
};

std::string Name(const char* base, double factor) {
    return std::string(base) + NuWindowCatalogue::NameAtScale("", factor);
}

}  // namespace

void NuRegisterSettingsMenuWindows(NuWindowCatalogue& catalogue) {
    using Settings = NuKorvellAudioEffectPlugin::SettingsWindow;
    for (double factor : {1.0, 1.5, 2.0}) {
        catalogue.AddDialog(Name("settings window", factor).c_str(),
                            [factor] { return std::unique_ptr<NuWindow>(new Picture<Settings>(factor, false)); });
        catalogue.AddDialog(Name("settings window surround", factor).c_str(),
                            [factor] { return std::unique_ptr<NuWindow>(new Picture<Settings>(factor, true)); });
        catalogue.AddDialog(Name("surround settings window", factor).c_str(), [factor] {
            return std::unique_ptr<NuWindow>(new Picture<Settings::SurroundSettingsWindow>(factor, true));
        });
        catalogue.AddDialog(Name("main menu", factor).c_str(),
                            [factor] { return std::unique_ptr<NuWindow>(new MenuPicture(factor, true)); });
        catalogue.AddDialog(Name("channel mode menu", factor).c_str(),
                            [factor] { return std::unique_ptr<NuWindow>(new MenuPicture(factor, false)); });
    }
}
