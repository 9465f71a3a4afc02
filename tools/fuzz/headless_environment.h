#pragma once
// The process-wide set-up of the fuzz targets that build windows: a
// scratch data root (hiding a window writes its state file), a module and
// the headless window system over a fixed work area.
#include <string>

#include "core/file_system.h"
#include "core/module.h"
#include "core/string.h"
#include "tools/fuzz/scratch_folder.h"
#include "ui/window/window_system.h"
#include "ui/window/window_system_headless.h"
#include "ui/window/windows.h"

struct NuFuzzHeadlessEnvironment {
    // name: the scratch folder's (NuFuzzScratchFolder), such as "window-state".
    explicit NuFuzzHeadlessEnvironment(const char* name) : folder(NuFuzzScratchFolder(name)) {
        NuFileSystem::SetApplicationDataRoot(NuString::FromNarrow(folder.c_str()));
        NuSetModuleInstance(&module);
        NuSetWindows(&windows);
        const NuRect area{0, 0, 1919, 1079};
        NuWindowSystem::SetWorkAreaOverride(&area);
    }
    // Empties the data root (NuFuzzEmptyFolder).
    void Empty() const { NuFuzzEmptyFolder(folder); }
    std::string folder;
    NuModule module;
    NuWindows windows{nullptr, nullptr, new NuWindowSystemHeadless()};
};
