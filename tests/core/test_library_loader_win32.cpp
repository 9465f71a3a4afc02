#include <windows.h>

#include "tests/core/test_library_loader.h"

// The library lies beside the test program, where the loader looks first.
void* NuTestLoadFakeLibrary() { return LoadLibraryA(NU_TEST_FAKE_LIBRARY_NAME); }

void NuTestUnloadLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

void* NuTestMainProgramHandle() { return GetModuleHandleW(nullptr); }
