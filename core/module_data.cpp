#include <cstdint>

#include "core/dynamic_library.h"
#include "core/exception.h"
#include "core/file.h"
#include "core/file_system.h"
#include "core/lock.h"
#include "core/memory_hooks.h"
#include "core/module.h"
#include "io/file_stream.h"

namespace {

using NuLibraryInitializeFunction = int64_t (*)(const NuLoaderContext* context);

constexpr char kLibraryInitialize[] = "NuLibraryDLLInitialize";

}  // namespace

// The boundaries below keep what they computed before a failure: a data
// path whose folder could not be created, an empty documentation text.

NuString NuModule::GetDataPath(const NuString& name) {
    NuString result;
    NuGuardBoundary("NuModule::GetDataPath", [&] {
        result = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), name);
        result = NuFileSystem::MakeAbsolutePath(result);
        NuFile::CreatePath(result);
    });
    return result;
}

NuString NuModule::GetDataPathCopy() { return GetDataPath(name_); }

NuString NuModule::GetGlobalDataPath() {
    NuString result;
    NuGuardBoundary("NuModule::GetGlobalDataPath", [&] {
        result = NuFile::CombinePath(NuFile::GetSystemPath(kNuPathUserData), NuString("Data"));
        NuFile::CreatePath(result);
    });
    return result;
}

NuString NuModule::LoadDocumentation(const NuString& name) {
    NuString result;
    NuGuardBoundary("NuModule::LoadDocumentation", [&] {
        const NuString folder = NuFile::CombinePath(GetGlobalDataPath(), documentationFolder_);
        // The extension is always appended, even to a name ending in ".txt".
        const NuString path = NuFile::CombinePath(folder, name + NuString(".txt"));
        NuFileSystem::Attributes attributes;
        if (!path.IsEmpty() && !NuFileSystem::GetAttributes(path, attributes))
            return;
        NuStdFileStream stream;
        stream.Open(path, NuStdFileStream::kRead);
        result = stream.ReadAllText(true);
        stream.Close();
    });
    return result;
}

void NuModule::DLLLoaded(NuDynamicLibrary& library) {
    NuGuardBoundary("NuModule::DLLLoaded", [&] {
        // The loaded library takes over this library's memory functions and
        // global lock, so both allocate alike and serialise on one lock.
        const NuMemoryHooks hooks = NuGetMemoryHooks();
        const NuLoaderContext context{&hooks, NuGetGlobalLock(), library.GetPath()};
        library.CheckLoaded();
        void* function = library.FindExport(kLibraryInitialize);
        if (function == nullptr)
            return;
        const int64_t module = reinterpret_cast<NuLibraryInitializeFunction>(function)(&context);
        library.SetModule(reinterpret_cast<NuModule*>(static_cast<intptr_t>(module)));
    });
}
