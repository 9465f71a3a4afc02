#pragma once
// Preset windows over the default style on the build's window system
// (headless natively, real windows under Wine), with the framework's dialogs
// driven by the modal script, a fake file choice, a scratch data folder per
// test and an edited test type whose store runs under a lock.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/lock.h"
#include "equalizer/product/product_dialogs.h"
#include "io/xml_item.h"
#include "presets/preset_manager.h"
#include "tests/core/scratch_folder.h"
#include "tests/support/file_bytes.h"
#include "tests/ui/presets/fake_file_choice.h"
#include "tests/support/dialog_windows.h"
#include "tests/support/modal_script.h"
#include "tests/ui/controls/textured_fixture.h"
#include "ui/controls/button.h"
#include "ui/files/framework_dialogs.h"
#include "ui/presets/preset_window.h"
#include "ui/window/window_system.h"

namespace presets_test {

inline NuString S(const char* text) { return NuString(text); }

// A lock that counts how often it is held.
class CountingLock : public NuSynchronizer {
public:
    int32_t Lock(int32_t) override {
        ++held;
        return 0;
    }
    void Unlock() override { --held; }
    int32_t held = 0;
};

// The edited test type: one text value, stored under its lock.
struct Edited {
    NuString value;
    CountingLock lock;
    bool failStore = false;
    // "store:<held>" and "refresh:<held>" in the order they ran.
    std::vector<std::string> calls;
};

struct EditedTraits {
    static NuSynchronizer* GetLock(Edited& object) { return &object.lock; }
    static void Store(Edited& object, const NuStoreContext& context) {
        object.calls.push_back("store:" + std::to_string(object.lock.held));
        if (context.IsSaving()) {
            if (object.failStore)
                throw NuException(NuString("The store failed."), kNuErrorGeneral);
            context.item->SetAttribute(NuString("value"), object.value);
        } else {
            object.value = context.item->GetAttribute(NuString("value"), NuString());
        }
    }
    static void Refresh(Edited& object, NuControl*) {
        object.calls.push_back("refresh:" + std::to_string(object.lock.held));
    }
    static bool GetContent(Edited&, NuXMLItem& element, NuContentData& content, NuControl* window) {
        return NuPresetManagerBase::GetPresetName(element, content, window);
    }
};

}  // namespace presets_test

template <>
struct NuPresetOperations<presets_test::Edited>
    : NuTraitsPresetOperations<presets_test::Edited, presets_test::EditedTraits> {};

namespace presets_test {

using Window = NuPresetWindowT<Edited>;

// Sets the dialogs' lifecycle hook before the window system starts.
struct InstallHook {
    InstallHook() { NuFrameworkDialogs::InstallWithWindowSystem(); }
};

inline std::string ReadBytes(const NuString& path) { return NuReadFileBytes(path); }

inline void WriteBytes(const NuString& path, const std::string& bytes) {
    ASSERT_TRUE(NuWriteFileBytes(path, bytes)) << NuToStdString(path);
}

inline std::string Std(const NuString& text) { return NuToStdString(text); }

// What a modal box or text dialog showed.
struct Seen {
    std::vector<std::string> texts;
};
void LookAtDialog(NuWindow& window, void* context);

class PresetWindowTest : public ::testing::Test {
public:
    static constexpr int32_t kWorkWidth = 1600;

    PresetWindowTest() : windows(textured_test::MakeDefaultStyle()) {
        manager.SetCategory(S("NuPresetTest"));
        manager.SetOwner(&edited);
    }
    void SetUp() override {
        if (!windows.IsAvailable())
            GTEST_SKIP() << "the system makes no windows here (no display)";
        const NuRect area{0, 0, kWorkWidth - 1, 899};
        NuWindowSystem::SetWorkAreaOverride(&area);
        previousDialogs = NuSetProductDialogs(&files);
    }
    void TearDown() override {
        NuSetProductDialogs(previousDialogs);
        NuWindowSystem::SetWorkAreaOverride(nullptr);
        NuPresetWindowBase::SetExchangeFunction(nullptr);
        NuPresetWindowBase::SetClock(nullptr);
    }
    NuString Path() const { return manager.GetPresetFilePath(); }
    void WriteCollection(const char* xml) { WriteBytes(Path(), std::string(xml)); }
    std::string Collection() const { return ReadBytes(Path()); }
    // A window over the manager, shown and laid out.
    Window& Open() {
        window = std::make_unique<Window>(manager, nullptr);
        window->Show(nullptr);
        windows.Pump();
        return *window;
    }
    // The rows' texts of the list, with "*" before the current one.
    std::string Rows() {
        std::string s;
        NuListBox* list = window->GetPresetList();
        for (int32_t i = 0; i < list->GetCount(); ++i) {
            if (!s.empty())
                s += ",";
            if (i == list->GetCurrentIndex())
                s += "*";
            s += Std(list->GetItem(i)->content->GetText());
        }
        return s;
    }
    NuPresetTreeNode* Folder(const char* name) {
        std::vector<NuPresetTreeNode*> pending{window->GetRootFolder()};
        while (!pending.empty()) {
            NuPresetTreeNode* node = pending.back();
            pending.pop_back();
            if (node->name == S(name))
                return node;
            for (NuPresetTreeNode* child : node->children)
                pending.push_back(child);
        }
        return nullptr;
    }
    void Select(NuPresetTreeNode* folder, int32_t row = -1) {
        window->GetFolderTree()->SetSelectedItem(folder, false);
        window->Actualise();
        if (row >= 0)
            window->GetPresetList()->SetCurrentIndex(row, false);
    }

    InstallHook hook;
    NuScratchFolder scratch;
    textured_test::SystemFonts fonts;
    NuDialogTestWindows windows;
    FakeFileChoice files;
    NuProductDialogs* previousDialogs = nullptr;
    Edited edited;
    NuPresetManagerT<Edited> manager;
    std::unique_ptr<Window> window;
};

}  // namespace presets_test
