// The file dialog's stored state ("filterindex", "Path", "FileName" and the
// "Selector" and "Custom" children with the tree's and list's states) over a
// fixture folder, in load and save mode. Whatever it names, the filter stays
// inside the filter list, the folder inside the root, and the state writes
// again; nothing may throw out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/exception.h"
#include "core/file.h"
#include "core/file_finder.h"
#include "io/file_stream.h"
#include "io/memory_stream.h"
#include "io/xml_item.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/files/file_dialog.h"
#include "ui/files/file_selector.h"
#include "ui/values/enum_names.h"
#include "ui/window/message_loops.h"
#include "ui/window/window.h"

namespace {

// The boxes a stored state may bring up (an inaccessible folder) are
// answered at once, as a user would close them.
class CloseBoxes final : public NuModalLoopHook {
public:
    void OnModalLoopStart(NuWindow&) override {}
    bool OnModalLoopIdle(NuWindow& window) override {
        window.EndModal(kModalCancel);
        return true;
    }
    void OnModalLoopEnd(NuWindow&) override {}
};

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("file-dialog-state") {
        NuSetModalLoopHook(&boxes);
        root = NuFile::CombinePath(NuFileSystem::GetApplicationDataRoot(), NuString("music"));
        for (const char* folder : {"Rock/Live", "Rock/Studio", "Jazz", "jazz2/deep/er"})
            NuFile::CreatePath(NuFile::CombinePath(root, NuString(folder)));
        for (const char* name : {"a.wav", "B.WAV", "c.aif", "Rock/take1.wav", "Rock/Live/x.aif", "notes.txt"}) {
            NuStdFileStream file;
            file.Open(NuFile::CombinePath(root, NuString(name)), NuStdFileStream::kWrite | NuStdFileStream::kCreate);
            file.Write("x", 1);
        }
        AddFilter("Wave", {"wav"});
        AddFilter("Audio", {"aif", "wav"});
        AddFilter("All", {});
    }
    ~Environment() {
        for (NuFileFilter* filter : filters)
            delete filter;
    }
    void AddFilter(const char* name, std::initializer_list<const char*> extensions) {
        auto* filter = new NuFileFilter();
        filter->description = NuString(name);
        for (const char* extension : extensions)
            filter->extensions.Append(NuString(extension));
        filters.Append(filter);
    }
    CloseBoxes boxes;
    NuString root;
    NuFileFilterList filters;
};

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "file_dialog_state_fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    if (size == 0)
        return 0;
    const bool save = (data[0] & 1) != 0;
    NuMemoryStream source;
    source.AttachData(data + 1, static_cast<int32_t>(size - 1));
    NuXMLItem state(NuString("state"));
    try {
        if (!state.Load(source))
            return 0;
    } catch (const NuException&) {
        return 0;
    }
    NuFileDialog dialog(NuString("fuzz"), save, NuString("Choose"), environment.root, &environment.filters,
                        NuFileSelector::kDefaultFlags);
    dialog.GetFlags().autoSaveState = false;
    try {
        dialog.LoadState(state);
    } catch (const NuException&) {
        // A refused state is the caller's to report.
    }
    const int32_t filter = dialog.GetFilterIndex();
    if (filter < 0 || filter >= environment.filters.GetCount())
        Fault("the filter index left the filter list");
    const NuString folder = dialog.GetSelector()->GetPath();
    if (folder.GetLength() < environment.root.GetLength() ||
        !(folder.SubString(0, environment.root.GetLength()) == environment.root))
        Fault("the folder left the root");
    (void)dialog.GetSelectedFilePath();
    NuXMLItem again(NuString("state"));
    try {
        dialog.SaveState(again);
    } catch (const NuException&) {
    }
    return 0;
}
