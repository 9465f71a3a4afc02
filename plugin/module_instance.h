#pragma once

#include <cstdint>

#include "core/module.h"

// The life of the library's one module. The first plug-in instance of
// either format creates it and the last one to go destroys it (one count
// for both formats); a loader of the framework that initialises the
// library holds it until the library is unloaded.

// Creates the plug-in's module, publishes it and gives it the library's
// handle (the main program's when none was recorded). Null when the
// construction fails; nothing is published then.
NuModule* NuCreateModuleInstance();
// Deletes the module, if any, and clears the instance pointer.
void NuDestroyModuleInstance();
// Under the start-up lock: creates, loads the built-in resources into and
// initialises the module unless one exists.
void NuEnsureModuleInstance();

// One more live plug-in instance: the module exists afterwards (null when
// it could not be made, and then nothing is counted).
NuModule* NuAddModuleUser();
// One live plug-in instance less; the last one destroys the module.
void NuRemoveModuleUser();
int32_t NuGetModuleUserCount();

// The work of NuLibraryDLLInitialize: takes over the loader's memory
// functions and global lock, then returns the existing module or creates
// and initialises one with the loader's path. 0 on failure.
int64_t NuInitializeFromLoader(const NuLoaderContext* context);

// The steps of the library's entry point. Attach: processor flags, the
// signal primitives' level, the library handle; false when something
// failed (the fatal message has been shown). Detach: the unloading flag,
// then the module goes and no plug-in instance or loader holds it.
bool NuLibraryAttach(NuLibraryHandle handle);
void NuLibraryDetach();
