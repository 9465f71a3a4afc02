#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/file_system.h"
#include "core/memory_block.h"
#include "core/module_platform.h"
#include "io/encoding.h"

namespace {

NuString FromUTF8(const std::string& text) {
    static const NuEncoding::UTF8Codec codec;
    NuMemoryBlockRef block(NuMemoryBlock::Create());
    block->GetBuffer().Assign(text.data(), static_cast<uint32_t>(text.size()));
    return codec.Decode(block.Get());
}

}  // namespace

namespace NuModulePlatform {

// There is no COM here.
bool OpenCOM() noexcept { return false; }

void CloseCOM() noexcept {}

// The main program is named by the null handle.
NuLibraryHandle MainProgramHandle() noexcept { return nullptr; }

NuString LibraryFileName(NuLibraryHandle handle) {
    std::string path;
    if (handle == nullptr) {
        char buffer[PATH_MAX];
        const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
        if (length <= 0)
            return NuString();
        path.assign(buffer, static_cast<std::size_t>(length));
    } else {
        Dl_info info{};
        if (dladdr(handle, &info) == 0 || info.dli_fname == nullptr || info.dli_fname[0] == 0)
            return NuString();
        char resolved[PATH_MAX];
        path = realpath(info.dli_fname, resolved) != nullptr ? resolved : info.dli_fname;
    }
    return NuFileSystem::MakeAbsolutePath(FromUTF8(path));
}

// No system message box natively: the text goes to the error output.
void ShowMessage(const NuString& text) {
    const std::string line = NuToStdString(text);
    std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace NuModulePlatform
