#include <cstdint>

#include "core/dynamic_library.h"
#include "core/exception.h"
#include "ui/window/windows.h"
#include "ui/window/windows_module.h"

void NuWindowsModule::DLLLoaded(NuDynamicLibrary& library) {
    NuGuardBoundary("NuWindowsModule::DLLLoaded", [&] {
        NuModule::DLLLoaded(library);
        // A loaded library works in its loader's window system.
        if (NuWindows* windows = NuGetWindows()) {
            NuFunctionArguments arguments{};
            for (NuFunctionArgument& entry : arguments.entries)
                entry = NuFunctionArgument{1, 0};
            arguments.entries[1].value = static_cast<int64_t>(reinterpret_cast<intptr_t>(windows));
            library.CallFunction("NuWindowsConfiguration", &arguments);
        }
    });
}
