/*
 * Gives the module handle of the running executable, selected by the null name.
 */
#include <windows.h>

#include "tests/ui/program_handle.h"

void* NuTestProgramHandle() { return GetModuleHandleW(nullptr); }
