#include <windows.h>

#include "core/dynamic_library.h"

void* NuDynamicLibrary::FindExport(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}
