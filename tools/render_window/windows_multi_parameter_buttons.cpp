// The four multiparameter panels of the full editions' editor in the
// built-in default style at the three style scales: one named, one in
// Switch mode and switched on, one learning, one as made.
#include <memory>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "core/erw_lock.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tests/effect/plain_state_product.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/container.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"
#include "ui/window/window.h"

namespace {

// Renders the multiparameter panels from a real plug-in wrapper around a test product. The parts
// hold the style and a plug-in already set to the wanted states, and the picture builds its window
// on top of them. The data folder is redirected into the temporary folder by a static initialiser,
// so this happens once however many pictures are made.
void UseScratchData() {
    static const bool once = [] {
        const NuString folder =
            NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-render-multiparameters"));
        NuFile::CreatePath(folder);
        NuFileSystem::SetApplicationDataRoot(folder);
        return true;
    }();
    (void)once;
}

struct Parts {
    explicit Parts(double factor) : style(NuMakeBuiltInStyle(factor)), edition{10, false, true, true} {
        // Comes before the plug-in is made, so the plug-in starts with the data root already
        // redirected.
        UseScratchData();
        NuPlainStateProduct::parameterCount = 4;
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"),
                           &NuDispatchTestProduct<NuPlainStateProduct>,
                           NuKorvellAudioEffectPlugin::GetEditionEditorSize(true));
        // Indexes 1 to 3 are changed and index 0 is left as made, which gives the four panels
        // their different looks.
        plugin->GetMultiParameter(1)->SetName(NuString("Drive"));
        plugin->GetMultiParameter(2)->SetMode(kMultiParameterSwitch);
        plugin->GetMultiParameter(2)->ToggleSwitch();
        plugin->GetMultiParameter(3)->SetLearning(true);
    }
    std::unique_ptr<NuTexturedStyle> style;
    NuEdition edition;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
};

// The parts are the first base, so they are constructed before the window and destroyed after it.
// Swapping the bases would take the style and plug-in away from a living window.
class Picture : private Parts, public NuWindow {
public:
    explicit Picture(double factor) : Parts(factor) {
        SetStyle(style.get());
        NuWindow::Create(*this, nullptr, NuString("MultiParameters"), 0, 0, 0, 1, 1);
        SetWindowFlag(kMoveToScreenCenter | kAutoSaveState | kCloseOnEscape, false);
        auto* panel = new NuContainer(this, NuString("MultiParameters"), false);
        (new NuLayoutTop(this))->AddControl(panel);
        plugin->CreateMultiParameterButtons(*panel);
        // The window was created at 1 by 1, so its width comes from here: 560, 840 or 1120 for the
        // three factors.
        SetMinClientSize(static_cast<int32_t>(560 * factor), 0);
    }
    // The controls go while the plug-in, which they show, is whole.
    ~Picture() override {
        // The plug-in is told first, while the controls still exist. They are then deleted under
        // the GUI write lock, and the style pointer is cleared last.
        plugin->BeforeEditorDestroyed(*this);
        {
            NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
            while (GetChildCount() > 0)
                delete GetChild(0);
        }
        SetStyle(nullptr);
    }
};

std::string Name(double factor) {
    // Comparing doubles exactly works because 1.0 and 1.5 have exact binary forms. Any other
    // factor is named "@2", so a new scale needs its own case here.
    return std::string("effect.multiparameters") + (factor == 1.0 ? "" : factor == 1.5 ? "@1.5" : "@2");
}

}  // namespace

void NuRegisterMultiParameterButtonWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0})
        catalogue.AddDialog(Name(factor).c_str(),
                            [factor] { return std::unique_ptr<NuWindow>(new Picture(factor)); });
}
