#pragma once

#include <cstdint>

#include "core/string.h"

// The system's loader, for the tests that load the deliverables
// (library_probe_win32.cpp / library_probe_posix.cpp).
namespace NuLibraryProbe {
// Null when the library does not load.
void* Load(const NuString& path);
void* FindSymbol(void* library, const char* name);
void Unload(void* library);
// Whether the library is still mapped into the process.
bool IsLoaded(const NuString& path);
// The threads of the process.
int32_t CountThreads();
// The file name suffix of a deliverable (".dll", ".so").
const char* LibrarySuffix();
}  // namespace NuLibraryProbe
