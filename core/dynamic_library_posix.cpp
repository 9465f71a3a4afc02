#include <dlfcn.h>

#include "core/dynamic_library.h"

void* NuDynamicLibrary::FindExport(const char* name) const { return dlsym(handle_, name); }

void NuDynamicLibrary::Unload() noexcept {
    if (handle_ != nullptr)
        dlclose(handle_);
    handle_ = nullptr;
    module_ = nullptr;
    path_ = NuString();
}
