/*
 * Wraps dlopen and dlclose; dlopen with a null name gives the main program's handle.
 */
#include <dlfcn.h>

#include "tests/core/test_library_loader.h"

void* NuTestLoadFakeLibrary() { return dlopen(NU_TEST_FAKE_LIBRARY, RTLD_NOW | RTLD_LOCAL); }

void NuTestUnloadLibrary(void* handle) { dlclose(handle); }

void* NuTestMainProgramHandle() { return dlopen(nullptr, RTLD_NOW); }
