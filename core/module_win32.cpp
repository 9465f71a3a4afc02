#include <objbase.h>
#include <windows.h>

#include <vector>

#include "core/file_system.h"
#include "core/module_platform.h"
#include "core/native_path_win32.h"

namespace NuModulePlatform {

bool OpenCOM() noexcept {
    // S_FALSE (already open on this thread) also needs its balancing call.
    return SUCCEEDED(CoInitialize(nullptr));
}

void CloseCOM() noexcept { CoUninitialize(); }

NuLibraryHandle MainProgramHandle() noexcept { return GetModuleHandleW(nullptr); }

NuString LibraryFileName(NuLibraryHandle handle) {
    // A path that fills the buffer may have been cut: try a larger one.
    std::vector<wchar_t> buffer(520);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(static_cast<HMODULE>(handle), buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return NuString();
        if (length < buffer.size())
            return NuFileSystem::MakeAbsolutePath(
                NuString(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<int32_t>(length)));
        if (buffer.size() >= 32768)
            return NuString();
        buffer.resize(buffer.size() * 2);
    }
}

void ShowMessage(const NuString& text) {
    const std::wstring wide = NuNativeText(text);
    MessageBoxW(nullptr, wide.c_str(), nullptr, MB_ICONEXCLAMATION);
}

}  // namespace NuModulePlatform
