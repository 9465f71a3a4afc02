/*
 * Sets and tests the read-only attribute through the wide-character Windows calls, after
 * NuNativePath has converted the path.
 */
#include <windows.h>

#include "core/native_path_win32.h"
#include "tests/io/read_only.h"

void NuTestMakeReadOnly(const NuString& path) {
    SetFileAttributesW(NuNativePath(path).c_str(), FILE_ATTRIBUTE_READONLY);
}

bool NuTestIsWritable(const NuString& path) {
    const DWORD value = GetFileAttributesW(NuNativePath(path).c_str());
    // A failed lookup counts as not writable.
    return value != INVALID_FILE_ATTRIBUTES && !(value & FILE_ATTRIBUTE_READONLY);
}
