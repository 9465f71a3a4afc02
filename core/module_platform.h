#pragma once

#include "core/module.h"
#include "core/string.h"

// The system services of the module (core/module_win32.cpp, core/module_posix.cpp).
namespace NuModulePlatform {
// Opens COM for the calling thread; true when it must be closed again.
bool OpenCOM() noexcept;
void CloseCOM() noexcept;
NuLibraryHandle MainProgramHandle() noexcept;
// The image's file in path form; empty when the system cannot tell.
NuString LibraryFileName(NuLibraryHandle handle);
// The system message box: no owner, no caption, the exclamation icon.
void ShowMessage(const NuString& text);
}  // namespace NuModulePlatform
