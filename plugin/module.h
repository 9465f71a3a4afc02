#pragma once

#include "ui/window/windows_module.h"

// The plug-in's module: its documentation lives in "DocEffects", its
// controls take the plug-in defaults, and it lists the documentation texts
// of the edition for the documentation generator.
class Module : public NuWindowsModule {
public:
    Module() = default;

    void Initialize() override;
};
