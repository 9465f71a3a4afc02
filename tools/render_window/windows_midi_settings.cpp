// The MIDI settings window in the built-in default style at the three style
// scales, over a wrapper whose product has four plain levels: once as
// the menu opens it, once with two assignments on and the second one
// learning. The instance keeps its files in a temporary data folder.

#include <memory>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "effect/controller_editor.h"
#include "effect/korvell_audio_effect_plugin.h"
#include "plugin/edition.h"
#include "tests/effect/plain_state_product.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/controls/container.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"
#include "ui/window/layout.h"

namespace {

void UseScratchData() {
    static const bool once = [] {
        const NuString folder = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-render-midi"));
        NuFile::CreatePath(folder);
        NuFileSystem::SetApplicationDataRoot(folder);
        NuInstallEffectPresetBar(true);
        return true;
    }();
    (void)once;
}

// Made before the window and gone after it: its style and its plug-in.
struct MIDIParts {
    explicit MIDIParts(double factor) : style(NuMakeBuiltInStyle(factor)), edition{10, false, true, true} {
        UseScratchData();
        NuPlainStateProduct::parameterCount = 4;
        plugin = std::make_unique<NuKorvellAudioEffectPlugin>(edition);
        plugin->Initialize(NuString("TonalignLinearPhase"), NuString("Korvell"),
                           &NuDispatchTestProduct<NuPlainStateProduct>,
                           NuKorvellAudioEffectPlugin::GetEditionEditorSize(true));
    }
    std::unique_ptr<NuTexturedStyle> style;
    NuEdition edition;
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
};

// The record set up before the window is built.
MIDIParts& Assigned(MIDIParts& parts, bool assigned) {
    if (!assigned)
        return parts;
    NuMIDIControllers& c = parts.plugin->GetMIDIControllers();
    c.SetControllersEnabled(true);
    c.SetTriggerEnabled(true);
    c.AttachMIDIController(parts.plugin->GetParameterID(4));
    const int32_t record = c.AttachMIDIController(parts.plugin->GetParameterID(5));
    NuControllerRecord& r = c.GetController(record);
    r.controller = 74;
    r.channel = 2;
    r.value = 0.25;
    r.maxValue = 0.75;
    c.GetNoteController(0).enabled = true;
    return parts;
}

class MIDIPicture : private MIDIParts, public NuAudioEffectPluginToAudioPluginAdapter::ControllerEditor {
public:
    MIDIPicture(double factor, bool assigned)
        : MIDIParts(factor), ControllerEditor(*Assigned(*this, assigned).plugin, assigned ? 1 : -1, assigned) {
        SetStyle(style.get());
    }
    // The controls go while the plug-in, which they show, is whole.
    ~MIDIPicture() override {
        NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
        while (GetChildCount() > 0)
            delete GetChild(0);
    }
};

// The four multiparameter panels of the full editions' editor: one named,
// one in Switch mode and switched on, one learning, one as made.
class MultiParameterPicture : private MIDIParts, public NuWindow {
public:
    explicit MultiParameterPicture(double factor) : MIDIParts(factor) {
        plugin->GetMultiParameter(1)->SetName(NuString("Drive"));
        plugin->GetMultiParameter(2)->SetMode(kMultiParameterSwitch);
        plugin->GetMultiParameter(2)->ToggleSwitch();
        plugin->GetMultiParameter(3)->SetLearning(true);
        SetStyle(style.get());
        NuWindow::Create(*this, nullptr, NuString("MultiParameters"), 0, 0, 0, 1, 1);
        SetWindowFlag(kMoveToScreenCenter | kAutoSaveState | kCloseOnEscape, false);
        auto* panel = new NuContainer(this, NuString("MultiParameters"), false);
        (new NuLayoutTop(this))->AddControl(panel);
        plugin->CreateMultiParameterButtons(*panel);
        SetMinClientSize(static_cast<int32_t>(560 * factor), 0);
    }
    ~MultiParameterPicture() override {
        plugin->BeforeEditorDestroyed(*this);
        {
            NuSyncLocker gui(&GetGUILock(), NuERWLock::kWrite, kNuWaitForever);
            while (GetChildCount() > 0)
                delete GetChild(0);
        }
        SetStyle(nullptr);
    }
};

std::string Name(const char* base, double factor) {
    return std::string("midi settings ") + base + NuWindowCatalogue::NameAtScale("", factor);
}

}  // namespace

void NuRegisterMIDISettingsWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0})
        for (bool assigned : {false, true})
            catalogue.AddDialog(Name(assigned ? "learning" : "empty", factor).c_str(), [factor, assigned] {
                return std::unique_ptr<NuWindow>(new MIDIPicture(factor, assigned));
            });
}

void NuRegisterMultiParameterButtonWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0})
        catalogue.AddDialog(
            (std::string("effect.multiparameters") + (NuWindowCatalogue::NameAtScale("", factor))).c_str(),
            [factor] { return std::unique_ptr<NuWindow>(new MultiParameterPicture(factor)); });
}
