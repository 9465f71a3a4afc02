// The full edition's first screen over the real product, in the built-in
// default style at the three style scales: the active presets panel with two
// entries, three named multiparameters (two of them in a group) and the
// meters holding levels. The instance reads its active presets file from a
// temporary data folder, which is emptied again once the list is read.
#include <memory>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "editor/product_editor_contents.h"
#include "effect/custom_editor.h"
#include "equalizer/product/product_interface.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/composite/peak_meter.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"

namespace {

const NuEdition kEdition{10, true, true, true, "TonalignLinearPhase"};

int64_t EditionInterface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
    return NuTonalignInterfaceForEdition(kEdition, object, operation, arguments);
}

NuString ActivePresetsFile() {
    const NuString folder = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-render-active"));
    NuFile::CreatePath(folder);
    NuFileSystem::SetApplicationDataRoot(folder);
    NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
    NuInstallEffectPresetBar(true);
    NuInstallProductEditor(true);
    const NuString data = NuFile::GetSystemPath(kNuPathUserData);
    NuFile::CreatePath(data);
    return NuFile::CombinePath(data, NuString("TonalignLinearPhasepresets.active"));
}

// The instance and the style, made before the window and gone after it.
struct Instance {
    explicit Instance(double factor)
        : plugin(std::make_unique<NuKorvellAudioEffectPlugin>(kEdition)), style(NuMakeBuiltInStyle(factor)) {
        const NuString file = ActivePresetsFile();
        NuXMLItem root{NuString("ActivePresets")};
        for (const char* name : {"Vocal presence", "Warm master"})
            root.AddSubItem(NuString("preset"))->SetAttribute(NuString("Name"), NuString(name));
        root.SaveToFile(file, false);
        plugin->InitializeEdition(NuString(kEdition.productName), &EditionInterface);
        // No other window of the catalogue may find the file.
        NuFile::Delete(file);
        const char* const names[][2] = {{"Air", "Tone"}, {"Body", "Tone"}, {"Bypass EQ", ""}};
        for (int32_t i = 0; i < 3; ++i) {
            NuMultiParameter& multiParameter = *plugin->GetMultiParameter(i);
            multiParameter.SetName(NuString(names[i][0]));
            multiParameter.SetGroup(NuString(names[i][1]));
        }
        plugin->GetMultiParameter(2)->SetMode(kMultiParameterSwitch);
        plugin->SetSampleRate(48000.0);
        plugin->SetChannelCounts(2, 2);
        plugin->InitProcessing();
    }
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
    std::unique_ptr<NuTexturedStyle> style;
};

class ActivePresetsPicture : private Instance, public NuKorvellAudioEffectPlugin::NuCustomEditor {
public:
    explicit ActivePresetsPicture(double factor) : Instance(factor), NuCustomEditor(plugin.get(), nullptr) {
        SetStyle(style.get());
        NuWindow::Create(*this, nullptr, NuString(), 0, 0, 0, 1, 1);
        SetWindowFlag(kMoveToScreenCenter | kAutoSaveState | kCloseOnEscape, false);
        plugin->CreateEditorContents(*this);
        SetMinClientSize(plugin->GetEditorWidth(), plugin->GetEditorHeight());
        NuPeakMeter::SharedState& state = *plugin->GetMeterState();
        for (int32_t c = 0; c < 2; ++c) {
            state.levels[0].AddValue(c, c == 0 ? 0.5 : 0.35, 256);
            state.levels[2].AddValue(c, c == 0 ? 0.7 : 0.6, 256);
        }
        for (NuPeakMeter::Item* meter : state.meters)
            if (meter != nullptr)
                meter->UpdateDisplay();
    }
    ~ActivePresetsPicture() override {
        plugin->BeforeEditorDestroyed(*this);
        Detach();
        DestroyChildren(0);
        ClearStateObjects();
        SetStyle(nullptr);
    }
};

std::string Name(double factor) {
    std::string name("effect.activepresets");
    name = NuWindowCatalogue::NameAtScale(name, factor);
    return name;
}

}  // namespace

void NuRegisterActivePresetsWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0})
        catalogue.AddDialog(Name(factor).c_str(), [factor]() -> std::unique_ptr<NuWindow> {
            return std::make_unique<ActivePresetsPicture>(factor);
        });
}
