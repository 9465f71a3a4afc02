/*
 * Implements the loader probe with the Win32 module functions and a tool help snapshot for the
 * threads.
 */
#include <windows.h>
#include <tlhelp32.h>

#include "core/native_path_win32.h"
#include "tests/plugin/library_probe.h"

namespace NuLibraryProbe {

void* Load(const NuString& path) { return LoadLibraryW(NuNativePath(path).c_str()); }

void* FindSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void Unload(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

// GetModuleHandleW adds no reference, so unlike the handle from Load this one must not be freed.
bool IsLoaded(const NuString& path) { return GetModuleHandleW(NuNativePath(path).c_str()) != nullptr; }

int32_t CountThreads() {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    const DWORD process = GetCurrentProcessId();
    int32_t count = 0;
    THREADENTRY32 entry{};
    // Thread32First fails unless the size is filled in beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        // A thread snapshot covers the whole system whatever process id was passed, so the
        // process's own threads are picked out here.
        if (entry.th32OwnerProcessID == process)
            ++count;
    }
    CloseHandle(snapshot);
    return count;
}

const char* LibrarySuffix() { return ".dll"; }

}  // namespace NuLibraryProbe
