// Arbitrary bytes as a preset collection or as a folder to import (the
// first byte chooses). A collection file is opened in a preset window,
// which is laid out, walks every folder and takes the tree's keys; an
// import goes through the window's import command, every box answered
// "Yes". Nothing may throw out, crash, hang or read freed memory, and an
// import that the reader or the check refuses leaves the collection file
// and the window's copy as they were.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "tests/support/file_bytes.h"
#include "tests/ui/presets/fake_file_choice.h"
#include "tests/ui/presets/named_preset_type.h"
#include "tools/fuzz/headless_environment.h"
#include "tools/fuzz/preset_menu_fuzz_part.h"
#include "ui/presets/preset_window.h"
#include "ui/input/system_event.h"
#include "ui/values/enum_names.h"
#include "ui/window/message_loops.h"

namespace {

// Every box ends at its first idle: a question with "Yes", the rest
// dismissed, so a command runs to its end without anyone at the keys.
class AnswerYes : public NuModalLoopHook {
public:
    void OnModalLoopStart(NuWindow&) override {}
    bool OnModalLoopIdle(NuWindow& window) override {
        if (NuWindowSystem* system = NuWindowSystem::GetInstalled())
            system->EndModal(window, window.GetIdentifier() == NuString("Question") ? kModalYes : kModalCancel);
        return true;
    }
    void OnModalLoopEnd(NuWindow&) override {}
};

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("preset-window") {
        manager.SetCategory(NuString("NuPresetFuzz"));
        manager.SetOwner(&edited);
        importPath = NuFile::ExtractDirectory(manager.GetPresetFilePath()) + NuString("/import.nupresets");
        NuSetProductDialogs(&choice);
        NuSetModalLoopHook(&answers);
    }
    NuNamedPresetType edited;
    NuPresetManagerT<NuNamedPresetType> manager;
    presets_test::FakeFileChoice choice;
    NuString importPath;
    AnswerYes answers;
};

const char* const kCollection =
    "<NuPresetFuzzpresetspresets><preset name=\"One\" value=\"1\"/>"
    "<Directory Name=\"Bass\"><preset name=\"Sub\" value=\"2\"/><Directory Name=\"Warm\"/></Directory>"
    "</NuPresetFuzzpresetspresets>";

const int32_t kTreeKeys[] = {40, 40, 34, 35, 33, 36, 38, 13, 32, 13, 37, 39};

void Write(const NuString& path, const uint8_t* data, size_t size) {
    if (!NuWriteFileBytes(path, std::string(reinterpret_cast<const char*>(data), size)))
        std::abort();
}

std::string Serialised(NuXMLItem& item) {
    NuMemoryStream stream;
    item.Save(stream, true);
    return std::string(reinterpret_cast<const char*>(stream.GetData()), static_cast<size_t>(stream.GetLength()));
}

void WalkFolders(NuPresetWindowT<NuNamedPresetType>& window) {
    NuPresetWindowBase::Tree& tree = *window.GetFolderTree();
    // Bounded: a collection may hold more folders than a run should visit.
    int32_t visited = 0;
    for (NuPresetTreeNode* at = tree.GetFirstItem(); at != nullptr && visited < 64; at = tree.GetNextItem(at)) {
        tree.SetSelectedItem(at, false);
        window.Actualise();
        ++visited;
    }
    for (int32_t key : kTreeKeys) {
        NuSystemEvent event;
        event.kind = NuSystemEvent::KeyDown;
        event.key = key;
        tree.ProcessEvent(event);
        event.kind = NuSystemEvent::KeyUp;
        tree.ProcessEvent(event);
        window.Actualise();
    }
}

void OpenCollection(Environment& environment, const uint8_t* data, size_t size) {
    Write(environment.manager.GetPresetFilePath(), data, size);
    NuPresetWindowT<NuNamedPresetType> window(environment.manager, nullptr);
    const struct {
        int32_t width, height;
    } sizes[] = {{600, 420}, {1, 1}, {200, 900}};
    for (const auto& s : sizes) {
        window.SetSize(s.width, s.height);
        window.Layout();
        WalkFolders(window);
    }
}

bool Refused(const NuString& path) {
    try {
        NuXMLItem document;
        NuPresetManagerBase::ReadCollection(path, document);
        NuPresetWindowBase::CheckImport(document);
        return false;
    } catch (const NuException&) {
        return true;
    }
}

void Import(Environment& environment, const uint8_t* data, size_t size) {
    const NuString collection = environment.manager.GetPresetFilePath();
    Write(collection, reinterpret_cast<const uint8_t*>(kCollection), std::char_traits<char>::length(kCollection));
    Write(environment.importPath, data, size);
    NuPresetWindowT<NuNamedPresetType> window(environment.manager, nullptr);
    window.SetSize(600, 420);
    window.Layout();
    // Into the folder "Bass" when the first data byte is odd, else the root.
    NuPresetTreeNode* root = window.GetRootFolder();
    if (size > 0 && (data[0] & 1) != 0 && root->children.GetCount() > 0)
        window.GetFolderTree()->SetSelectedItem(root->children[0], false);
    window.Actualise();
    const std::string fileBefore = NuReadFileBytes(collection);
    const std::string copyBefore = Serialised(window.GetCollection());
    environment.choice.answers = {environment.importPath};
    environment.choice.requests.clear();
    window.ImportPresetDirectory();
    if (Refused(environment.importPath)) {
        if (NuReadFileBytes(collection) != fileBefore || Serialised(window.GetCollection()) != copyBefore)
            std::abort();
    }
    WalkFolders(window);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    if (size < 1)
        return 0;
    // Each input over its own files: none an earlier input wrote or imported.
    environment.Empty();
    NuFile::CreatePath(NuFile::ExtractDirectory(environment.importPath));
    if ((data[0] & 1) == 0) {
        OpenCollection(environment, data + 1, size - 1);
        // The preset menu and the steps over the same collection.
        NuFuzzPresetMenuAndStep(data + 1, size - 1);
    } else {
        Import(environment, data + 1, size - 1);
    }
    return 0;
}
