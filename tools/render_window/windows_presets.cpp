// The preset window over a small collection of folders and presets, in the
// built-in default style at the three style scales. The collection lives in
// a temporary data folder, so rendering never reaches the user's folders.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "tests/ui/presets/named_preset_type.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/presets/preset_bar.h"
#include "ui/presets/preset_window.h"
#include "ui/style/textured_style.h"
#include "ui/values/enum_names.h"

namespace {

const char* const kCollection =
    "<NuRenderSamplepresetspresets>"
    "<preset name=\"Warm vocal\"/><preset name=\"Bright acoustic guitar\"/><preset name=\"Flat\"/>"
    "<preset name=\"Broadcast voice\"/><preset name=\"\"/>"
    "<Directory Name=\"Bass\"><preset name=\"Deep\"/><Directory Name=\"Warm\"/><Directory Name=\"Punchy\"/>"
    "</Directory><Directory Name=\"Drums\"><Directory Name=\"Overheads\"/></Directory>"
    "<Directory Name=\"Mastering\"/></NuRenderSamplepresetspresets>";

// The owner the window takes its style from, made before the window and
// gone after it.
struct StyledOwner {
    explicit StyledOwner(double factor) : root(std::make_unique<NuStyledRoot>("presets.owner", factor)) {
        NuWindow::Create(*root, nullptr, NuString("Owner"), 0, 0, 0, 1, 1);
    }
    std::unique_ptr<NuStyledRoot> root;
    std::unique_ptr<NuPresetManagerT<NuNamedPresetType>> manager;
};

class SampleWindow : private StyledOwner, public NuPresetWindowT<NuNamedPresetType> {
public:
    SampleWindow(std::unique_ptr<NuPresetManagerT<NuNamedPresetType>> owned, double factor)
        : StyledOwner(factor), NuPresetWindowT<NuNamedPresetType>(*owned, root.get()) {
        manager = std::move(owned);
    }
    ~SampleWindow() override {
        // The children go while the style they were measured with lives.
        DestroyChildren(0);
    }
};

std::unique_ptr<NuWindow> MakePresets(double factor) {
    NuUseRenderPresetData();
    static NuNamedPresetType sample;
    auto manager = std::make_unique<NuPresetManagerT<NuNamedPresetType>>();
    manager->SetCategory(NuString("NuRenderSample"));
    manager->SetOwner(&sample);
    const NuString path = manager->GetPresetFilePath();
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    if (std::FILE* file = NuFileSystem::OpenFile(path, "w+b")) {
        std::fwrite(kCollection, 1, std::strlen(kCollection), file);
        std::fclose(file);
    }
    // The first preset of "Bass" is current, so the window opens on it.
    manager->SetCurrentPresetIndex(5);
    return std::make_unique<SampleWindow>(std::move(manager), factor);
}

std::string Name(double factor) {
    return std::string("presets window") + NuWindowCatalogue::NameAtScale("", factor);
}

// An editor's window with a preset bar (full or short) before its standard
// caption buttons, and the Random button before the full bar.
class BarWindow : public NuStyledRoot {
public:
    BarWindow(bool full, double factor) : NuStyledRoot(full ? "presets.bar" : "presets.shortbar", factor) {
        manager_.SetCategory(NuString("NuRenderSample"));
        manager_.SetOwner(&sample_);
        SetControlType(kControlTypeWindow);
        SetCaption(NuString(full ? "Signal generator" : "Parameters"), kCaptionTypeNormal);
        SetHelp(NuString("An editor with a preset bar."));
        SetShowHelp(0x0F);
        if (full)
            manager_.CreateRandomButton(this);
        manager_.CreatePresetBar(this, full, false);
    }
    ~BarWindow() override { ClearStateObjects(); }
    void Paint(NuDrawer& drawer) override { NuWindow::Paint(drawer); }

private:
    NuNamedPresetType sample_;
    NuPresetManagerT<NuNamedPresetType> manager_;
};

}  // namespace

void NuUseRenderPresetData() {
    static const bool once = [] {
        const NuString folder = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathTemp), NuString("nu-render-presets"));
        NuFile::CreatePath(folder);
        NuFileSystem::SetApplicationDataRoot(folder);
        return true;
    }();
    (void)once;
}

void NuRegisterPresetWindows(NuWindowCatalogue& catalogue) {
    for (double factor : {1.0, 1.5, 2.0})
        catalogue.AddDialog(Name(factor).c_str(), [factor] { return MakePresets(factor); });
    // Add keeps the name's characters: literals only.
    struct Bar {
        const char* name;
        bool full;
        double factor;
    };
    const Bar bars[] = {{"preset bar", true, 1.0},        {"preset bar short", false, 1.0},
                        {"preset bar x1.5", true, 1.5},   {"preset bar short x1.5", false, 1.5},
                        {"preset bar x2", true, 2.0},     {"preset bar short x2", false, 2.0}};
    for (const Bar& bar : bars) {
        const bool full = bar.full;
        const double factor = bar.factor;
        catalogue.Add(bar.name, static_cast<int32_t>((full ? 540 : 340) * factor), static_cast<int32_t>(60 * factor),
                      [full, factor] { return std::unique_ptr<NuWindow>(new BarWindow(full, factor)); });
    }
}
