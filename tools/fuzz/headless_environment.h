#pragma once
// The process-wide set-up of the fuzz targets that build windows: a
// scratch data root (hiding a window writes its state file), a module and
// the headless window system over a fixed work area.
#include <cstdlib>
#include <cstring>

#include "core/file_system.h"
#include "core/module.h"
#include "core/string.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

struct NuFuzzHeadlessEnvironment {
    // pattern: a mkdtemp template such as "/tmp/nu-x-fuzz-XXXXXX".
    explicit NuFuzzHeadlessEnvironment(const char* pattern) {
        char folder[64] = {};
        std::strncpy(folder, pattern, sizeof folder - 1);
        if (mkdtemp(folder) == nullptr)
            std::abort();
        NuFileSystem::SetApplicationDataRoot(NuString::FromNarrow(folder));
        NuSetModuleInstance(&module);
        NuSetWindows(&windows);
        const NuRect area{0, 0, 1919, 1079};
        NuWindowSystem::SetWorkAreaOverride(&area);
    }
    NuModule module;
    NuWindows windows{nullptr, nullptr, new NuWindowSystemHeadless()};
};
