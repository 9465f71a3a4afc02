#pragma once

// Loads and unloads the test's stand-in framework library (null when it
// cannot be loaded), and the handle of the test program itself.
void* NuTestLoadFakeLibrary();
void NuTestUnloadLibrary(void* handle);
void* NuTestMainProgramHandle();
