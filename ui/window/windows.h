#pragma once

#include "core/object.h"

class NuWindowsModule;

// The window system of one library: created with the first editor, owned
// by the module that created it, or handed over by a loader of the
// framework so that this library works in the loader's window system.
class NuWindows : public NuObject {
public:
    explicit NuWindows(NuWindowsModule* module) noexcept : module_(module) {}
    ~NuWindows() override;
    NuWindows(const NuWindows&) = delete;
    NuWindows& operator=(const NuWindows&) = delete;

    NuWindowsModule* GetModule() const noexcept { return module_; }

private:
    NuWindowsModule* module_;
};

// The library's window system; null until the first editor.
NuWindows* NuGetWindows() noexcept;
void NuSetWindows(NuWindows* windows) noexcept;
