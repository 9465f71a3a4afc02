#pragma once

#include <cstdint>

#include "core/string.h"

class NuModule;
struct NuFunctionArguments;

// A library of the same framework that this one has loaded: its path, its
// system handle (LoadLibrary's or dlopen's; null while not loaded) and the
// module its NuLibraryDLLInitialize returned (null when it exports none).
class NuDynamicLibrary {
public:
    NuDynamicLibrary() noexcept = default;
    explicit NuDynamicLibrary(const NuString& path, void* handle = nullptr) : path_(path), handle_(handle) {}

    const NuString& GetPath() const noexcept { return path_; }
    void SetPath(const NuString& path) { path_ = path; }
    void* GetHandle() const noexcept { return handle_; }
    void SetHandle(void* handle) noexcept { handle_ = handle; }
    NuModule* GetModule() const noexcept { return module_; }
    void SetModule(NuModule* module) noexcept { module_ = module; }

    // Throws "Dynamic link library has not been loaded." (code 0) while the
    // handle is null.
    void CheckLoaded() const;
    // The named call on the loaded library's module (NuModule::CallFunction).
    // Throws as CheckLoaded, and "The library does not support Korvell
    // service access." (code 0) when the library has no module.
    int64_t CallFunction(const char* name, NuFunctionArguments* arguments) const;

    // The address of an export of the loaded library; null when it has none
    // (dynamic_library_win32.cpp / _posix.cpp). The handle must not be null.
    void* FindExport(const char* name) const;

    // Frees the system handle when one is set (dynamic_library_win32.cpp /
    // _posix.cpp), clears it and the module, and releases the path.
    void Unload() noexcept;

private:
    NuString path_;
    void* handle_ = nullptr;
    NuModule* module_ = nullptr;
};
