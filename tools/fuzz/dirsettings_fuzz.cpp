// The directory tree's folder settings: any bytes as a folder's
// ".dirsettings", parsed directly and read from disk by a tree item. The
// answer is a font of the style or -1; nothing may throw out.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "core/exception.h"
#include "core/file.h"
#include "io/file_stream.h"
#include "tools/fuzz/headless_environment.h"
#include "ui/lists/directory_tree_item.h"
#include "ui/values/enum_names.h"

namespace {

struct Environment : NuFuzzHeadlessEnvironment {
    Environment() : NuFuzzHeadlessEnvironment("dirsettings") {
        folder = NuFile::CombinePath(NuFileSystem::GetApplicationDataRoot(), NuString("folder"));
        NuFile::CreatePath(folder);
    }
    NuString folder;
};

[[noreturn]] void Fault(const char* what) {
    std::fprintf(stderr, "dirsettings_fuzz: %s\n", what);
    std::abort();
}

void CheckFont(int32_t font) {
    if (font < -1 || font > kStdFontLarge4)
        Fault("a font outside the style's fonts");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Environment environment;
    const int32_t parsed = NuDirectoryTreeDynamic::ParseFolderSettings(data, static_cast<int64_t>(size));
    CheckFont(parsed);
    {
        NuStdFileStream file;
        file.Open(NuFile::CombinePath(environment.folder, NuString(".dirsettings")),
                  NuStdFileStream::kWrite | NuStdFileStream::kCreate);
        if (size > 0)
            file.Write(data, static_cast<int32_t>(size));
    }
    const int32_t read = NuDirectoryTreeDynamic::ReadFolderFont(environment.folder);
    CheckFont(read);
    if (read != parsed)
        Fault("the file and its bytes gave different fonts");
    // The item a tree makes for the folder reads the same file.
    NuDirectoryTreeDynamic item(NuFileSystem::GetApplicationDataRoot(), true, NuString("folder"), false, false);
    if (item.font != read)
        Fault("the tree item's font differs");
    return 0;
}
