/*
 * Gives a handle to the running program itself, which dlopen returns for a null name.
 */
#include <dlfcn.h>

#include "tests/ui/program_handle.h"

void* NuTestProgramHandle() { return dlopen(nullptr, RTLD_NOW); }
