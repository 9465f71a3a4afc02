#include <dlfcn.h>

#include "core/dynamic_library.h"

void* NuDynamicLibrary::FindExport(const char* name) const { return dlsym(handle_, name); }
