#include <windows.h>

#include "core/dynamic_library.h"

void* NuDynamicLibrary::FindExport(const char* name) const {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
}

void NuDynamicLibrary::Unload() noexcept {
    if (handle_ != nullptr)
        FreeLibrary(static_cast<HMODULE>(handle_));
    handle_ = nullptr;
    module_ = nullptr;
    path_ = NuString();
}
