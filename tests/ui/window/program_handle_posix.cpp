/*
 * Passing null to dlopen yields the running program's own handle.
 */
#include <dlfcn.h>

#include "tests/ui/window/program_handle.h"

void* NuTestProgramHandle() { return dlopen(nullptr, RTLD_NOW); }
