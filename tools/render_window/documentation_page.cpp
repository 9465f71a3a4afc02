// Writes the documentation pages: of the window that holds every control a
// description can hold (<folder>/controls/controls.htm) and of the product
// editor as a host opens it, its Bands panel open (<folder>/editor/
// editor.htm), each with its "images" and "styles.css", the pictures at
// style scale 1.0. The data root is <folder>/data, so nothing reaches the
// user's folders. The page check runs it (twice, to see that a second run
// keeps a foreign file).
#include <cstdio>
#include <memory>
#include <string>

#include "core/error_log.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/module.h"
#include "tools/render_window/help_windows.h"
#include "tools/render_window/window_catalogue.h"
#include "ui/controls/static.h"
#include "ui/files/help_window.h"
#include "ui/files/message_dialog.h"
#include "ui/window/message_loops.h"
#include "ui/window/style.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

namespace {

struct ModuleInstance {
    explicit ModuleInstance(NuModule& module) { NuSetModuleInstance(&module); }
    ~ModuleInstance() { NuSetModuleInstance(nullptr); }
};

// A message box would wait for a user: each one is printed, ended at once
// and makes the run fail.
class EndEveryLoop final : public NuModalLoopHook {
public:
    void OnModalLoopStart(NuWindow& window) override {
        NuString text;
        if (auto* box = dynamic_cast<NuMessageDialogWindow*>(&window)) {
            NuContentDataRef content;
            box->GetInfo()->GetContent(content);
            if (content)
                text = content->GetText();
        }
        std::fprintf(stderr, "documentation_page: %s: %s\n", NuToStdString(window.GetCaption()).c_str(),
                     NuToStdString(text).c_str());
        failed = true;
    }
    bool OnModalLoopIdle(NuWindow& window) override {
        window.EndModal(1);
        return true;
    }
    void OnModalLoopEnd(NuWindow&) override {}
    bool failed = false;
};

void PrintLogged(const NuString& message) { std::fprintf(stderr, "%s\n", NuToStdString(message).c_str()); }

// One line per control: its picture's base name (the identifiers from the
// root down, each cut to 56 characters), width and height.
void ListSizes(NuControl& control, const std::string& base, FILE* list) {
    const NuString& id = control.GetID();
    const std::string name = base + NuToStdString(id.GetLength() > 56 ? id.SubString(0, 56) : id);
    std::fprintf(list, "%s\t%d\t%d\n", name.c_str(), control.GetEffectiveWidth(), control.GetEffectiveHeight());
    for (int32_t i = 0; i < control.GetChildCount(); ++i)
        ListSizes(*control.GetChild(i), name, list);
}

void WritePage(std::unique_ptr<NuWindow> window, const NuString& folder, const char* name) {
    const NuString pageFolder = NuFile::CombinePath(folder, NuString(name));
    NuFile::CreatePath(pageFolder);
    const std::string sizes = NuToStdString(NuFile::CombinePath(pageFolder, NuString("sizes.txt")));
    if (FILE* list = std::fopen(sizes.c_str(), "w")) {
        ListSizes(*window, std::string(), list);
        std::fclose(list);
    }
    GenerateHtmlDocumentation(*window, NuFile::CombinePath(pageFolder, NuString(name) + NuString(".htm")));
    window->Hide();
}

// The product editor of the full edition, opened at its own size.
std::unique_ptr<NuWindow> OpenProductEditor() {
    const NuWindowCatalogue::Entry* entry =
        NuGetWindowCatalogue().Find(NuString("effect.editor.TonalignLinearPhase.bands"));
    if (entry == nullptr)
        throw NuException(NuString("The product editor is not in the window catalogue."));
    std::unique_ptr<NuWindow> editor = entry->make();
    editor->GetFlags().autoSaveState = false;
    editor->Open();
    return editor;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: documentation_page <folder>\n");
        return 2;
    }
    try {
        const NuString folder(argv[1]);
        NuFile::CreatePath(folder);
        NuFileSystem::SetApplicationDataRoot(NuFile::CombinePath(folder, NuString("data")));
        NuWindowsModule module;
        module.SetName(NuString("Korvell Tonalign"));
        ModuleInstance instance(module);
        NuSetErrorLogSink(PrintLogged);
        NuWindows windows(nullptr, new NuStyle(), new NuWindowSystemHeadless());
        NuSetWindows(&windows);
        EndEveryLoop loops;
        NuSetModalLoopHook(&loops);
        WritePage(NuOpenDocumentedControlsWindow(), folder, "controls");
        WritePage(OpenProductEditor(), folder, "editor");
        NuSetModalLoopHook(nullptr);
        NuSetWindows(nullptr);
        return loops.failed ? 1 : 0;
    } catch (const NuException& error) {
        std::fprintf(stderr, "documentation_page: %s\n", NuToStdString(error.GetMessageText()).c_str());
        return 1;
    }
}
