#include "plugin/exports/library_export.h"

// Linux VST 3 hosts call these around GetPluginFactory; the library's own
// start-up already ran when it was loaded.
extern "C" NU_LIBRARY_EXPORT bool ModuleEntry(void* libraryHandle) {
    (void)libraryHandle;
    return true;
}

extern "C" NU_LIBRARY_EXPORT bool ModuleExit() { return true; }
