#include "plugin/module_instance.h"

namespace {

// Any address inside the library names it to the system.
const char gLibraryAnchor = 0;

__attribute__((constructor)) void LibraryLoaded() { NuLibraryAttach(const_cast<char*>(&gLibraryAnchor)); }

// Runs on unloading before the library's static objects are torn down.
__attribute__((destructor)) void LibraryUnloaded() { NuLibraryDetach(); }

}  // namespace
