// The editor of every edition, frame, header and the product page over
// the real product, in the built-in default style at the three style scales. The
// instance keeps its files in a temporary data folder.
#include <memory>
#include <string>

#include "core/file.h"
#include "core/file_system.h"
#include "editor/bands_panel.h"
#include "editor/product_editor_contents.h"
#include "effect/custom_editor.h"
#include "equalizer/product/product_interface.h"
#include "plugin/audio_plugin_adapter.h"
#include "plugin/edition.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/parameters/group_panel_builder.h"
#include "ui/parameters/plugin_parameters.h"
#include "ui/presets/effect_preset_bar.h"
#include "ui/style/textured_style.h"

namespace {

struct EditionCase {
    const char* name;
    NuEdition edition;
};

const EditionCase kEditions[] = {
    {"TonalignLinearPhase", {10, true, true, true, "TonalignLinearPhase"}},
    {"Tonalign", {10, false, true, true, "Tonalign"}},
    {"TonalignLinearPhaseMini", {6, true, false, false, "TonalignLinearPhaseMini"}},
    {"TonalignMini", {6, false, false, false, "TonalignMini"}},
};

// The product interface of one edition (the deliverables' own reads the
// edition they were linked with).
template <int E>
int64_t EditionInterface(void* object, int64_t operation, NuPluginCallArguments* arguments) {
    return NuTonalignInterfaceForEdition(kEditions[E].edition, object, operation, arguments);
}

const NuPluginInterfaceFunction kInterfaces[] = {&EditionInterface<0>, &EditionInterface<1>, &EditionInterface<2>,
                                                 &EditionInterface<3>};

void UseScratchData() {
    static const bool once = [] {
        const NuString folder = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-render-effect"));
        NuFile::CreatePath(folder);
        NuFileSystem::SetApplicationDataRoot(folder);
        NuPluginParameters::SetGroupBuilder(&NuBuildGroupPanel);
        NuInstallEffectPresetBar(true);
        NuInstallProductEditor(true);
        return true;
    }();
    (void)once;
}

// The instance and the style, made before the window and gone after it.
struct Instance {
    Instance(int e, double factor)
        : plugin(std::make_unique<NuKorvellAudioEffectPlugin>(kEditions[e].edition)),
          style(NuMakeBuiltInStyle(factor)) {
        plugin->InitializeEdition(NuString(kEditions[e].name), kInterfaces[e]);
    }
    std::unique_ptr<NuKorvellAudioEffectPlugin> plugin;
    std::unique_ptr<NuTexturedStyle> style;
};

NuBandsPanel* FindBandsPanel(NuControl& control) {
    if (auto* panel = dynamic_cast<NuBandsPanel*>(&control))
        return panel;
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        if (NuBandsPanel* panel = FindBandsPanel(*control.GetChild(i)))
            return panel;
    return nullptr;
}

// A host that gives the editor every size it asks for (the plug-in does
// not own this editor, so the host resizes it).
class AgreeingHost : public NuAudioPluginAdapter {
public:
    explicit AgreeingHost(NuControl& editor) : editor_(editor) {}
    void SendAutomation(int32_t, double) override {}
    void SendBypassAutomation(bool) override {}
    void GenerateMIDIEvent(int32_t, const uint8_t*) override {}
    void ReportLatency() override {}
    bool ChangeEditorSize(int32_t width, int32_t height) override {
        editor_.Resize(width, height);
        return true;
    }

private:
    NuControl& editor_;
};

// The editor as a host opens it, its contents built by the instance and
// sized as the plug-in sizes it; with bands, the "Bands" panel opened as
// the user opens it, in a host that grows its window for the table.
class RenderedEditor : private Instance, public NuKorvellAudioEffectPlugin::NuCustomEditor {
public:
    RenderedEditor(int e, double factor, bool bands = false)
        : Instance(e, factor), NuCustomEditor(plugin.get(), nullptr), host_(*this) {
        SetStyle(style.get());
        NuWindow::Create(*this, nullptr, NuString(), 0, 0, 0, 1, 1);
        SetWindowFlag(kMoveToScreenCenter | kAutoSaveState | kCloseOnEscape, false);
        plugin->CreateEditorContents(*this);
        plugin->ApplyEditorSize(*this);
        if (bands)
            if (NuBandsPanel* panel = FindBandsPanel(*this)) {
                RelayoutChildren();
                plugin->SetHostAdapter(&host_);
                panel->SetCollapsed(false);
                plugin->SetHostAdapter(nullptr);
            }
    }
    ~RenderedEditor() override {
        plugin->BeforeEditorDestroyed(*this);
        Detach();
        DestroyChildren(0);
        ClearStateObjects();
        SetStyle(nullptr);
    }

private:
    AgreeingHost host_;
};

std::string Name(int e, double factor, bool bands) {
    std::string name = std::string("effect.editor.") + kEditions[e].name + (bands ? ".bands" : "");
    name = NuWindowCatalogue::NameAtScale(name, factor);
    return name;
}

}  // namespace

void NuRegisterEffectEditorWindows(NuWindowCatalogue& catalogue) {
    for (bool bands : {false, true})
        for (int e = 0; e < 4; ++e)
            for (double factor : {1.0, 1.5, 2.0})
                catalogue.AddDialog(Name(e, factor, bands).c_str(), [e, factor, bands]() -> std::unique_ptr<NuWindow> {
                    UseScratchData();
                    return std::make_unique<RenderedEditor>(e, factor, bands);
                });
}
