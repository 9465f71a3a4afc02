// The sonogram's colour map editor over the analyser's default colours, with
// its preset bar in the caption; its preset menu and preset window over a
// few colour-map presets; each at the three style scales. The collection
// lives in the temporary data folder of the rendered preset windows.
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/file.h"
#include "core/file_system.h"
#include "editor/color_map_editor.h"
#include "equalizer/analyser/analyser_settings.h"
#include "io/xml_item.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/lists/menu.h"
#include "ui/presets/preset_bar.h"
#include "ui/presets/preset_window.h"
#include "ui/style/textured_style.h"

namespace {

using Editor = NuValueToColor<5>::Editor;

const char* const kCollection =
    "<NuValueToColor5presets>"
    "<preset Color0=\"00000000\" Color1=\"00000080\" Color2=\"0000FFFF\" Color3=\"00FF00FF\" Color4=\"FF0000FF\"/>"
    "<preset Color0=\"000000FF\" Color1=\"400080FF\" Color2=\"C02060FF\" Color3=\"FFA000FF\" Color4=\"FFFFC0FF\"/>"
    "<preset Color0=\"102040FF\" Color1=\"2060A0FF\" Color2=\"60C0E0FF\" Color3=\"E0F0FFFF\" Color4=\"FFFFFFFF\"/>"
    "<preset/>"
    "<Directory Name=\"Grey\"><preset Color0=\"000000FF\" Color4=\"FFFFFFFF\" Color1=\"404040FF\" "
    "Color2=\"808080FF\" Color3=\"C0C0C0FF\"/></Directory>"
    "</NuValueToColor5presets>";

void WriteCollection(const Editor& editor) {
    NuUseRenderPresetData();
    const NuString path = const_cast<Editor&>(editor).GetPresetManager().GetPresetFilePath();
    NuFile::CreatePath(NuFile::ExtractDirectory(path));
    if (std::FILE* file = NuFileSystem::OpenFile(path, "w+b")) {
        std::fwrite(kCollection, 1, std::strlen(kCollection), file);
        std::fclose(file);
    }
}

// The analyser's colours as a new analyser has them; the editors write into
// their own copy, which outlives every window drawn with it.
NuColor* SonogramColors() {
    static std::deque<std::vector<NuColor>> copies;
    const NuSpectralAnalyzerSettings settings;
    copies.emplace_back(settings.colors, settings.colors + NuSpectralAnalyzerSettings::kMapColors);
    return copies.back().data();
}

// The sonogram panel's part: a captioned window whose client is the editor,
// the full preset bar (with the menu) in its caption.
class EditorWindow : public NuStyledRoot {
public:
    // made: a window already before its children (an owner of other windows).
    EditorWindow(double factor, bool made) : NuStyledRoot("editor.colormap", factor) {
        if (made)
            NuWindow::Create(*this, nullptr, NuString("Sonogram"), 0, 0, 0, 1, 1);
        SetControlType(kControlTypeWindow);
        SetCaption(NuString("Sonogram"), kCaptionTypeNormal);
        editor_ = new Editor(this, NuString("Colors"), SonogramColors());
        SetClientControl(editor_);
        editor_->GetPresetManager().CreatePresetBar(this, true, true);
    }
    ~EditorWindow() override { ClearStateObjects(); }
    Editor* GetEditor() const noexcept { return editor_; }

private:
    Editor* editor_ = nullptr;
};

// The owner of the menu and of the preset window: the editor in its window,
// kept until the program ends (the rendered windows are drawn with its style).
EditorWindow& KeptOwner(double factor) {
    static std::vector<std::unique_ptr<EditorWindow>> owners;
    owners.push_back(std::make_unique<EditorWindow>(factor, true));
    return *owners.back();
}

std::unique_ptr<NuWindow> MakeMenu(double factor) {
    EditorWindow& owner = KeptOwner(factor);
    Editor& editor = *owner.GetEditor();
    WriteCollection(editor);
    NuXMLItem collection(editor.GetPresetManager().GetCollectionRootName());
    NuPresetManagerBase::ReadCollection(editor.GetPresetManager().GetPresetFilePath(), collection);
    auto menu = std::make_unique<NuMenu>(nullptr, NuString("NuPresetMenu"));
    menu->SetStyle(owner.GetStyle());
    NuPresetManagerBase::PresetList table;
    editor.GetPresetManager().FillPresetMenu(*menu, collection, table, &editor, NuPresetBar::EditorHelp(),
                                             NuPresetBar::CloseHelp());
    menu->SizeToItems();
    return menu;
}

std::unique_ptr<NuWindow> MakePresetWindow(double factor) {
    EditorWindow& owner = KeptOwner(factor);
    WriteCollection(*owner.GetEditor());
    return std::make_unique<NuPresetWindowT<Editor>>(owner.GetEditor()->GetPresetManager(), &owner);
}

}  // namespace

void NuRegisterColorMapWindows(NuWindowCatalogue& catalogue) {
    // Add keeps the name's characters: literals only.
    struct Scale {
        const char* editor;
        const char* menu;
        const char* window;
        double factor;
    };
    const Scale scales[] = {
        {"editor.colormap", "editor.colormap.menu", "editor.colormap.presets", 1.0},
        {"editor.colormap x1.5", "editor.colormap.menu x1.5", "editor.colormap.presets x1.5", 1.5},
        {"editor.colormap x2", "editor.colormap.menu x2", "editor.colormap.presets x2", 2.0},
    };
    for (const Scale& s : scales) {
        const double factor = s.factor;
        catalogue.Add(s.editor, static_cast<int32_t>(420 * factor), static_cast<int32_t>(130 * factor),
                      [factor] { return std::unique_ptr<NuWindow>(new EditorWindow(factor, false)); });
        catalogue.AddDialog(s.menu, [factor] { return MakeMenu(factor); });
        catalogue.AddDialog(s.window, [factor] { return MakePresetWindow(factor); });
    }
}
