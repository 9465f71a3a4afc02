/*
 * Passing null to GetModuleHandleW yields the calling process's executable module.
 */
#include <windows.h>

#include "tests/ui/window/program_handle.h"

void* NuTestProgramHandle() { return GetModuleHandleW(nullptr); }
