/*
 * Implements the loader probe with the dynamic linker for libraries and the /proc file system for
 * threads.
 */
#include <dirent.h>
#include <dlfcn.h>

#include <string>

#include "tests/plugin/library_probe.h"

namespace NuLibraryProbe {

// RTLD_NOW makes an unresolved symbol fail here instead of at its first call; RTLD_LOCAL keeps the
// library's symbols from resolving those of libraries loaded later.
void* Load(const NuString& path) { return dlopen(NuToStdString(path).c_str(), RTLD_NOW | RTLD_LOCAL); }

void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }

void Unload(void* library) { dlclose(library); }

bool IsLoaded(const NuString& path) {
    // RTLD_NOLOAD yields a handle only if the library is already resident. That handle counts as a
    // reference, so it must be closed again or the question itself would keep the library loaded.
    void* library = dlopen(NuToStdString(path).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr)
        return false;
    dlclose(library);
    return true;
}

int32_t CountThreads() {
    DIR* folder = opendir("/proc/self/task");
    if (folder == nullptr)
        return -1;
    int32_t count = 0;
    while (const dirent* entry = readdir(folder)) {
        // Skips "." and ".."; each remaining entry is one thread.
        if (entry->d_name[0] != '.')
            ++count;
    }
    closedir(folder);
    return count;
}

const char* LibrarySuffix() { return ".so"; }

}  // namespace NuLibraryProbe
