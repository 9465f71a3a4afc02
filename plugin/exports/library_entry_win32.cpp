#include <windows.h>

#include "plugin/module_instance.h"

// The runtime calls this after the library's static objects are built and
// before they are torn down; it runs under the loader lock, so it starts
// no thread and waits for none.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return NuLibraryAttach(instance) ? TRUE : FALSE;
    case DLL_PROCESS_DETACH:
        NuLibraryDetach();
        return TRUE;
    default:
        return TRUE;
    }
}
